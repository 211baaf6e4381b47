// The headless runner: plays a script of taps, drags, presses and time
// against the game, deterministically, and reports what the player sees.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/headless/headless_system.h"
#include "backends/headless/script.h"
#include "backends/headless/text_width_table.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/file_prefs.h"
#include "platform/kept_game_file.h"
#include "platform/store_log.h"
#include "scenes/scene_ids.h"

struct RunnerOptions {
  int scene = scene_number(SceneId::Loading);  // --scene N: any registered number
  uint64_t seed = 1;
  float frame_time = 1.0f / 60.0f;
  int width = 1080, height = 1920;
  std::string system_language = "English";
  std::string prefs_file;  // empty: a fresh store in memory
  pf::AdAvailability ads = pf::AdAvailability::Ready;
  pf::AdResult ad_result = pf::AdResult::Finished;
  float ad_duration = 0;
  pf::Settings settings;
  bool echo_log = false;
  // --text-widths FILE: texts measured as another backend measured them.
  std::shared_ptr<const TextWidths> text_widths;
  std::set<std::string> given;  // the options named on the command line ("--screen", ...)
};

// The most frames one command may run (`frames N`, or `wait S` at the frame
// time): about 19 days of game time at 60 frames a second, some minutes of
// wall time. Anything more would never end in practice.
constexpr long long kMaxFramesPerCommand = 100000000;
// The shortest frame: below it, game time would hardly move.
constexpr double kShortestFrameTime = 0.0001;

// Parses the options shared by the headless runner and the window. Unknown
// options are left in `rest`. Returns an error text, or empty.
std::string parse_runner_options(const std::vector<std::string>& args, RunnerOptions& opt,
                                 std::vector<std::string>& rest);

// Takes the options of a script's "# args:" line into `opt` as if they stood
// before the command line's, so an option the command line gives wins.
// Returns an error text, or empty.
std::string apply_script_options(std::istream& script, const std::vector<std::string>& command_line,
                                 RunnerOptions& opt);

// Plays `game` and returns its exit status; a scene built without a reference
// it needs is reported on `err` by its name and ends with status 1.
int report_wiring_faults(const std::function<int()>& game, std::ostream& err);

// Why the script file `path` cannot be played (absent, a folder, unreadable),
// or empty; "-" is standard input.
std::string script_problem(const std::string& path);

// How a failed command is reported: "script line N: VERB ARGS: why".
std::string script_failure(const ScriptLine& line, const std::string& why);

// What draws the frames, if anything (the window backend).
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Called before and after each frame the runner plays.
  virtual void before_frame(pf::App&) {}
  virtual void present(pf::App&) {}
  // Writes the current frame as PNG; returns an error text, or empty.
  virtual std::string screenshot(pf::App&, const std::string&) { return "this backend draws nothing"; }
  // F11 or Alt+Enter: the window goes to full screen, or back.
  virtual void set_full_screen(bool) {}
};

// Services a drawing backend supplies in place of the headless ones (a
// window's screen size and fonts, its sound); null keeps the headless one.
struct RunnerServices {
  pf::SystemServices* system = nullptr;
  const pf::TextMeasure* text = nullptr;
  pf::AudioOut* audio = nullptr;
  // The clipboard and files: null keeps the runner's own clipboard, which
  // the script's `clipboard` command sets and the dump reports.
  pf::TransferService* transfer = nullptr;
};

class Runner {
 public:
  explicit Runner(RunnerOptions options, Presenter* presenter = nullptr, RunnerServices services = {});
  ~Runner();

  // Runs a whole script; returns the exit status (0, 1 on the first error,
  // 2 when the store cannot be used or the script cannot be read).
  int run(std::istream& script, std::ostream& out, std::ostream& err);
  // Why the store file cannot be used (another game holds it; the path is a
  // folder, a pipe or a device), or empty. Nothing runs then.
  const std::string& refusal() const { return refusal_; }
  // Runs one command; returns an error text, or empty.
  std::string execute(const ScriptLine& line, std::ostream& out);
  // The script's own file: `include` finds its files beside it (standard
  // input includes from the working folder).
  void set_script_path(const std::string& path);

  pf::App& app() { return *app_; }
  pf::SimulatedAds& ads() { return ads_; }
  HeadlessSystem& system() { return system_; }
  void run_frames(int n);
  void run_seconds(double seconds);
  nlohmann::json snapshot();  // the dump, without consuming sounds and log
  nlohmann::json dump();      // the dump; sounds and log start again

  // Installs scenes into each new application (the game's, or a test's).
  static std::function<void(pf::App&)>& scene_installer();

 private:
  void boot(int scene);
  void shutdown();
  void collect_events();
  std::string resolve_point(const std::string& selector, pf::Vec2& screen, pf::Object** object);
  std::string queue_tap(const std::string& selector, bool must_be_button);
  std::string drag(const std::string& from, const std::string& to);
  void move_in_steps(pf::Vec2 from, pf::Vec2 to);
  // A finger down at `from`, moved there in drag's steps, lifted at `to`.
  void press_move_lift(pf::Vec2 from, pf::Vec2 to);
  std::string expect(const ScriptLine& line);
  std::string include(const std::string& file, std::ostream& out);

  RunnerOptions opt_;
  Presenter* presenter_;
  RunnerServices services_;
  HeadlessSystem system_;
  pf::SimulatedAds ads_;
  pf::FixedTextMeasure measure_;
  std::unique_ptr<TableTextMeasure> table_measure_;  // --text-widths
  HeadlessClock clock_;
  pf::RecordingHaptics haptics_;
  // The system's clipboard and the game an import replaced outlive a restart.
  std::unique_ptr<pf::LocalTransfer> transfer_;
  std::unique_ptr<pf::AudioOut> audio_;
  std::shared_ptr<pf::StoreLog> store_log_ = pf::StoreLog::make();
  std::unique_ptr<pf::PrefStore> prefs_;
  pf::FilePrefStore* file_prefs_ = nullptr;  // prefs_, when it is a file
  std::string refusal_;
  std::unique_ptr<pf::App> app_;
  std::vector<std::string> sounds_, log_;
  std::vector<int> vibrations_;
  // `hold` keeps a finger down on the field until `release`.
  bool holding_ = false;
  pf::Vec2 held_at_;
  // The folder of each script being played, the innermost include last.
  std::vector<std::string> folders_{"."};
  // `key NAME` and `wheel NOTCHES`, as the window delivers them; the
  // full-screen keys switch `full_screen_` (and the window's).
  bool full_screen_ = false;
  std::string key(const std::string& name);
  std::string wheel(const std::string& notches);
  std::string away(double seconds);
  std::string hold(const std::string& selector);
  // Press on SEL, slide the finger by DX, DY screen pixels, lift there.
  std::string slide(const std::string& selector, const std::string& dx, const std::string& dy);
  std::string release(const std::string& selector);
};
