#include "backends/sdl/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>

#include "backends/sdl/play.h"
#include "backends/sdl/sdl_audio.h"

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

int play(const RunnerOptions& opt, sdl::PlayerStore store, sdl::Screen& screen, sdl::SdlSystem& system,
         sdl::MixerAudio& audio) {
  sdl::Session session(opt, std::move(store), system, audio, screen.fonts());
  session.start();
  if (!session.notice().empty()) screen.set_notice(session.notice(), sdl::kNoticeSeconds);
  sdl::PlayLoop loop(screen, session, system);
  uint64_t started = SDL_GetPerformanceCounter();
  loop.run();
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
  if (!opt.given.count("--screen")) opt.width = 540, opt.height = 960;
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
  std::unique_ptr<sdl::Screen> screen = sdl::Screen::open(opt.width, opt.height, assets, error);
  if (!screen) {
    std::cerr << "pawfuse: " << error << '\n';
    return 1;
  }
  if (opt.echo_log)
    std::cerr << "pawfuse: video " << SDL_GetCurrentVideoDriver() << ", renderer " << screen->drawing()
              << '\n';
  // A script reports the language it was given, as headless; a player's
  // game asks the system unless told otherwise.
  bool ask_system = !scripted && !opt.given.count("--system-language");
  sdl::SdlSystem system(ask_system ? std::string() : opt.system_language);
  sdl::MixerAudio audio(assets + "/sounds", [&](const std::string& line) { system.log(line); });
  int rc = scripted ? play_script(opt, script, *screen, system, audio)
                    : play(opt, std::move(store), *screen, system, audio);
  return rc;
}
