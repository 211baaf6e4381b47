// CPU per frame of the demo scene in the window: an idle frame (nothing on
// the screen changes, so nothing is redrawn) and a frame that redraws
// everything with the software renderer. Runs on SDL's offscreen video
// driver unless SDL_VIDEODRIVER says otherwise.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "backends/sdl/play.h"
#include "backends/sdl/sdl_audio.h"
#include "content/demo_scene.h"
#include "content/scenes.h"

namespace {

struct DemoWindow {
  bool ok = false;
  std::unique_ptr<sdl::Screen> screen;
  sdl::SdlSystem system{"English"};
  std::unique_ptr<sdl::MixerAudio> audio;
  std::unique_ptr<sdl::Session> session;
  std::unique_ptr<sdl::PlayLoop> loop;

  DemoWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) return;
    std::string err;
    screen = sdl::Screen::open(540, 960, asset_dir(), err);
    if (!screen) return;
    audio = std::make_unique<sdl::MixerAudio>(asset_dir() + "/sounds", [](const std::string&) {});
    Runner::scene_installer() = [](pf::App& app) { app.register_scene(kDemoScene, build_demo_scene); };
    RunnerOptions opt;
    opt.scene = kDemoScene;
    session = std::make_unique<sdl::Session>(opt, "", system, *audio, screen->fonts());
    session->start();
    loop = std::make_unique<sdl::PlayLoop>(*screen, *session, system);
    // Warm up: the first frames rasterise the sprites and the text.
    for (int i = 0; i < 5; ++i) loop->step(1.0f / 60, true);
    ok = true;
  }
  ~DemoWindow() {
    loop.reset();
    session.reset();
    audio.reset();
    screen.reset();
    Runner::scene_installer() = nullptr;
    TTF_Quit();
    SDL_Quit();
  }
};

void run(benchmark::State& state, bool redraw) {
  DemoWindow w;
  if (!w.ok) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  uint64_t drawn_before = w.loop->drawn();
  for (auto _ : state) {
    // Drawn whole: the window's surface path otherwise draws only what changed.
    if (redraw) w.screen->forget_still_layers();
    w.loop->step(1.0f / 60, redraw);
  }
  state.counters["drawn"] = benchmark::Counter(static_cast<double>(w.loop->drawn() - drawn_before),
                                               benchmark::Counter::kAvgIterations);
}

// The frame the idle demo spends 59 of every 60 frames in.
void BM_WindowIdleDemoFrame(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_WindowIdleDemoFrame)->Unit(benchmark::kMicrosecond);

// A frame in which something moved: the whole picture is drawn again.
void BM_WindowRedrawnDemoFrame(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_WindowRedrawnDemoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
