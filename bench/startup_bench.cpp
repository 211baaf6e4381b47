// What the player waits for and what the phone pays while the game sits in
// the hand, measured on the real window code at the reference screen of
// 1080 x 1920 with SDL's software renderer (the same pixels on every machine)
// on the offscreen video driver:
//   - the cold start: the real binary launched until its first frame is on
//     the screen (it quits right after, so the figure includes the quit);
//   - the same start inside one process, from SDL_Init to the first
//     presented frame, without loading the program and its libraries;
//   - one frame of the main scene with a full field, drawn in full;
//   - the main screen left alone in the window at its 60 frames a second:
//     share of one core and memory.
// The binary is PAWFUSE_BIN, else the pawfuse next to this benchmark's folder.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/play.h"
#include "backends/sdl/sdl_audio.h"
#include "content/scenes.h"
#include "state/class_wide.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kHeight = 1920;  // the reference screen, 1080 x 1920

void use_offscreen_software() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

std::string game_binary() {
  if (const char* b = std::getenv("PAWFUSE_BIN")) return b;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "pawfuse").string();
}

// A folder for the run's files, gone with the benchmark.
struct Scratch {
  fs::path dir;
  Scratch() {
    std::string t = (fs::temp_directory_path() / "pawfuse_bench_XXXXXX").string();
    if (::mkdtemp(t.data())) dir = t;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
};

// A returning player's store: the main game opened before, five levels found
// and the field full with twelve hatched dogs of the first era.
std::string full_field_store() {
  std::ostringstream s;
  s << "{\"version\": 1, \"values\": {\"first_start\": {\"int\": 1}, \"Era\": {\"int\": 1},"
    << " \"opened_cats\": {\"int\": 5}, \"look_intro\": {\"int\": 1}, \"Language\": {\"text\": \"ENGLISH\"},"
    << " \"save_money\": {\"float\": 25000}, \"save_diamond\": {\"float\": 12}";
  const int dogs[5] = {3, 3, 2, 2, 2};
  for (int k = 1; k <= 5; ++k) s << ", \"save_count_cats0" << k << "\": {\"int\": " << dogs[k - 1] << "}";
  s << "}}\n";
  return s.str();
}

// `env` adds to (or replaces in) this process's environment.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::vector<std::string> vars = env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    for (const std::string& mine : env)
      replaced = replaced || v.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
    if (!replaced) vars.push_back(v);
  }
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Where a start finds its pictures: the build folder's prebuilt art (and
// the cache), or as installed, without the prebuilt art, with the pictures
// an earlier start at the same size kept in the cache folder, or with none.
enum class Art { BuildFolder, InstalledKept, InstalledFirstStart };

// Launch to exit of the binary drawing one frame of `scene` at `height`.
void cold_start(benchmark::State& state, int scene, int height = kHeight, Art art = Art::BuildFolder) {
  use_offscreen_software();
  Scratch scratch;
  const std::string bin = game_binary();
  const std::string script = scratch.write("first_frame.pfs", "frames 1\nquit\n");
  const std::string store = (scratch.dir / "prefs.json").string();
  const fs::path cache = scratch.dir / "cache";
  const std::string screen = std::to_string(height * 9 / 16) + "x" + std::to_string(height);
  std::vector<std::string> env = {"XDG_CACHE_HOME=" + cache.string()};
  if (art != Art::BuildFolder) env.emplace_back("PAWFUSE_ATLAS=");  // the package has none
  const std::vector<std::string> args = {
      bin, "--scene", std::to_string(scene), "--screen", screen, "--prefs", store, "--script", script};
  auto run = [&](rusage& usage) {
    pid_t pid = spawn(args, env);
    int status = 0;
    return pid >= 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  };
  rusage warm{};
  scratch.write("prefs.json", full_field_store());
  if (art == Art::InstalledKept && !run(warm)) {  // the earlier start that kept the pictures
    state.SkipWithError(("cannot run " + bin + " (set PAWFUSE_BIN)").c_str());
    return;
  }
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scratch.write("prefs.json", full_field_store());
    std::error_code ec;
    if (art == Art::InstalledFirstStart) fs::remove_all(cache, ec);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    rusage usage{};
    if (!run(usage)) {
      state.SkipWithError(("cannot run " + bin + " (set PAWFUSE_BIN)").c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    peak_kb = std::max(peak_kb, usage.ru_maxrss);
  }
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024;
}

void BM_ColdStartLoadingScreen(benchmark::State& state) { cold_start(state, 0); }
BENCHMARK(BM_ColdStartLoadingScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ColdStartMainScreenFullField(benchmark::State& state) { cold_start(state, 3); }
BENCHMARK(BM_ColdStartMainScreenFullField)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// As installed from the package, at the reference screen and at the
// window's default size: a start after one at the same size, and a first.
void BM_ColdStartInstalledKept(benchmark::State& state) {
  cold_start(state, 3, static_cast<int>(state.range(0)), Art::InstalledKept);
}
BENCHMARK(BM_ColdStartInstalledKept)
    ->Arg(1920)
    ->Arg(960)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
void BM_ColdStartInstalledFirstStart(benchmark::State& state) {
  cold_start(state, 3, static_cast<int>(state.range(0)), Art::InstalledFirstStart);
}
BENCHMARK(BM_ColdStartInstalledFirstStart)
    ->Arg(1920)
    ->Arg(960)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The window's pieces on a store, as the binary puts them together.
struct MainWindow {
  bool ok = false;
  std::string error;
  std::unique_ptr<sdl::Screen> screen;
  std::unique_ptr<sdl::SdlSystem> system;
  std::unique_ptr<sdl::MixerAudio> audio;
  std::unique_ptr<sdl::Session> session;
  std::unique_ptr<sdl::PlayLoop> loop;

  MainWindow(int scene, const std::string& store, int height = kHeight) {
    const int width = height * 9 / 16;
    use_offscreen_software();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
      error = SDL_GetError();
      return;
    }
    IMG_Init(IMG_INIT_PNG);
    screen = sdl::Screen::open(width, height, asset_dir(), error);
    if (!screen) return;
    if (scene == 0) screen->rasterise_ahead();
    system = std::make_unique<sdl::SdlSystem>("English");
    audio = std::make_unique<sdl::MixerAudio>(asset_dir() + "/sounds", [](const std::string&) {});
    reset_class_wide_state();
    Runner::scene_installer() = install_game_scenes;
    RunnerOptions opt;
    opt.scene = scene;
    opt.width = width, opt.height = height;
    session = std::make_unique<sdl::Session>(opt, store, *system, *audio, screen->fonts());
    session->start();
    loop = std::make_unique<sdl::PlayLoop>(*screen, *session, *system);
    ok = true;
  }
  ~MainWindow() {
    loop.reset();
    session.reset();
    audio.reset();
    system.reset();
    screen.reset();
    Runner::scene_installer() = nullptr;
    reset_class_wide_state();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
};

// SDL_Init to the first frame of the main scene on the screen, in-process.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string store = scratch.write("prefs.json", full_field_store());
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    auto w = std::make_unique<MainWindow>(3, store);
    if (!w->ok) {
      state.SkipWithError(w->error.c_str());
      return;
    }
    w->loop->step(1.0f / 60, true);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A first start as a player meets it: the loading screen's 3 s and its
// fade in real time, then the main screen with a full field; the figure is
// the wall time of the main screen's first frames (the most of its first
// three), where the pictures it lacks are rasterised. As installed on a
// first start at this size (the cache folder empty: the loading screen
// rasterises ahead), the same with no cache folder (nothing ahead, as
// before), and the build folder's prebuilt art.
enum class FirstStart { InstalledAhead, InstalledNoCache, BuildFolder };
void first_start_through_loading(benchmark::State& state, FirstStart how) {
  Scratch scratch;
  const std::string cache = (scratch.dir / "cache").string();
  double worst_ms = 0;
  for (auto _ : state) {
    std::error_code ec;
    fs::remove_all(cache, ec);
    if (how == FirstStart::BuildFolder)
      unsetenv("PAWFUSE_ATLAS");
    else
      setenv("PAWFUSE_ATLAS", "", 1);
    setenv("PAWFUSE_PICTURE_CACHE", how == FirstStart::InstalledNoCache ? "" : cache.c_str(), 1);
    auto w = std::make_unique<MainWindow>(0, scratch.write("prefs.json", full_field_store()));
    if (!w->ok) {
      state.SkipWithError(w->error.c_str());
      return;
    }
    double ms = 0;
    int main_frames = 0;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < 600 && main_frames < 3; ++i) {
      next += std::chrono::microseconds(16667);
      const auto t0 = std::chrono::steady_clock::now();
      w->loop->step(1.0f / 60, true);
      const double took =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (w->session->app().scene().number() != 0) ms = std::max(ms, took), ++main_frames;
      std::this_thread::sleep_until(next);
    }
    state.SetIterationTime(ms / 1000);
    worst_ms = std::max(worst_ms, ms);
    w.reset();
  }
  unsetenv("PAWFUSE_ATLAS");
  unsetenv("PAWFUSE_PICTURE_CACHE");
  state.counters["worst_ms"] = worst_ms;
}
void BM_FirstStartMainScreenFrame_InstalledAhead(benchmark::State& s) {
  first_start_through_loading(s, FirstStart::InstalledAhead);
}
void BM_FirstStartMainScreenFrame_InstalledNoCache(benchmark::State& s) {
  first_start_through_loading(s, FirstStart::InstalledNoCache);
}
void BM_FirstStartMainScreenFrame_BuildFolder(benchmark::State& s) {
  first_start_through_loading(s, FirstStart::BuildFolder);
}
BENCHMARK(BM_FirstStartMainScreenFrame_InstalledAhead)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_FirstStartMainScreenFrame_InstalledNoCache)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_FirstStartMainScreenFrame_BuildFolder)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A frame of the main scene with twelve wandering dogs, logic and a full
// redraw with the software renderer.
void BM_MainSceneFrameDrawn(benchmark::State& state) {
  Scratch scratch;
  MainWindow w(3, scratch.write("prefs.json", full_field_store()), static_cast<int>(state.range(0)));
  if (!w.ok) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  // Warm up: the dogs come to life, the sprites and texts are rasterised.
  for (int i = 0; i < 120; ++i) w.loop->step(1.0f / 60, true);
  for (auto _ : state) {
    w.screen->forget_still_layers();  // drawn whole, not only where it changed
    w.loop->step(1.0f / 60, true);
  }
}
// At the reference screen (height 1920), and at the window's default 540 x 960.
BENCHMARK(BM_MainSceneFrameDrawn)->Arg(1920)->Arg(960)->Unit(benchmark::kMillisecond);

// A frame of the main screen left alone, as the window runs it: a 30th of a
// second of the game, drawn only where the picture changed. `drawn` is the
// share of the screen drawn again, on average; on the software path.
void BM_MainScreenFrameLeftAlone(benchmark::State& state) {
  Scratch scratch;
  MainWindow w(3, scratch.write("prefs.json", full_field_store()), static_cast<int>(state.range(0)));
  if (!w.ok) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  const sdl::SurfacePainter* painter = w.screen->surface_painter();
  if (!painter) {
    state.SkipWithError("the window draws through a renderer here");
    return;
  }
  // Warm up: the dogs come to life; their poses and the texts are made.
  for (int i = 0; i < 300; ++i) w.loop->step(1.0f / 30);
  double drawn = 0;
  int w_px = 0, h_px = 0;
  w.screen->pixel_size(w_px, h_px);
  for (auto _ : state) {
    w.loop->step(1.0f / 30);
    drawn += static_cast<double>(painter->drawn_pixels()) / (static_cast<double>(w_px) * h_px);
  }
  state.counters["drawn"] = drawn / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MainScreenFrameLeftAlone)->Arg(1920)->Arg(960)->Unit(benchmark::kMillisecond);

// The same calm frames, a fixed number of them after the same warm-up, for
// callgrind: the difference between the two counts, over 300 frames, is
// what one calm frame costs in instructions, start and warm-up left out
// (bench/calm_frame_instructions.sh).
void BM_MainScreenCalmFramesCounted(benchmark::State& state) {
  Scratch scratch;
  MainWindow w(3, scratch.write("prefs.json", full_field_store()));
  if (!w.ok) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  for (int i = 0; i < 300; ++i) w.loop->step(1.0f / 30);
  for (auto _ : state) w.loop->step(1.0f / 30);
}
BENCHMARK(BM_MainScreenCalmFramesCounted)->Name("MainScreenCalmFramesCounted/150")->Iterations(150);
BENCHMARK(BM_MainScreenCalmFramesCounted)->Name("MainScreenCalmFramesCounted/450")->Iterations(450);

long proc_field_kb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return 0;
}

double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields 14 and 15 (user, system) come after the parenthesised name.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) rest >> skip;
  double user = 0, sys = 0;
  rest >> user >> sys;
  return (user + sys) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The real binary on the main screen, nobody touching it from `settle`
// seconds after its start for `range(0)` seconds: the dogs wander, so each
// frame is drawn, at the window's pace for that time without a touch.
void idle_main_screen(benchmark::State& state, int settle) {
  use_offscreen_software();
  Scratch scratch;
  const std::string store = scratch.write("prefs.json", full_field_store());
  const std::string bin = game_binary();
  const double seconds = static_cast<double>(state.range(0));
  const std::string screen = std::to_string(state.range(1) * 9 / 16) + "x" + std::to_string(state.range(1));
  for (auto _ : state) {
    pid_t pid = spawn({bin, "--scene", "3", "--screen", screen, "--prefs", store, "--seed", "1"},
                      {"XDG_CACHE_HOME=" + (scratch.dir / "cache").string()});
    if (pid < 0) {
      state.SkipWithError(("cannot run " + bin).c_str());
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(settle));  // start-up and first rasterising are not idle
    const double c0 = cpu_seconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double c1 = cpu_seconds(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["core_percent"] = 100 * (c1 - c0) / wall;
    state.counters["rss_MB"] = static_cast<double>(proc_field_kb(pid, "VmRSS")) / 1024;
    state.counters["peak_rss_MB"] = static_cast<double>(proc_field_kb(pid, "VmHWM")) / 1024;
    ::kill(pid, SIGTERM);  // SDL makes it a quit: the game ends normally
    int status = 0;
    ::waitpid(pid, &status, 0);
    state.SetIterationTime(wall);
  }
}
// From two seconds after the start: ten seconds at the reference screen,
// and at the window's default size.
void BM_IdleMainScreenInWindow(benchmark::State& state) { idle_main_screen(state, 2); }
BENCHMARK(BM_IdleMainScreenInWindow)
    ->Args({10, 1920})
    ->Args({10, 960})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Left alone longer: ten seconds from twelve after the start, at the pace of
// a game nobody has touched for ten seconds.
void BM_RestingMainScreenInWindow(benchmark::State& state) { idle_main_screen(state, 12); }
BENCHMARK(BM_RestingMainScreenInWindow)
    ->Args({10, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
