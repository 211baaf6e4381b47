// pawfuse in a browser: the page's main loop. Each animation frame runs one
// game frame with the time since the last one, then paints the draw list.
#include <emscripten.h>
#include <emscripten/console.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "backends/headless/dump.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_canvas.h"
#include "backends/web/web_haptics.h"
#include "backends/web/web_pacing.h"
#include "backends/web/web_prefs.h"
#ifdef PAWFUSE_REPLAY
#include "backends/web/web_replay.h"
#endif
#include "backends/web/web_system.h"
#include "backends/web/web_transfer.h"
#include "content/scenes.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "platform/draw_list_diff.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "state/class_wide.h"
#include "state/language.h"

namespace {

// A frame after the tab was hidden or the phone slept counts as one short
// frame: the game pauses while nobody looks rather than jumping ahead.
constexpr double kMaxFrameSeconds = 0.1;
constexpr int kMouseFinger = 1000;
// The dump keeps this many of the latest sounds and log lines.
constexpr size_t kRecentLimit = 100;
// A picture waits at most this long for its sprites before it is painted
// anyway (a sprite held up on a broken network).
constexpr double kMaxHoldMs = 3000;
// Canvas pixels per CSS pixel at most: at 3x a software-drawn canvas cannot
// keep 60 frames a second (docs/web.md has the figures). `?pixels=N` sets
// another cap, to measure.
constexpr int kPixelRatioCap = 2;
// The sprites and sounds the first frame did not need are asked for this
// many browser frames after it, once the start card is on the screen: on a
// slow link nothing then competes with the card's paint.
constexpr int kLoadRestAfterFrames = 2;

// The page's side of these is JavaScript, in web/lib/web_main.js.
extern "C" int pfw_query_int(const char* name, int fallback);

extern "C" double pfw_random_seed();

extern "C" void pfw_first_frame();

extern "C" void pfw_after_first_frame();

extern "C" void pfw_watch_loads();

extern "C" int pfw_started();

extern "C" int pfw_turned();

extern "C" void pfw_page_language(const char* lang);

extern "C" void pfw_keep_storage();

extern "C" void pfw_expose();

extern "C" int pfw_advert(int showing, int seconds_left);

extern "C" float pfw_client_to_canvas_x(int x);
extern "C" float pfw_client_to_canvas_y(int y);

struct Web {
  WebSystem system;
  WebTextMeasure measure;
  WebCanvas canvas{static_cast<float>(std::clamp(pfw_query_int("pixels", kPixelRatioCap), 1, 4)), measure};
  WebPacing pacing{emscripten_get_now()};
  // ?check-drawing=1: after every game frame the picture is also drawn whole
  // and compared with what the page shows (slow; for the drawing test).
  bool checking = pfw_query_int("check-drawing", 0) != 0;
  bool looping = false;  // the browser calls for frames
  long wake = 0;         // the timer that asks for frames again, while set
  WebAudio audio;
  WebHaptics haptics;
  WebTransfer transfer{"pawfuse.store"};
  std::unique_ptr<pf::SimulatedAds> ads;
  std::unique_ptr<LocalStoragePrefStore> prefs;
  std::unique_ptr<pf::App> app;
  uint64_t seed = 0;
  double last_ms = -1;
  bool first_frame_done = false;
  int frames_after_first = -1;  // counts up to kLoadRestAfterFrames
  bool put_away = false;        // hidden: saved, and waiting to be shown again
  bool turned = false;          // held sideways: waiting under the turn card
  bool elsewhere = false;       // another tab plays on the stored game
  bool sound_held = false;
  bool mouse_down = false;
  bool storage_asked = false;
  std::string page_language;
  std::vector<pf::DrawCommand> shown;
  int shown_scene = -1;
  uint64_t shown_frame = 0;
  // The latest game frame whose picture is the one shown (a calm screen is
  // not painted again, and stays that frame's picture).
  uint64_t current_frame = 0;
  // A picture whose sprites are still on their way: the game waits with it.
  std::vector<pf::DrawCommand> held;
  bool holding = false;
  double held_since = 0;
  std::deque<std::string> sounds, log;
  std::vector<std::string> early_log;  // said before the application existed

  // A fresh start of the game at `scene`, as a new process would make it:
  // the store read afresh, a new advertising service, its own random draws.
  void boot(int scene) {
    app.reset();
    ads = std::make_unique<pf::SimulatedAds>();
    ads->availability = pf::AdAvailability::Ready;
    ads->duration = pf::kSimulatedAdvertSeconds;
    prefs = std::make_unique<LocalStoragePrefStore>("pawfuse.store", [this](const std::string& line) {
      if (app)
        app->log(line);
      else
        early_log.push_back(line);
    });
    pf::Services services{prefs.get(), &system, ads.get(), &audio, &measure, nullptr, &haptics, &transfer};
    app = std::make_unique<pf::App>(services, seed++);
    for (const std::string& line : early_log) app->log(line);
    early_log.clear();
    if (!prefs->notice().empty()) show_store_notice(prefs->notice());
    install_game_scenes(*app);
    if (scene < 0 || !app->has_scene(scene)) scene = app->has_scene(0) ? 0 : kDemoScene;
    app->start(scene);
    last_ms = -1;
    shown.clear();
  }

  // The page's texts in the language the game's texts use: the stored code,
  // or on a first run the one the system language gives.
  void follow_language() {
    std::string code = language_code(*app);
    if (code.empty()) code = default_language_code(system.system_language());
    const Language known = language_of_code(code);
    std::string lang = known.known() ? known.row().suffix : page_language;
    if (lang.empty()) lang = "en";
    if (lang != page_language) pfw_page_language(lang.c_str());
    page_language = lang;
  }

  // Sounds wait while the page is hidden, the phone is held sideways or
  // another tab plays.
  void hold_sound() {
    bool hold = put_away || turned || elsewhere;
    if (hold != sound_held) audio.set_paused(hold);
    sound_held = hold;
  }

  void paint(std::vector<pf::DrawCommand> list) {
    canvas.draw(list);
    shown = std::move(list);
    shown_scene = app->scene().number();
    shown_frame = app->frame_count();
    current_frame = shown_frame;
    if (!first_frame_done) {
      first_frame_done = true;
      pfw_first_frame();
      pfw_after_first_frame();
      frames_after_first = 0;
    }
  }

  // What the first frame did not need, once its start card is shown.
  void load_rest() {
    canvas.prefetch_sprites();
    audio.load_all();
    pfw_watch_loads();
  }

  void keep(std::deque<std::string>& into, std::vector<std::string> lines) {
    for (auto& l : lines) into.push_back(std::move(l));
    while (into.size() > kRecentLimit) into.pop_front();
  }
};

Web* web = nullptr;

void ask_frames();

// The game is running and takes input.
pf::App* live_app() {
  return web && web->app && !web->app->quitting() && !web->elsewhere ? web->app.get() : nullptr;
}

// This tab holds the store: the game starts, or starts afresh on what the
// other tab saved.
void on_store_granted() {
  Web& w = *web;
  if (w.app) {
    w.app.reset();  // ended before its class-wide state goes back to zero
    reset_class_wide_state();
  }
  w.elsewhere = false;
  w.hold_sound();
  w.boot(pfw_query_int("scene", -1));
  w.follow_language();
}

// Another tab plays now. Asked first, this one saves as when put away;
// either way it writes nothing more and waits.
void on_store_lost(bool asked) {
  Web& w = *web;
  if (w.app && asked) w.app->suspend();
  if (w.prefs) w.prefs->release();
  w.elsewhere = true;
  w.hold_sound();
}

pf::Vec2 touch_point(const EmscriptenTouchPoint& t) {
  float r = web->canvas.pixel_ratio();
  return {static_cast<float>(t.targetX) * r, static_cast<float>(t.targetY) * r};
}

// Every finger reaches the engine, which follows the first one only. Handled
// touches are not turned into mouse events by the browser, so one touch is
// one tap, and the page neither scrolls nor zooms under a drag.
EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
  pf::App* app = live_app();
  if (!app) return EM_TRUE;
  pf::PointerInput& in = app->input();
  web->pacing.touched(emscripten_get_now());
  ask_frames();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    int finger = static_cast<int>(t.identifier);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        in.push_down(touch_point(t), finger);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        in.push_move(touch_point(t), finger);
        break;
      default:  // the end, and a cancel: a drag lets go where it is
        in.push_up(touch_point(t), finger);
        break;
    }
  }
  return EM_TRUE;
}

// The mouse presses on the canvas; moves and the release are followed on the
// whole window so a drag that leaves the canvas still ends.
EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
  pf::App* app = live_app();
  if (!app || e->button != 0) return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
  pf::Vec2 p{pfw_client_to_canvas_x(static_cast<int>(e->clientX)),
             pfw_client_to_canvas_y(static_cast<int>(e->clientY))};
  pf::PointerInput& in = app->input();
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || web->mouse_down) {
    web->pacing.touched(emscripten_get_now());
    ask_frames();
  }
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      web->mouse_down = true;
      in.push_down(p, kMouseFinger);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (web->mouse_down) in.push_move(p, kMouseFinger);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (!web->mouse_down) return EM_FALSE;
      web->mouse_down = false;
      in.push_up(p, kMouseFinger);
      return EM_FALSE;
  }
  return EM_FALSE;
}

// Leaving the page is the game's quit: its quit steps save, then the store
// is written.
const char* on_before_unload(int, const void*, void*) {
  if (web->app) web->app->quit();
  return nullptr;  // no "leave this page?" question
}

EM_BOOL frame(double now_ms, void*);

// Asks the browser for frames again (a pace's sleep is over, a finger came).
void ask_frames() {
  Web& w = *web;
  if (w.wake) emscripten_clear_timeout(w.wake);
  w.wake = 0;
  if (w.looping || w.put_away) return;
  w.looping = true;
  emscripten_request_animation_frame_loop(frame, nullptr);
}

void wake_up(void*) {
  web->wake = 0;
  ask_frames();
}

// The first frames, or the first after the page was hidden: the next frame
// runs the game at once.
void start_frames() {
  web->pacing.restart();
  ask_frames();
}

// A hidden page is a phone putting the game away, as in the window: the game
// saves as at a quit (a phone may end a hidden page without another word) and
// waits, its sounds held; shown again, it goes on where it was.
EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  Web& w = *web;
  if (e->hidden == w.put_away) return EM_FALSE;
  w.put_away = e->hidden;
  if (w.put_away) {
    if (w.app) w.app->suspend();
  } else {
    w.last_ms = -1;  // the time away does not count
  }
  w.hold_sound();
  // Hidden, the page asks for no frames at all; shown, it asks again.
  if (!w.put_away && !w.looping) start_frames();
  return EM_FALSE;
}

EM_BOOL game_frame(double now_ms);

// The browser's frame: the game's when one is due; then, if the next is a
// while off, no more frames until a timer asks for them shortly before.
EM_BOOL frame(double now_ms, void*) {
  Web& w = *web;
  if (!game_frame(now_ms)) return EM_FALSE;
  double wait = w.pacing.rest_ms(now_ms, emscripten_get_now());
  if (wait <= 0) return EM_TRUE;
  w.looping = false;
  w.wake = emscripten_set_timeout(wake_up, wait, nullptr);
  return EM_FALSE;
}

EM_BOOL game_frame(double now_ms) {
  Web& w = *web;
  pf::App* app = live_app();
  if (w.put_away) {  // no frames until shown again
    w.looping = false;
    return EM_FALSE;
  }
  if (!app) return EM_TRUE;  // the game ended
  if (w.frames_after_first >= 0 && w.frames_after_first < kLoadRestAfterFrames &&
      ++w.frames_after_first == kLoadRestAfterFrames)
    w.load_rest();
  if (!w.pacing.due(now_ms, app->input().gesture_active())) return EM_TRUE;
  bool turned = pfw_turned() != 0;
  if (turned != w.turned) {
    w.turned = turned;
    w.hold_sound();
  }
  // Held sideways, before the start card's touch, or while a picture waits
  // for its sprites, the game waits too, and that time does not count.
  if (turned || (w.first_frame_done && !pfw_started())) {
    w.last_ms = -1;
    return EM_TRUE;
  }
  if (w.holding) {
    if (w.canvas.sprites_loading(w.held) > 0 && now_ms - w.held_since < kMaxHoldMs) return EM_TRUE;
    w.holding = false;
    w.paint(std::move(w.held));
    if (w.checking) w.canvas.check_whole(w.shown, app->frame_count());
    w.last_ms = -1;
    return EM_TRUE;
  }
  double dt = w.last_ms < 0 ? 1.0 / 60 : (now_ms - w.last_ms) / 1000;
  w.last_ms = now_ms;
  if (dt < 0) dt = 0;
  if (dt > kMaxFrameSeconds) dt = kMaxFrameSeconds;

  bool resized = w.canvas.fit();
  w.system.width = w.canvas.width();
  w.system.height = w.canvas.height();
  w.system.density = w.canvas.pixel_ratio();

  const pf::Scene* scene_before = &app->scene();
  int number_before = scene_before->number();
  app->frame(static_cast<float>(dt));
  w.keep(w.sounds, app->audio().take_started());
  w.keep(w.log, app->take_log());
  w.follow_language();
  if (!w.storage_asked && Game::opened_cats > 0) {
    w.storage_asked = true;
    pfw_keep_storage();
  }

  if (pfw_advert(w.ads->showing() ? 1 : 0, static_cast<int>(w.ads->remaining() + 0.999f)))
    w.ads->close_early();
  // A scene loaded at the end of this frame is still as built (both
  // languages' texts, balances not yet read): its first picture is the one
  // after its creation steps, next frame.
  if (&app->scene() != scene_before || app->scene().number() != number_before) {
    w.pacing.moved(true);
    return EM_TRUE;
  }
  // A calm screen is not painted again: an idle game on a phone then costs
  // almost nothing. A sprite that finished loading, or a new canvas size,
  // repaints.
  // Nor is the game under the advert, which covers it all.
  std::vector<pf::DrawCommand> list = pf::build_draw_list(app->scene(), app->camera(), w.measure);
  bool covered = w.ads->showing() && !w.shown.empty();
  bool changed = !covered && (resized || w.canvas.take_changed() || !pf::same_drawings(list, w.shown));
  w.pacing.moved(changed);
  if (changed) {
    // A picture is painted whole: while one of its sprites is still being
    // fetched or decoded, the last picture stays and the game waits.
    if (w.canvas.sprites_loading(list) > 0) {
      w.held = std::move(list);
      w.holding = true;
      w.held_since = now_ms;
      return EM_TRUE;
    }
    if (w.checking)
      w.paint(list);
    else
      w.paint(std::move(list));
  }
  if (!covered) w.current_frame = app->frame_count();
  // What the page shows is this frame's picture, drawn whole (the list was
  // moved above only when no check follows).
  // NOLINTNEXTLINE(bugprone-use-after-move)
  if (w.checking && !covered) w.canvas.check_whole(list, app->frame_count());
  return EM_TRUE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* pawfuse_dump(const char*) {
  static std::string out;
#ifdef PAWFUSE_REPLAY
  if (const char* replayed = replay_dump()) return replayed;
#endif
  if (!web || !web->app) return "null";
  nlohmann::json j = dump_game(*web->app);
  j["sounds"] = web->sounds;
  j["log"] = web->log;
  out = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return out.c_str();
}

// What a finger at a canvas point ("x y", canvas pixels) would reach: the
// name of the object that takes the touch, or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pawfuse_reach(const char* point) {
  static std::string out;
  out = "null";
  if (!web || !web->app) return out.c_str();
  char* rest = nullptr;
  float x = std::strtof(point, &rest);
  float y = std::strtof(rest, nullptr);
  pf::Object* hit = pf::PointerInput::receiver_for(pf::PointerInput::raycast(
      web->app->scene(), web->app->camera(), {x, y}, web->app->input().min_touch_target()));
  if (hit) out = nlohmann::json(hit->name()).dump();
  return out.c_str();
}

// The last picture painted: the scene and frame it shows, the latest frame
// it is still the picture of, its texts and the sprites it drew.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pawfuse_picture(const char*) {
  static std::string out;
  if (!web || !web->app) return "null";
  nlohmann::json texts = nlohmann::json::array(), sprites = nlohmann::json::array();
  for (const pf::DrawCommand& d : web->shown) {
    if (d.kind == pf::DrawCommand::TextRun && d.color.a > 0.01f) texts.push_back(d.text);
    if (d.kind == pf::DrawCommand::Sprite && d.color.a > 0.01f) sprites.push_back(d.sprite);
  }
  nlohmann::json j = {{"scene", web->shown_scene},
                      {"frame", web->shown_frame},
                      {"current", web->current_frame},
                      {"texts", texts},
                      {"sprites", sprites}};
  out = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return out.c_str();
}

// The centre and size in canvas pixels of the object a runner selector names
// (a name, or tag:TAG#i among the active objects with that tag, or id:N as
// an earlier answer gave it), or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pawfuse_locate(const char* selector) {
  static std::string out;
  out = "null";
  if (!web || !web->app) return out.c_str();
  pf::Scene& scene = web->app->scene();
  std::string sel = selector;
  pf::Object* o = nullptr;
  if (sel.rfind("id:", 0) == 0) {
    // The id a previous answer gave: the same object even after the field
    // re-sorted its dogs, which changes which one is tag:TAG#0.
    o = pf::Object::lookup(static_cast<uint32_t>(std::strtoul(sel.c_str() + 3, nullptr, 10)));
    if (o && o->destroyed()) o = nullptr;
  } else if (sel.rfind("tag:", 0) == 0) {
    std::string tag = sel.substr(4);
    size_t index = 0;
    if (size_t hash = tag.find('#'); hash != std::string::npos) {
      index = static_cast<size_t>(std::strtoul(tag.c_str() + hash + 1, nullptr, 10));
      tag.resize(hash);
    }
    auto found = scene.find_with_tag(tag);
    if (index < found.size()) o = found[index];
  } else {
    // Two objects may share a name (a shop button in the bar and one in a
    // dialog); the one the player can see is meant.
    scene.walk([&](pf::Object& c) {
      if (!o && c.name() == sel && c.active_in_hierarchy()) o = &c;
    });
    if (!o) o = scene.find(sel);
  }
  if (!o) return out.c_str();
  const pf::Camera& cam = web->app->camera();
  pf::Object::Box b = o->local_box();
  pf::Affine m = o->world_matrix();
  pf::Vec2 centre = cam.world_to_screen(m.apply({b.x + b.w / 2, b.y + b.h / 2}));
  float ppu = cam.pixels_per_unit();
  nlohmann::json j = {{"x", centre.x},
                      {"y", centre.y},
                      {"w", b.w * m.scale_x() * ppu},
                      {"h", b.h * m.scale_y() * ppu},
                      {"active", o->active_in_hierarchy()},
                      {"id", o->id()}};
  // What a finger there would touch: the object itself, or what covers it.
  pf::Object* hit = pf::PointerInput::receiver_for(
      pf::PointerInput::raycast(scene, cam, centre, web->app->input().min_touch_target()));
  j["reaches"] =
      hit ? nlohmann::json(hit == o ? std::string("itself") : hit->name()) : nlohmann::json(nullptr);
  out = j.dump();
  return out.c_str();
}

int main() {
  // The console names the version, for a player's bug report.
  emscripten_console_log("Pawfuse " PAWFUSE_VERSION);
#ifdef PAWFUSE_REPLAY
  // The tests' page: it plays the runner scripts a test hands it.
  start_replay(static_cast<float>(std::clamp(pfw_query_int("pixels", kPixelRatioCap), 1, 4)));
  pfw_expose();
  return 0;
#endif
  web = new Web();  // lives as long as the page
  int seed = pfw_query_int("seed", -1);
  web->seed = seed >= 0 ? static_cast<uint64_t>(seed) : static_cast<uint64_t>(pfw_random_seed());

  emscripten_set_touchstart_callback("#canvas", nullptr, EM_FALSE, on_touch);
  emscripten_set_touchmove_callback("#canvas", nullptr, EM_FALSE, on_touch);
  emscripten_set_touchend_callback("#canvas", nullptr, EM_FALSE, on_touch);
  emscripten_set_touchcancel_callback("#canvas", nullptr, EM_FALSE, on_touch);
  emscripten_set_mousedown_callback("#canvas", nullptr, EM_FALSE, on_mouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_mouse);
  emscripten_set_beforeunload_callback(nullptr, on_before_unload);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on_visibility);

  pfw_expose();
  start_frames();
  // ?scene=N starts elsewhere (a developer's shortcut); the game starts at its
  // loading scene, or at the engine demo while the game has no scenes yet,
  // once this tab holds the store.
  hold_store_lock(on_store_granted, on_store_lost);
  return 0;
}
