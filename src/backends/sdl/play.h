// The pieces of the window backend: the screen (window, renderer, fonts,
// painter), the session (the application with its store, services and
// simulated advert) and the play loop that joins them at 60 frames a second.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/runner.h"
#include "backends/sdl/events.h"
#include "backends/sdl/pacing.h"
#include "backends/sdl/painter.h"
#include "backends/sdl/picture_cache.h"
#include "backends/sdl/sdl_system.h"
#include "backends/sdl/sdl_text.h"
#include "backends/sdl/sdl_transfer.h"
#include "backends/sdl/surface_painter.h"
#include "backends/sdl/window_place.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/file_prefs.h"
#include "platform/prefs.h"
#include "platform/store_log.h"
#include "state/asset_dir.h"

struct SDL_Window;
struct SDL_Renderer;

namespace sdl {

// The player's store file under SDL's per-user folder for the game; empty
// when the system gives no usable folder (SDL_GetError() says why).
std::string default_prefs_file();

// The store a window plays on, opened before the window: a file, or memory
// when no folder could be found. `refusal` (another game holds the file, or
// it is no file) means the game must not start; `notice` is what to tell
// the player when this run saves nothing.
struct PlayerStore {
  std::unique_ptr<pf::PrefStore> store;
  pf::FilePrefStore* file = nullptr;  // store, when it is a file
  std::shared_ptr<pf::StoreLog> log = pf::StoreLog::make();
  std::string refusal, notice;
};
// `no_folder` (why no folder was found) makes a store in memory.
PlayerStore open_player_store(const std::string& file, const std::string& no_folder = {});

// How long a notice stays over the game.
constexpr double kNoticeSeconds = 12;

class Screen {
 public:
  // Opens a resizable window of `w` x `h` points, centred; null with `error` set on failure.
  static std::unique_ptr<Screen> open(int w, int h, const std::string& assets, std::string& error);
  // Opens the window at `place` (centred at its size when `centred`), no
  // smaller than `min_w` x `min_h` unless the place itself is; out of full
  // screen, which the caller asks for once the window is where it belongs.
  static std::unique_ptr<Screen> open(const WindowPlace& place, bool centred, int min_w, int min_h,
                                      const std::string& assets, std::string& error);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  SDL_Window* window() const { return window_; }
  // Null on the software path, which draws on the window's own surface.
  SDL_Renderer* renderer() const { return renderer_; }
  // What draws, for the diagnostic log.
  const std::string& drawing() const { return drawing_; }
  const TtfFonts& fonts() const { return *fonts_; }
  void pixel_size(int& w, int& h) const;
  void window_size(int& w, int& h) const;
  // Full screen (on the desktop's own mode) or back to the window it was.
  void set_full_screen(bool on);
  bool full_screen() const;
  // Where the window is, out of full screen, and whether it is in it: what
  // the next start opens at.
  WindowPlace place() const;
  // The desktop's scale (display_scale.h): touches are measured by it.
  void set_display_scale(float scale) { display_scale_ = scale; }
  // Keeps the system's screen size and the router's scale current.
  void sync_sizes(SdlSystem& system, EventRouter& router) const;

  // Draws the application's frame and shows it, unless it would look the
  // same as the frame already shown. Returns whether it drew.
  bool show(pf::App& app, const pf::SimulatedAds* ads, bool force);
  // Draws the current frame and writes it as PNG; returns an error text, or empty.
  std::string screenshot(pf::App& app, const pf::SimulatedAds* ads, const std::string& file);
  // The game starts on its loading screen: on the first start at a window
  // size, its wait rasterises the main screen's pictures ahead (software
  // path only).
  void rasterise_ahead();
  // After the renderer lost its textures.
  void reset_textures();
  // Shows `text` in a band at the top of the window for `seconds`.
  void set_notice(std::string text, double seconds);
  // After the renderer lost what its target textures held, or the window
  // asked to be drawn again.
  void forget_still_layers();
  // The software path's painter (null on a renderer), for measurements.
  const SurfacePainter* surface_painter() const { return surface_painter_.get(); }

 private:
  Screen() = default;
  void add_notice(std::vector<pf::DrawCommand>& list) const;
  void paint(pf::App& app, const pf::SimulatedAds* ads, std::vector<pf::DrawCommand> list);
  void present();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string drawing_;
  std::shared_ptr<const Atlas> atlas_;
  std::unique_ptr<PictureCache> kept_pictures_;  // outlives the painter, which finds and adds to it
  std::unique_ptr<SurfacePainter> surface_painter_;
  std::vector<SDL_Rect> changed_;
  std::string sprites_, assets_;
  std::unique_ptr<TtfFonts> fonts_;
  std::unique_ptr<Painter> painter_;
  pf::App* app_ = nullptr;  // where the painter's diagnostics go
  std::vector<pf::DrawCommand> shown_;
  AdvertView shown_advert_;
  bool shown_any_ = false;
  std::string notice_;
  uint64_t notice_until_ = 0;  // SDL ticks
  Rect windowed_;              // the window's own area before full screen
  float display_scale_ = 1;
};

// The game as one process run sees it. A restart is a fresh process start
// on the same store file.
class Session {
 public:
  // On the store file `prefs_file` (in memory when empty).
  Session(RunnerOptions options, std::string prefs_file, pf::SystemServices& system, pf::AudioOut& audio,
          const pf::TextMeasure& text);
  Session(RunnerOptions options, PlayerStore store, pf::SystemServices& system, pf::AudioOut& audio,
          const pf::TextMeasure& text);
  ~Session();

  // What PlayerStore says; see there.
  const std::string& refusal() const { return store_.refusal; }
  const std::string& notice() const { return store_.notice; }
  // Whether the game is kept in a file that takes its saves: only then does
  // anything else (the window's place) go beside it.
  bool saving() const { return store_.file && store_.notice.empty() && !store_.file->failing(); }

  pf::App& app() { return *app_; }
  pf::SimulatedAds& ads() { return ads_; }
  pf::AudioOut& audio_out() { return audio_; }
  void start() { boot(options_.scene); }
  // Class-wide state back to zero, the store read afresh, scene 0.
  void restart();

 private:
  void boot(int scene);
  void end_app();
  RunnerOptions options_;
  PlayerStore store_;
  bool booted_ = false;
  pf::SystemServices& system_;
  pf::AudioOut& audio_;
  const pf::TextMeasure& text_;
  pf::SimulatedAds ads_;
  std::unique_ptr<SdlTransfer> transfer_;  // the clipboard; outlives a restart
  std::unique_ptr<pf::App> app_;
};

class PlayLoop {
 public:
  PlayLoop(Screen& screen, Session& session, SdlSystem& system);

  // One turn: the waiting events, a frame of `dt` seconds, and drawing if
  // the picture changed (always with `force_draw`). False once the game is over.
  bool step(float dt, bool force_draw = false);
  // Steps at the pace the player sets (see pacing.h), sleeping between
  // frames, until the game ends.
  void run();
  // Runs the quit step (once) and stops the loop.
  void quit();
  // The system put the game away: the game saves as at a quit, so nothing is
  // lost if it never comes back, then waits with its sounds held; coming back
  // goes on where it was.
  void enter_background();
  void enter_foreground();

  uint64_t frames() const { return frames_; }
  uint64_t drawn() const { return drawn_; }
  bool paused() const { return paused_; }
  // The frame rate the loop holds now.
  double frames_per_second() const;

 private:
  void handle(const SDL_Event& e);
  Screen& screen_;
  Session& session_;
  SdlSystem& system_;
  EventRouter router_;
  bool running_ = true;
  bool paused_ = false;
  bool force_ = true;
  uint64_t frames_ = 0, drawn_ = 0;
  Pacing pacing_;
};

// A Presenter for scripts played in the window: shows frames as the script
// runs and writes screenshots.
class ScriptPresenter : public Presenter {
 public:
  ScriptPresenter(Screen& screen, SdlSystem& system);
  void present(pf::App& app) override;
  std::string screenshot(pf::App& app, const std::string& file) override;
  void set_full_screen(bool on) override;

 private:
  Screen& screen_;
  SdlSystem& system_;
  EventRouter router_;
  uint64_t last_shown_ = 0;
};

}  // namespace sdl
