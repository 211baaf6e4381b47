#include "backends/sdl/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <cmath>

#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "backends/sdl/display_scale.h"
#include "backends/sdl/play.h"
#include "backends/sdl/sdl_audio.h"
#include "scenes/scene_ids.h"
#include "state/missing_art.h"

namespace {

// SDL and its image and font libraries, for as long as the window lives.
struct SdlLibraries {
  bool ok = false;
  SdlLibraries() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;
    IMG_Init(IMG_INIT_PNG);
    ok = TTF_Init() == 0;
  }
  ~SdlLibraries() {
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
};

int play_script(const RunnerOptions& opt, const std::string& script, sdl::Screen& screen,
                sdl::SdlSystem& system, sdl::MixerAudio& audio) {
  sdl::ScriptPresenter presenter(screen, system);
  RunnerServices services;
  services.system = &system;
  services.text = &screen.fonts();
  services.audio = &audio;
  if (std::string e = script_problem(script); !e.empty()) {
    std::cerr << "pawfuse: " << e << '\n';
    return 2;
  }
  Runner runner(opt, &presenter, services);
  runner.set_script_path(script);
  if (script == "-") return runner.run(std::cin, std::cout, std::cerr);
  std::ifstream in(script);
  return runner.run(in, std::cout, std::cerr);
}

// The player's store, opened before the window so that a game that may not
// start (another one holds the store) shows no window at all.
sdl::PlayerStore open_store(const RunnerOptions& opt) {
  if (!opt.prefs_file.empty()) return sdl::open_player_store(opt.prefs_file);
  std::string file = sdl::default_prefs_file();
  return sdl::open_player_store(file, file.empty() ? std::string(SDL_GetError()) : std::string());
}

// Said on stderr, and in a message box to a player who started the game
// from a desktop (not when there is no screen to show one on).
void refuse(const std::string& why) {
  std::cerr << "pawfuse: " << why << '\n';
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  const std::string d = driver ? driver : "";
  if (d == "offscreen" || d == "dummy") return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pawfuse", why.c_str(), nullptr);
}

// The screens there are now, whole and without the desktop's panels.
std::vector<sdl::Rect> screens(bool usable) {
  std::vector<sdl::Rect> out;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if ((usable ? SDL_GetDisplayUsableBounds(i, &r) : SDL_GetDisplayBounds(i, &r)) == 0)
      out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}

// The display a new window opens on: the one under the mouse, else the first.
int opening_display() {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  const std::vector<sdl::Rect> all = screens(false);
  for (size_t i = 0; i < all.size(); ++i) {
    const sdl::Rect& r = all[i];
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return static_cast<int>(i);
  }
  return 0;
}

// What a window manager usually draws around a window, before it says:
// a title bar and thin edges.
sdl::Frame likely_frame(float scale) {
  auto px = [scale](int points) { return static_cast<int>(std::lround(static_cast<float>(points) * scale)); };
  return {px(32), px(2), px(2), px(2)};
}

struct Opening {
  sdl::WindowPlace place;
  bool centred = false;
  bool fitted = false;  // to the display: refitted once its frame is known
  int display = 0;
};

// Where the player's window opens: at --screen's size, else where it was
// left (when that is still on a screen), else as large as the display allows.
Opening choose_opening(const RunnerOptions& opt, const std::string& place_file, float scale) {
  Opening o;
  if (opt.given.count("--screen")) {
    o.place.rect = {0, 0, opt.width, opt.height};
    o.centred = true;
    return o;
  }
  if (!place_file.empty())
    if (std::optional<sdl::WindowPlace> kept = sdl::read_place(place_file);
        kept && sdl::usable_on(*kept, screens(false))) {
      o.place = *kept;
      return o;
    }
  o.display = opening_display();
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(o.display, &usable) != 0) {
    o.place.rect = {0, 0, static_cast<int>(540 * scale), static_cast<int>(960 * scale)};
    o.centred = true;
    return o;
  }
  o.place.rect = sdl::fit_portrait({usable.x, usable.y, usable.w, usable.h}, likely_frame(scale));
  o.fitted = true;
  return o;
}

// Once the window manager has said how big its frame is, a window fitted to
// the display is fitted again with it, so that its title bar and bottom stay
// on the screen, and a kept one is put back where it was (a window opens
// with its frame where its own area was asked for).
void settle(sdl::Screen& screen, const Opening& o) {
  if (o.centred) return;
  SDL_Window* w = screen.window();
  sdl::Frame frame;
  bool known = false;
  for (int i = 0; i < 20 && !known; ++i) {
    SDL_PumpEvents();
    known = SDL_GetWindowBordersSize(w, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
            frame.top + frame.bottom + frame.left + frame.right > 0;
    if (!known) SDL_Delay(10);
  }
  if (!known) return;
  sdl::Rect r = o.place.rect;
  SDL_Rect usable;
  if (o.fitted && SDL_GetDisplayUsableBounds(o.display, &usable) == 0)
    r = sdl::fit_portrait({usable.x, usable.y, usable.w, usable.h}, frame);
  sdl::Rect now;
  SDL_GetWindowPosition(w, &now.x, &now.y);
  SDL_GetWindowSize(w, &now.w, &now.h);
  if (now == r) return;
  SDL_SetWindowSize(w, r.w, r.h);
  SDL_SetWindowPosition(w, r.x, r.y);
}

int play(const RunnerOptions& opt, sdl::PlayerStore store, sdl::Screen& screen, sdl::SdlSystem& system,
         sdl::MixerAudio& audio, const std::string& place_file) {
  sdl::Session session(opt, std::move(store), system, audio, screen.fonts());
  session.start();
  if (!session.notice().empty()) screen.set_notice(session.notice(), sdl::kNoticeSeconds);
  sdl::PlayLoop loop(screen, session, system);
  uint64_t started = SDL_GetPerformanceCounter();
  loop.run();
  if (!place_file.empty() && session.saving())
    if (std::string e = sdl::write_place(place_file, screen.place()); !e.empty())
      std::cerr << "pawfuse: " << e << '\n';
  double seconds = static_cast<double>(SDL_GetPerformanceCounter() - started) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
  if (opt.echo_log)
    std::cerr << "pawfuse: " << loop.frames() << " frames (" << loop.drawn() << " drawn) in " << seconds
              << " s\n";
  return 0;
}

}  // namespace

int run_window(const RunnerOptions& options, const std::string& script) {
  RunnerOptions opt = options;
  const bool scripted = !script.empty();
  if (scripted && !opt.given.count("--screen")) opt.width = 540, opt.height = 960;
  if (scripted) {
    // The software renderer draws the same pixels on every machine, which
    // screenshots compare; the environment may still pick another.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else if (!opt.given.count("--seed")) {
    opt.seed = static_cast<uint64_t>(std::time(nullptr));  // a new game draws new luck
  }
  // Touches come as finger events; don't let SDL turn mouse clicks into more.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  // Without its art the game has nothing to show: it says where it looked.
  const bool ask_system = !scripted && !opt.given.count("--system-language");
  const std::string language = ask_system ? sdl::pick_language(sdl::system_locales()) : opt.system_language;
  if (std::string missing = missing_art_message(language); !missing.empty()) {
    refuse(missing);
    return 2;
  }

  sdl::PlayerStore store;
  if (!scripted) {
    store = open_store(opt);
    if (!store.refusal.empty()) {
      refuse(store.refusal);
      return 2;
    }
  }

  SdlLibraries libs;
  if (!libs.ok) {
    std::cerr << "pawfuse: cannot start SDL: " << SDL_GetError()
              << "\n(no display? use --headless, xvfb-run, or SDL_VIDEODRIVER=offscreen)\n";
    return 1;
  }
  const std::string assets = asset_dir();
  std::string error;
  // A player's window has a place of its own beside the store; a script's
  // always opens the same.
  const std::string store_file = scripted                  ? std::string()
                                 : !opt.prefs_file.empty() ? opt.prefs_file
                                 : store.file              ? sdl::default_prefs_file()
                                                           : std::string();
  const std::string place_file = store_file.empty() ? std::string() : sdl::place_file_for(store_file);
  const float scale = scripted ? 1.0f : sdl::display_scale(opening_display());
  std::unique_ptr<sdl::Screen> screen;
  Opening opening;
  if (scripted) {
    screen = sdl::Screen::open(opt.width, opt.height, assets, error);
  } else {
    opening = choose_opening(opt, place_file, scale);
    screen = sdl::Screen::open(opening.place, opening.centred, static_cast<int>(sdl::kMinWindowW * scale),
                               static_cast<int>(sdl::kMinWindowH * scale), assets, error);
  }
  if (!screen) {
    std::cerr << "pawfuse: " << error << '\n';
    return 1;
  }
  if (!scripted) {
    settle(*screen, opening);
    if (opening.place.full_screen) screen->set_full_screen(true);
  }
  screen->set_display_scale(scale);
  if (opt.scene == static_cast<int>(SceneId::Loading)) screen->rasterise_ahead();
  if (opt.echo_log)
    std::cerr << "pawfuse: video " << SDL_GetCurrentVideoDriver() << ", renderer " << screen->drawing()
              << "\npawfuse: display scale " << scale << '\n';
  // A script reports the language it was given, as headless; a player's
  // game asks the system unless told otherwise.
  sdl::SdlSystem system(language);
  sdl::MixerAudio audio(assets + "/sounds", [&](const std::string& line) { system.log(line); });
  int rc = scripted ? play_script(opt, script, *screen, system, audio)
                    : play(opt, std::move(store), *screen, system, audio, place_file);
  return rc;
}
