// The application: numbered scenes, the frame loop, timed routines and the
// services every component reaches through it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/transfer.h"

namespace pf {

struct Services {
  PrefStore* prefs = nullptr;
  SystemServices* system = nullptr;
  AdsService* ads = nullptr;
  AudioOut* audio = nullptr;
  const TextMeasure* text = nullptr;
  // Optional: without them the system's clock, and no vibration.
  const WallClock* clock = nullptr;
  Haptics* haptics = nullptr;
  // Optional: without it a clipboard in memory and no files.
  TransferService* transfer = nullptr;
};

// Settings that come from outside the game (command line or environment).
struct Settings {
  std::string ads_game_id = "pawfuse-test";
  std::string privacy_url;  // empty: the page that ships with the game
};

class App {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  App(Services services, uint64_t seed);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  void register_scene(int number, SceneBuilder build);
  bool has_scene(int number) const { return builders_.count(number) != 0; }
  // Loads a scene at once (at launch); later loads go through load_scene.
  void start(int scene);
  // Runs one frame: input, creation steps, per-frame steps, routines, then
  // the end of the frame (destroyed objects go, a requested scene loads).
  void frame(float dt);
  // Asks for a scene to be loaded at the end of this frame.
  void load_scene(int number) { pending_scene_ = number; }
  // The same, running `between` once the old scene has ended and before the
  // new one is built: nothing of the old scene can write the store after it.
  void load_scene(int number, std::function<void()> between) {
    pending_scene_ = number;
    between_scenes_ = std::move(between);
  }
  // The quit step of every component, then the store is flushed.
  void quit();
  // The system puts the game away (a phone's home button, a hidden browser
  // tab): the quit steps run so that nothing is lost if the system ends the
  // process, but the game goes on where it was when it comes back.
  void suspend();
  bool quitting() const { return quit_done_; }

  Scene& scene() { return *scene_; }
  const Scene& scene() const { return *scene_; }
  float delta_time() const { return dt_; }
  double time() const { return time_; }
  uint64_t frame_count() const { return frame_; }

  Random& random() { return random_; }
  PrefStore& prefs() { return *services_.prefs; }
  SystemServices& system() { return *services_.system; }
  AdsService& ads() { return *services_.ads; }
  const TextMeasure& text_measure() const { return *services_.text; }
  const WallClock& wall_clock() const { return services_.clock ? *services_.clock : system_clock_; }
  Haptics& haptics() { return services_.haptics ? *services_.haptics : no_haptics_; }
  TransferService& transfer() { return services_.transfer ? *services_.transfer : memory_transfer_; }
  AudioMixer& audio() { return mixer_; }
  PointerInput& input() { return input_; }
  KeyInput& keys() { return keys_; }
  Camera& camera() { return camera_; }
  const Camera& camera() const { return camera_; }
  Settings& settings() { return settings_; }

  // The diagnostic log: to the backend, and kept for the runner's dump.
  void log(const std::string& line);
  std::vector<std::string> take_log();

  // Timed routines: `then` runs in the first frame at least `seconds` of game
  // time from now, unless the owner object is gone by then.
  void schedule(uint32_t owner, float seconds, std::function<void()> then);
  size_t routine_count() const { return routines_.size(); }

 private:
  void run_creation_steps();
  void run_routines();
  void run_quit_steps();
  void swap_scene(int number);

  Services services_;
  SystemWallClock system_clock_;
  NoHaptics no_haptics_;
  MemoryTransfer memory_transfer_;
  Random random_;
  AudioMixer mixer_;
  PointerInput input_;
  KeyInput keys_;
  Camera camera_;
  Settings settings_;
  std::map<int, SceneBuilder> builders_;
  std::unique_ptr<Scene> scene_;
  int pending_scene_ = -1;
  std::function<void()> between_scenes_;
  float dt_ = 0;
  double time_ = 0;
  uint64_t frame_ = 0;
  bool quit_done_ = false;
  std::vector<std::string> log_;

  struct Routine {
    uint32_t owner;
    double due;
    uint64_t order;
    std::function<void()> then;
  };
  std::vector<Routine> routines_;
  uint64_t routine_order_ = 0;
};

}  // namespace pf
