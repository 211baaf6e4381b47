#include "backends/sdl/play.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "backends/sdl/atlas.h"
#include "backends/sdl/renderer_choice.h"
#include "backends/sdl/window_icon.h"
#include "platform/file_prefs.h"
#include "state/class_wide.h"

namespace sdl {

std::string default_prefs_file() {
  // Never the current folder: a store there would be lost, or found, by chance.
  char* dir = SDL_GetPrefPath("pawfuse", "pawfuse");
  if (!dir) return {};
  std::string file = std::string(dir) + "prefs.json";
  SDL_free(dir);
  return file;
}

PlayerStore open_player_store(const std::string& file, const std::string& no_folder) {
  PlayerStore p;
  if (file.empty()) {
    p.store = std::make_unique<pf::MemoryPrefStore>();
    if (!no_folder.empty()) {
      p.notice = "No folder to keep your game in was found, so this game will not be saved.";
      p.log->write("prefs: no user data folder can be used (" + no_folder +
                   "); playing from memory, nothing is saved");
    }
    return p;
  }
  auto store = std::make_unique<pf::FilePrefStore>(file, p.log->sink());
  p.file = store.get();
  p.refusal = store->refusal();
  p.notice = store->notice();
  p.store = std::move(store);
  return p;
}

// --- Screen ---------------------------------------------------------------

std::unique_ptr<Screen> Screen::open(int w, int h, const std::string& assets, std::string& error) {
  return open(WindowPlace{{0, 0, w, h}, false}, true, kMinWindowW, kMinWindowH, assets, error);
}

std::unique_ptr<Screen> Screen::open(const WindowPlace& place, bool centred, int min_w, int min_h,
                                     const std::string& assets, std::string& error) {
  std::unique_ptr<Screen> s(new Screen());
  const Rect& r = place.rect;
  s->window_ = SDL_CreateWindow("Pawfuse", centred ? SDL_WINDOWPOS_CENTERED : r.x,
                                centred ? SDL_WINDOWPOS_CENTERED : r.y, r.w, r.h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s->window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(s->window_, std::min(min_w, r.w), std::min(min_h, r.h));
  if (!set_window_icon(s->window_, assets))
    std::cerr << "pawfuse: no icon for the window beside " << assets << '\n';
  Drawing drawing = choose_drawing(s->window_);
  s->renderer_ = drawing.renderer;
  s->drawing_ = drawing.name;
  if (!s->renderer_) {
    if (!SDL_GetWindowSurface(s->window_)) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      return nullptr;
    }
    s->atlas_ = Atlas::open(Atlas::default_file());
    s->drawing_ += s->atlas_ ? ", prebuilt art for " + std::to_string(s->atlas_->size()) + " pictures"
                             : ", no prebuilt art";
    // Its problems are the machine's, not the game's: said on the terminal.
    const std::string folder = PictureCache::default_folder();
    s->kept_pictures_ = std::make_unique<PictureCache>(
        folder, PAWFUSE_VERSION, [](const std::string& line) { std::cerr << "pawfuse: " << line << '\n'; });
    s->drawing_ += folder.empty() ? ", no folder to keep pictures in" : ", pictures kept in " + folder;
  }
  s->fonts_ = std::make_unique<TtfFonts>(find_font(assets, "Manrope-Bold.ttf"),
                                         find_font(assets, "Manrope-Regular.ttf"));
  if (!s->fonts_->ok()) {
    error = "cannot open the font " + s->fonts_->bold_file();
    return nullptr;
  }
  s->sprites_ = assets + "/sprites";
  s->assets_ = assets;
  s->reset_textures();
  return s;
}

Screen::~Screen() {
  painter_.reset();
  surface_painter_.reset();
  fonts_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void Screen::rasterise_ahead() {
  if (kept_pictures_) kept_pictures_->rasterise_ahead(PictureCache::default_list(assets_), sprites_);
}

void Screen::reset_textures() {
  auto log = [this](const std::string& line) {
    if (app_)
      app_->log(line);
    else
      std::cerr << "pawfuse: " << line << '\n';
  };
  if (renderer_)
    painter_ = std::make_unique<Painter>(renderer_, *fonts_, sprites_, log);
  else
    surface_painter_ = std::make_unique<SurfacePainter>(*fonts_, sprites_, log, atlas_, kept_pictures_.get());
  shown_any_ = false;
}

void Screen::forget_still_layers() {
  if (painter_) painter_->forget_still_layers();
  if (surface_painter_) surface_painter_->forget();
}

void Screen::pixel_size(int& w, int& h) const {
  if (!renderer_) {
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return;
  }
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
}

void Screen::set_full_screen(bool on) {
  if (on == full_screen()) return;
  if (on) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  }
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Back at the size it had, which not every system restores by itself (the
  // window manager puts it back in its place).
  if (!on && windowed_.w > 0) SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  // The surface of the old size goes; the next frame is drawn whole.
  forget_still_layers();
}

WindowPlace Screen::place() const {
  WindowPlace p;
  p.full_screen = full_screen();
  if (p.full_screen) {
    p.rect = windowed_;
  } else {
    SDL_GetWindowPosition(window_, &p.rect.x, &p.rect.y);
    SDL_GetWindowSize(window_, &p.rect.w, &p.rect.h);
  }
  return p;
}

bool Screen::full_screen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Screen::window_size(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

void Screen::sync_sizes(SdlSystem& system, EventRouter& router) const {
  int ww, wh, pw, ph;
  window_size(ww, wh);
  pixel_size(pw, ph);
  system.set_screen(pw, ph);
  router.set_sizes(ww, wh, pw, ph);
  // The drag slop follows the display the window is on.
  float dpi = 0;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 0;
  const float pixel_ratio = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
  system.set_pixels_per_dp(pixels_per_dp(dpi, std::max(pixel_ratio, display_scale_)));
}

void Screen::set_notice(std::string text, double seconds) {
  notice_ = std::move(text);
  notice_until_ = SDL_GetTicks64() + static_cast<uint64_t>(seconds * 1000);
}

// A dark band across the top with the text wrapped in it, over the game.
void Screen::add_notice(std::vector<pf::DrawCommand>& list) const {
  if (notice_.empty() || SDL_GetTicks64() >= notice_until_) return;
  int w = 0, h = 0;
  pixel_size(w, h);
  const float font = std::max(12.0f, static_cast<float>(h) / 44);
  const float box_w = static_cast<float>(w) * 0.92f, text_w = box_w - 2 * font;
  const pf::TextLayout layout = pf::layout_text(notice_, font, text_w, static_cast<float>(h), true, *fonts_);
  const float line_h = layout.line_height, top = static_cast<float>(h) * 0.015f;
  const float box_h = line_h * static_cast<float>(layout.lines.size()) + 1.2f * font;
  pf::DrawCommand band;
  band.kind = pf::DrawCommand::Rect;
  band.center = {static_cast<float>(w) / 2, top + box_h / 2};
  band.size = {box_w, box_h};
  band.color = {0.13f, 0.1f, 0.09f, 0.94f};
  list.push_back(band);
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    pf::DrawCommand line;
    line.kind = pf::DrawCommand::TextRun;
    line.text = layout.lines[i];
    line.center = {static_cast<float>(w) / 2, top + 0.6f * font + line_h * (static_cast<float>(i) + 0.5f)};
    line.size = {text_w, line_h};
    line.font_px = font;
    line.color = {1, 0.97f, 0.93f, 1};
    line.bold = false;
    list.push_back(line);
  }
}

void Screen::paint(pf::App& app, const pf::SimulatedAds* ads, std::vector<pf::DrawCommand> list) {
  app_ = &app;
  shown_ = std::move(list);
  shown_advert_ = advert_view(ads);
  if (surface_painter_) {
    // The surface goes with a resize; asking for it makes the new one.
    changed_ = surface_painter_->paint(SDL_GetWindowSurface(window_), shown_, shown_advert_);
  } else {
    painter_->paint(shown_, shown_advert_);
  }
  shown_any_ = true;
}

void Screen::present() {
  if (!surface_painter_) {
    SDL_RenderPresent(renderer_);
  } else if (!changed_.empty()) {
    // Only the boxes drawn again: the system copies that much and no more.
    SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
  }
}

bool Screen::show(pf::App& app, const pf::SimulatedAds* ads, bool force) {
  std::vector<pf::DrawCommand> now = pf::build_draw_list(app.scene(), app.camera(), app.text_measure());
  add_notice(now);
  // Most frames of a calm screen draw what is already there; skipping them
  // is what keeps an idle game from spending a core on redrawing.
  // A picture drawn with sprites on their way to another size is drawn again
  // once they have stopped there.
  bool settled = !surface_painter_ || !surface_painter_->provisional();
  if (!force && shown_any_ && settled && same_picture(now, shown_) && advert_view(ads) == shown_advert_)
    return false;
  paint(app, ads, std::move(now));
  present();
  return true;
}

std::string Screen::screenshot(pf::App& app, const pf::SimulatedAds* ads, const std::string& file) {
  std::vector<pf::DrawCommand> list = pf::build_draw_list(app.scene(), app.camera(), app.text_measure());
  add_notice(list);
  paint(app, ads, list);
  // A sprite met at a new size was scaled from the nearest size it had; the
  // picture is kept as a calm screen shows it a frame later, drawn at its size.
  if (surface_painter_ && surface_painter_->provisional()) paint(app, ads, std::move(list));
  // Read before presenting: after a present a renderer's back buffer is undefined.
  std::string err = surface_painter_ ? surface_painter_->save_png(file) : painter_->save_png(file);
  present();
  return err;
}

// --- Session --------------------------------------------------------------

Session::Session(RunnerOptions options, std::string prefs_file, pf::SystemServices& system,
                 pf::AudioOut& audio, const pf::TextMeasure& text)
    : Session(std::move(options), open_player_store(prefs_file), system, audio, text) {}

Session::Session(RunnerOptions options, PlayerStore store, pf::SystemServices& system, pf::AudioOut& audio,
                 const pf::TextMeasure& text)
    : options_(std::move(options)), store_(std::move(store)), system_(system), audio_(audio), text_(text) {
  ads_.availability = options_.ads;
  ads_.next_result = options_.ad_result;
  ads_.duration = options_.ad_duration > 0 ? options_.ad_duration : pf::kSimulatedAdvertSeconds;
}

Session::~Session() {
  if (app_) app_->quit();
  end_app();
}

// The store outlives each application: its lines wait for the next one.
void Session::end_app() {
  store_.log->detach();
  app_.reset();
}

void Session::boot(int scene) {
  end_app();
  // A new process reads the store file afresh (the lock stays held).
  if (booted_ && store_.file) store_.file->reload();
  booted_ = true;
  if (!transfer_)
    transfer_ = std::make_unique<SdlTransfer>(store_.file ? store_.file->path() : std::filesystem::path());
  pf::Services s{store_.store.get(), &system_, &ads_, &audio_, &text_};
  s.transfer = transfer_.get();
  app_ = std::make_unique<pf::App>(s, options_.seed);
  app_->settings() = options_.settings;
  store_.log->attach(app_.get());
  if (Runner::scene_installer()) Runner::scene_installer()(*app_);
  if (!app_->has_scene(scene)) app_->register_scene(scene, [](pf::Scene&) {});
  app_->start(scene);
}

void Session::restart() {
  app_->quit();
  end_app();
  reset_class_wide_state();
  boot(0);
}

// --- PlayLoop -------------------------------------------------------------

PlayLoop::PlayLoop(Screen& screen, Session& session, SdlSystem& system)
    : screen_(screen),
      session_(session),
      system_(system),
      pacing_(SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter()) {
  screen_.sync_sizes(system_, router_);
}

void PlayLoop::quit() {
  session_.app().quit();
  running_ = false;
}

void PlayLoop::enter_background() {
  if (paused_) return;
  // Saved as at a quit, in case the system ends the process while it is away;
  // the game itself waits, sounds held, until it comes back.
  session_.app().suspend();
  session_.audio_out().set_paused(true);
  paused_ = true;
}

void PlayLoop::enter_foreground() {
  if (!paused_) return;
  paused_ = false;
  session_.audio_out().set_paused(false);
  force_ = true;
}

double PlayLoop::frames_per_second() const { return pacing_.frames_per_second(SDL_GetPerformanceCounter()); }

void PlayLoop::handle(const SDL_Event& e) {
  if (is_touch(e)) pacing_.touched(SDL_GetPerformanceCounter());
  // A window nobody sees is put away, as the system puts a phone's game away.
  switch (visibility(e)) {
    case Visibility::Hidden:
      enter_background();
      break;
    case Visibility::Shown:
      enter_foreground();
      break;
    case Visibility::Unchanged:
      break;
  }
  switch (router_.route(e, session_.app(), &session_.ads())) {
    case EventRouter::Outcome::Quit:
      quit();
      break;
    case EventRouter::Outcome::Background:
      enter_background();
      break;
    case EventRouter::Outcome::Foreground:
      enter_foreground();
      break;
    case EventRouter::Outcome::Resized:
      screen_.sync_sizes(system_, router_);
      force_ = true;
      break;
    case EventRouter::Outcome::Redraw:
      screen_.forget_still_layers();
      force_ = true;
      break;
    case EventRouter::Outcome::DeviceReset:
      screen_.reset_textures();
      force_ = true;
      break;
    case EventRouter::Outcome::FullScreen:
      screen_.set_full_screen(!screen_.full_screen());
      screen_.sync_sizes(system_, router_);
      force_ = true;
      break;
    case EventRouter::Outcome::None:
      break;
  }
}

bool PlayLoop::step(float dt, bool force_draw) {
  SDL_Event e;
  while (running_ && SDL_PollEvent(&e)) handle(e);
  if (!running_) return false;
  if (paused_) return true;
  pf::App& app = session_.app();
  pacing_.holding(app.input().gesture_active(), SDL_GetPerformanceCounter());
  app.frame(dt);
  ++frames_;
  // Nobody reads these in a window: the log already went to stderr.
  app.take_log();
  app.audio().take_started();
  if (app.quitting()) {  // the game itself asked to end
    running_ = false;
    return false;
  }
  if (screen_.show(app, &session_.ads(), force_ || force_draw)) ++drawn_;
  force_ = false;
  return true;
}

void PlayLoop::run() {
  const uint64_t per_second = SDL_GetPerformanceFrequency();
  double rate = frames_per_second();
  auto pacer = std::make_unique<FramePacer>(per_second, rate);
  uint64_t last = SDL_GetPerformanceCounter();
  while (running_) {
    if (paused_) {
      // Put away: wake for events only.
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, 250)) handle(e);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    uint64_t now = SDL_GetPerformanceCounter();
    float dt = frame_seconds(now - last, per_second);
    last = now;
    if (!step(dt)) break;
    if (double want = frames_per_second(); want != rate) {
      rate = want;
      pacer = std::make_unique<FramePacer>(per_second, rate);
    }
    if (uint32_t ms = pacer->sleep_ms(SDL_GetPerformanceCounter())) sleep_until_touch(ms);
  }
}

// --- ScriptPresenter ------------------------------------------------------

ScriptPresenter::ScriptPresenter(Screen& screen, SdlSystem& system) : screen_(screen), system_(system) {
  screen_.sync_sizes(system_, router_);
}

void ScriptPresenter::present(pf::App& app) {
  // A script runs far faster than real time; showing a frame every 60th of
  // a second of wall time keeps the window alive without slowing it down.
  uint64_t now = SDL_GetPerformanceCounter();
  if (last_shown_ && now - last_shown_ < SDL_GetPerformanceFrequency() / 60) return;
  last_shown_ = now;
  auto* ads = dynamic_cast<pf::SimulatedAds*>(&app.ads());
  SDL_Event e;
  bool force = false;
  while (SDL_PollEvent(&e)) {
    // The script is the player here: mouse and touch are not passed on.
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        app.quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) screen_.sync_sizes(system_, router_);
        force = true;
        break;
      case SDL_RENDER_DEVICE_RESET:
        screen_.reset_textures();
        force = true;
        break;
      default:
        break;
    }
  }
  screen_.show(app, ads, force);
}

void ScriptPresenter::set_full_screen(bool on) {
  screen_.set_full_screen(on);
  screen_.sync_sizes(system_, router_);
}

std::string ScriptPresenter::screenshot(pf::App& app, const std::string& file) {
  return screen_.screenshot(app, dynamic_cast<pf::SimulatedAds*>(&app.ads()), file);
}

}  // namespace sdl
