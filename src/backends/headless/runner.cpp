/*
 * Plays a script of commands against a game that has no screen of its own. Commands queue input,
 * run frames of a fixed length, change stored values or compare a path in a JSON snapshot with a
 * wanted value. Failures travel upwards as plain strings, where an empty one means success, until
 * run prints the first and picks the exit code. Construction and `restart` both go through boot,
 * which needs the earlier application already gone through shutdown. Clock, store, clipboard and
 * collected events belong to the runner, so they outlive any one application.
 */
#include "backends/headless/runner.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "backends/headless/dump.h"
#include "platform/file_prefs.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visible_text.h"
#include "state/class_wide.h"

namespace {

// strtoll stops at the first byte it cannot use, so "12x" leaves `end` on the x and is refused. It
// also skips leading spaces and takes a sign, which is why parse_count looks at the digits first.
bool parse_int(const std::string& s, long long& out) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an error left by an
  // earlier call would make a good number fail.
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0' && errno == 0;
}

// A whole number of at most `max`, digits only.
bool parse_count(const std::string& s, long long max, long long& out) {
  // The largest signed 64-bit value, 9223372036854775807, has 19 digits. A 19-digit number above
  // it passes here and is refused by parse_int through errno. Leading zeros count towards the
  // length.
  if (s.empty() || s.size() > 19) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return parse_int(s, out) && out <= max;
}

// "WIDTHxHEIGHT", both whole numbers from 1 to 16384, nothing else.
bool parse_screen(const std::string& s, int& w, int& h) {
  // Splits at the first x: "1080x1920" gives 1080 and 1920, while "1x2x3" leaves "2x3" for the
  // height, which the digits-only rule refuses. `w` and `h` are written only once both halves are
  // good.
  const size_t x = s.find('x');
  long long a, b;
  if (x == std::string::npos || !parse_count(s.substr(0, x), 16384, a) ||
      !parse_count(s.substr(x + 1), 16384, b))
    return false;
  // parse_count lets 0 through, so the lower bound is checked here.
  if (a < 1 || b < 1) return false;
  w = static_cast<int>(a), h = static_cast<int>(b);
  return true;
}

// Any 64-bit seed; a negative one counts from the top, as it always has.
bool parse_seed(const std::string& s, uint64_t& out) {
  long long n;
  if (!s.empty() && s[0] == '-') {
    if (!parse_int(s, n)) return false;
    // The cast wraps modulo 2 to the 64th: -1 becomes 18446744073709551615 and -2 the number just
    // below it.
    out = static_cast<uint64_t>(n);
    return true;
  }
  // The largest unsigned 64-bit value has 20 digits. Testing the characters first matters because
  // strtoull accepts a sign and leading spaces itself; a 20-digit value that is too large is
  // caught by errno below.
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

// The finite test refuses "nan" and "inf", which strtod reads as numbers, and also "1e999", which
// overflows to infinity. Callers can therefore do plain range checks without thinking of NaN.
bool parse_float(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// Writes `a` only for a known word. `set-ads` passes the live setting straight in and relies on a
// refused word leaving it as it was.
bool parse_availability(const std::string& s, pf::AdAvailability& a) {
  if (s == "ready")
    a = pf::AdAvailability::Ready;
  else if (s == "unready")
    a = pf::AdAvailability::Unready;
  else if (s == "unsupported")
    a = pf::AdAvailability::Unsupported;
  else
    return false;
  return true;
}

// Like parse_availability, it leaves `r` alone on an unknown word, which `set-ad` depends on.
bool parse_result(const std::string& s, pf::AdResult& r) {
  if (s == "finished")
    r = pf::AdResult::Finished;
  else if (s == "skipped")
    r = pf::AdResult::Skipped;
  else if (s == "failed")
    r = pf::AdResult::Failed;
  else
    return false;
  return true;
}

}  // namespace

// Returns an empty string on success, otherwise the message for the first bad option. Options
// before the bad one are already stored in `opt` by then, so a caller that needs all or nothing
// passes a copy, as apply_script_options does.
std::string parse_runner_options(const std::vector<std::string>& args, RunnerOptions& opt,
                                 std::vector<std::string>& rest) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves `i` past it, so the loop does not read a value as an
    // option. With no argument left it leaves `v` empty, and the messages below then drop their ",
    // not ..." part.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    long long n;
    double f;
    if (a == "--scene") {
      if (!value(v) || !parse_count(v, INT32_MAX, n))
        return "--scene takes a scene number from 0 to " + std::to_string(INT32_MAX) +
               (v.empty() ? "" : ", not " + v);
      opt.scene = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(v) || !parse_seed(v, opt.seed))
        return "--seed takes a whole number" + (v.empty() ? "" : ", not " + v);
    } else if (a == "--frame-time") {
      // The range is checked on the double, before the value is narrowed to float.
      if (!value(v) || !parse_float(v, f) || f < kShortestFrameTime || f > 10)
        return "--frame-time takes seconds from 0.0001 to 10" + (v.empty() ? "" : ", not " + v);
      opt.frame_time = static_cast<float>(f);
    } else if (a == "--screen") {
      int w = 0, h = 0;
      if (!value(v) || !parse_screen(v, w, h))
        return "--screen takes WIDTHxHEIGHT in pixels, each from 1 to 16384" +
               (v.empty() ? "" : ", not " + v);
      opt.width = w, opt.height = h;
    } else if (a == "--system-language") {
      if (!value(v)) return "--system-language takes a language name";
      opt.system_language = v;
    } else if (a == "--prefs") {
      // An empty name is refused because an empty prefs_file is how boot is told to keep the store
      // in memory.
      if (!value(v) || v.empty()) return "--prefs takes a file";
      opt.prefs_file = v;
    } else if (a == "--ads") {
      if (!value(v) || !parse_availability(v, opt.ads)) return "--ads takes ready, unready or unsupported";
    } else if (a == "--ad-result") {
      if (!value(v) || !parse_result(v, opt.ad_result))
        return "--ad-result takes finished, skipped or failed";
    } else if (a == "--ads-game-id") {
      if (!value(v)) return "--ads-game-id takes an identifier";
      opt.settings.ads_game_id = v;
    } else if (a == "--privacy-url") {
      if (!value(v)) return "--privacy-url takes a web address";
      opt.settings.privacy_url = v;
    } else if (a == "--text-widths") {
      if (!value(v) || v.empty()) return "--text-widths takes a file";
      // The table is read into an object of its own and handed over only when the reading worked,
      // so a failed read leaves the earlier widths in `opt`.
      auto widths = std::make_shared<TextWidths>();
      if (std::string e = read_text_widths(v, *widths); !e.empty()) return e;
      opt.text_widths = std::move(widths);
    } else if (a == "--verbose") {
      opt.echo_log = true;
    } else {
      // Unknown words are kept in order for the caller to judge. The `continue` skips the insert
      // below, so `given` holds only options that were recognised and had a good value.
      rest.push_back(a);
      continue;
    }
    opt.given.insert(a);
  }
  return {};
}

// The script's options are laid over the current ones and the command line is then read again on
// top, so the command line wins: with `--seed 5` in the script and `--seed 7` on the command line
// the seed is 7. The work is done on a copy, and `opt` changes only when the script's line is good
// throughout.
std::string apply_script_options(std::istream& script, const std::vector<std::string>& command_line,
                                 RunnerOptions& opt) {
  const std::vector<std::string> words = script_options(script);
  if (words.empty()) return {};
  RunnerOptions merged = opt;
  std::vector<std::string> rest;
  if (std::string e = parse_runner_options(words, merged, rest); !e.empty())
    return "the script's # args line: " + e;
  if (!rest.empty()) return "the script's # args line gives " + rest.front() + ", which is no runner option";
  // The command line was read once already, so it reads again without fault.
  rest.clear();
  parse_runner_options(command_line, merged, rest);
  opt = std::move(merged);
  return {};
}

// Only a missing reference is turned into a message and exit code 1; other exceptions pass through
// to the caller.
int report_wiring_faults(const std::function<int()>& game, std::ostream& err) {
  try {
    return game();
  } catch (const pf::MissingReference& e) {
    err << "pawfuse: a scene is wired wrong: " << e.what() << '\n';
    return 1;
  }
}

std::string script_problem(const std::string& path) {
  if (path == "-") return {};
  std::error_code ec;
  // Asked before opening, because on some systems a folder opens as a stream and fails only when
  // it is read. The error_code form keeps the question itself from throwing.
  if (std::filesystem::is_directory(path, ec)) return "the script " + path + " is a folder, not a file";
  std::ifstream in(path);
  if (!in) return "cannot read the script " + path;
  return {};
}

std::string script_failure(const ScriptLine& l, const std::string& why) {
  // The line is quoted back with its control bytes and escape sequences
  // made visible: a script is outside text, and the terminal is not.
  return "script line " + std::to_string(l.number) + ": " +
         pf::visible_text(l.verb + (l.rest.empty() ? "" : " " + l.rest)) + ": " + pf::visible_text(why);
}

// The static lives inside the function, so it exists from the first call on, whatever order global
// objects are set up in. All runners share it, and it has to be set before a Runner is
// constructed, since the constructor boots at once.
std::function<void(pf::App&)>& Runner::scene_installer() {
  static std::function<void(pf::App&)> installer;
  return installer;
}

Runner::Runner(RunnerOptions options, Presenter* presenter, RunnerServices services)
    : opt_(std::move(options)), presenter_(presenter), services_(services) {
  system_.width = opt_.width;
  system_.height = opt_.height;
  system_.language = opt_.system_language;
  system_.echo_log = opt_.echo_log;
  ads_.availability = opt_.ads;
  ads_.next_result = opt_.ad_result;
  ads_.duration = opt_.ad_duration;
  audio_ = std::make_unique<pf::RecordingAudio>();
  transfer_ = std::make_unique<pf::LocalTransfer>(opt_.prefs_file);
  // The width table is given a second measure to work with: the caller's own if there is one,
  // otherwise the runner's built-in one.
  if (opt_.text_widths)
    table_measure_ =
        std::make_unique<TableTextMeasure>(opt_.text_widths, services_.text ? *services_.text : measure_);
  // Last, because boot hands the application pointers to the members filled in above.
  boot(opt_.scene);
}

// The application holds plain pointers to the runner's services, so it is ended here while they
// all still exist.
Runner::~Runner() { shutdown(); }

void Runner::boot(int scene) {
  // The store keeps its log for its whole life: what it says while loading
  // waits for the application, later lines (a failed save, a value the file
  // cannot hold) go straight to the application's log.
  if (opt_.prefs_file.empty()) {
    // Made on the first boot only: the same memory store serves the next application, so stored
    // values live through a `restart`.
    if (!prefs_) prefs_ = std::make_unique<pf::MemoryPrefStore>();
  } else if (file_prefs_) {
    file_prefs_->reload();  // a new process reads the store file afresh; the lock stays
  } else {
    auto store = std::make_unique<pf::FilePrefStore>(opt_.prefs_file, store_log_->sink());
    // prefs_ owns the store. file_prefs_ is a second, non-owning pointer to it, kept for reload
    // and refusal, and being non-null it also tells later boots that a file store exists.
    file_prefs_ = store.get();
    prefs_ = std::move(store);
  }
  // Read afresh on each boot. The application is started even when the store refused, so run and
  // `restart` have to look at refusal_ before going on.
  refusal_ = file_prefs_ ? file_prefs_->refusal() : std::string();
  // The values go in by position, so their order must match pf::Services. Services from the caller
  // replace the runner's own for system, audio, text and transfer; ads, clock and haptics are
  // always the runner's. The width table comes ahead of the caller's text measure because it
  // already wraps it.
  pf::Services s{prefs_.get(),
                 services_.system ? services_.system : &system_,
                 &ads_,
                 services_.audio ? services_.audio : audio_.get(),
                 table_measure_   ? table_measure_.get()
                 : services_.text ? services_.text
                                  : &measure_,
                 &clock_,
                 &haptics_,
                 services_.transfer ? services_.transfer : transfer_.get()};
  app_ = std::make_unique<pf::App>(s, opt_.seed);
  // Settings, log and scenes are all put in place before start, and the installer already sees the
  // settings.
  app_->settings() = opt_.settings;
  store_log_->attach(app_.get());
  if (scene_installer()) scene_installer()(*app_);
  // A number that no scene was installed for gets an empty scene, so that start has something to
  // open.
  if (!app_->has_scene(scene)) app_->register_scene(scene, [](pf::Scene&) {});
  clock_.app = app_.get();
  app_->start(scene);
}

// Does nothing when no application is left, so the destructor may follow an earlier call. Events
// are collected after quit, to include what quitting itself caused, and before the application
// that holds them is destroyed.
void Runner::shutdown() {
  if (!app_) return;
  app_->quit();
  collect_events();
  store_log_->detach();
  // The wall clock goes on from where this run left it.
  clock_.earlier += app_->time();
  clock_.app = nullptr;
  // The held finger was known only to the application that ends here; without this the next one
  // would refuse `hold` and accept a `release` with nothing pressed.
  holding_ = false;
  app_.reset();
}

// Appends to the runner's own lists, so sounds, log lines and vibrations stay readable after their
// application is gone.
void Runner::collect_events() {
  for (auto& s : app_->audio().take_started()) sounds_.push_back(s);
  for (auto& l : app_->take_log()) log_.push_back(l);
  for (int ms : haptics_.take()) vibrations_.push_back(ms);
}

// A game that quits ends the loop early, and further calls then run no frames at all. Events are
// still collected when `n` is 0.
void Runner::run_frames(int n) {
  for (int i = 0; i < n && !app_->quitting(); ++i) {
    if (presenter_) presenter_->before_frame(*app_);
    app_->frame(opt_.frame_time);
    if (presenter_) presenter_->present(*app_);
  }
  collect_events();
}

void Runner::run_seconds(double seconds) {
  // The target is a point in game time rather than a number of frames, so the wait ends at the
  // first frame that reaches it and may overshoot by part of a frame.
  double target = app_->time() + seconds;
  // Same tolerance as timed routines, so "wait 2" matches a 2-second routine.
  while (app_->time() < target - 1e-6 && !app_->quitting()) run_frames(1);
}

// Leaves the event lists as they are, so that several `expect` lines in a row see the same sounds
// and log.
nlohmann::json Runner::snapshot() {
  collect_events();
  nlohmann::json j = dump_game(*app_);
  j["sounds"] = sounds_;
  j["log"] = log_;
  j["vibrations"] = vibrations_;
  j["wall_clock"] = clock_.now_seconds();
  j["full_screen"] = full_screen_;
  j["clipboard"] = transfer_->clipboard;
  return j;
}

// Empties the event lists after taking the picture, so each dump shows only the events since the
// one before. An `expect` after a dump no longer sees the events that the dump printed.
nlohmann::json Runner::dump() {
  nlohmann::json j = snapshot();
  sounds_.clear();
  log_.clear();
  vibrations_.clear();
  return j;
}

// Turns a selector into screen pixels. It takes four forms: a world point, an object id, a tag
// with an index, or otherwise an object's name. `object` may be null; when given it receives the
// object found, and stays null for a world point.
std::string Runner::resolve_point(const std::string& sel, pf::Vec2& screen, pf::Object** object) {
  pf::Scene& scene = app_->scene();
  const pf::Camera& cam = app_->camera();
  if (object) *object = nullptr;
  if (!sel.empty() && sel[0] == '@') {
    const size_t comma = sel.find(',');
    double x, y;
    // For "@3,-2.5" the comma is at 2, so the first part is "3" and the rest "-2.5". A second
    // comma ends up in the rest and is refused by parse_float.
    if (comma == std::string::npos || !parse_float(sel.substr(1, comma - 1), x) ||
        !parse_float(sel.substr(comma + 1), y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
      return "a point is written @X,Y in world units";
    screen = cam.world_to_screen({static_cast<float>(x), static_cast<float>(y)});
    return {};
  }
  pf::Object* o = nullptr;
  if (sel.rfind("id:", 0) == 0) {
    // The id a dump gave (field.places): the same object even after the
    // field re-sorted its dogs, which changes which one is tag:TAG#0.
    long long id = 0;
    // The upper bound makes the cast to 32 bits below lossless.
    if (!parse_count(sel.substr(3), UINT32_MAX, id) || id == 0) return "id:N takes an object id from 1";
    o = pf::Object::lookup(static_cast<uint32_t>(id));
    if (!o || o->destroyed()) return "no object with id " + sel.substr(3);
    if (!o->active_in_hierarchy()) return sel + " is not active";
  } else if (sel.rfind("tag:", 0) == 0) {
    std::string tag = sel.substr(4);
    long long index = 0;
    // "Dog#2" splits into the tag Dog and index 2; without a # the index stays 0, the first one
    // found. parse_int takes a minus sign, hence the separate test for negatives.
    if (size_t hash = tag.find('#'); hash != std::string::npos) {
      if (!parse_int(tag.substr(hash + 1), index) || index < 0) return "tag:TAG#i takes an index from 0";
      tag = tag.substr(0, hash);
    }
    auto found = scene.find_with_tag(tag);
    if (index >= static_cast<long long>(found.size()))
      return "no active object with tag " + tag + (index ? " at index " + std::to_string(index) : "");
    o = found[static_cast<size_t>(index)];
  } else {
    o = scene.find(sel);
    if (!o) return "no object named " + sel;
    if (!o->active_in_hierarchy()) return sel + " is not active";
  }
  // Aims at the middle of the box, worked out in the object's own space and then carried through
  // its world matrix, so position and scale count. A box with x -1 and width 4 has its middle at
  // 1.
  pf::Object::Box b = o->local_box();
  pf::Vec2 world = o->world_matrix().apply({b.x + b.w / 2, b.y + b.h / 2});
  screen = cam.world_to_screen(world);
  if (object) *object = o;
  return {};
}

// Queues a press and a lift at one spot but runs no frame, so the game sees the tap only when a
// later command runs one. `tap` goes wherever the selector points; `press` also insists that the
// target is a button the pointer really reaches.
std::string Runner::queue_tap(const std::string& sel, bool must_be_button) {
  pf::Vec2 p;
  pf::Object* target = nullptr;
  std::string err;
  const bool by_place = sel.rfind("tag:", 0) == 0 || sel.rfind("id:", 0) == 0 || sel[0] == '@';
  if (must_be_button && !by_place) {
    // A handler name: the topmost active button bound to it that the pointer reaches.
    pf::Object* best = nullptr;
    bool any_bound = false;
    // Each match replaces the one before, so of several reachable buttons with this handler the
    // last one walked is taken.
    app_->scene().walk([&](pf::Object& o) {
      auto* b = o.get<pf::Button>();
      if (!b || b->handler != sel || !o.active_in_hierarchy()) return;
      any_bound = true;
      pf::Object::Box bx = o.local_box();
      pf::Vec2 sp =
          app_->camera().world_to_screen(o.world_matrix().apply({bx.x + bx.w / 2, bx.y + bx.h / 2}));
      if (pf::PointerInput::receiver_for(pf::PointerInput::raycast(app_->scene(), app_->camera(), sp)) == &o)
        best = &o;
    });
    if (best) {
      target = best;
    } else if (any_bound) {
      return "no button bound to " + sel + " can be reached by the pointer";
    }
  }
  if (!target) {
    err = resolve_point(sel, p, &target);
    if (!err.empty()) {
      // The text was tried both as a handler and as a name, so the message covers both in place of
      // resolve_point's own.
      if (must_be_button && !by_place) return "no active button named or bound to " + sel;
      return err;
    }
  }
  if (target) {
    // A button found by handler has no point yet, so it is worked out here; for one found by
    // resolve_point this gives the same point again.
    pf::Object::Box b = target->local_box();
    p = app_->camera().world_to_screen(target->world_matrix().apply({b.x + b.w / 2, b.y + b.h / 2}));
  }
  if (must_be_button) {
    // A world point has no target object, so `press @X,Y` always ends here; points are for `tap`.
    if (!target || !target->get<pf::Button>()) return sel + " is not a button";
    pf::Object* ray = pf::PointerInput::raycast(app_->scene(), app_->camera(), p);
    pf::Object* hit = pf::PointerInput::receiver_for(ray);
    if (hit != target) {
      // A panel that swallows touches has no receiver of its own: name the panel.
      pf::Object* blocker = hit ? hit : ray;
      std::string by =
          blocker ? (blocker->name().empty() ? "an unnamed object" : blocker->name()) : "nothing";
      return sel + " cannot be reached by the pointer (the ray finds " + by + ")";
    }
  }
  app_->input().push_down(p);
  app_->input().push_up(p);
  return {};
}

void Runner::move_in_steps(pf::Vec2 a, pf::Vec2 b) {
  // Six moves, a frame each, the way a finger slides.
  constexpr int kSteps = 6;
  // Starts at 1 because the finger already rests on `a`. From 0 to 60 the moves go to 10, 20 and
  // so on, and the sixth lands on 60.
  for (int i = 1; i <= kSteps; ++i) {
    float t = static_cast<float>(i) / kSteps;
    app_->input().push_move({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    run_frames(1);
  }
}

std::string Runner::drag(const std::string& from, const std::string& to) {
  pf::Vec2 a, b;
  // Both ends are resolved before anything is pressed, so a bad second selector leaves no finger
  // down. The end point is fixed at that moment and does not follow an object that moves during
  // the drag.
  if (auto e = resolve_point(from, a, nullptr); !e.empty()) return e;
  if (auto e = resolve_point(to, b, nullptr); !e.empty()) return e;
  press_move_lift(a, b);
  return {};
}

// Takes eight frames unless the game quits: one for the press, six for the moves and one for the
// lift. The frame after the press lets the game take it in before the first move, and the last one
// lets the drop happen before the next command.
void Runner::press_move_lift(pf::Vec2 from, pf::Vec2 to) {
  app_->input().push_down(from);
  run_frames(1);
  move_in_steps(from, to);
  app_->input().push_up(to);
  run_frames(1);
}

std::string Runner::slide(const std::string& selector, const std::string& dx, const std::string& dy) {
  double x, y;
  if (!parse_float(dx, x) || !parse_float(dy, y) || std::fabs(x) > 1e5 || std::fabs(y) > 1e5)
    return "slide takes a selector and DX DY in screen pixels";
  pf::Vec2 a;
  if (auto e = resolve_point(selector, a, nullptr); !e.empty()) return e;
  // Pressed on the selector, slid by the offset like `drag`, lifted there.
  press_move_lift(a, {a.x + static_cast<float>(x), a.y + static_cast<float>(y)});
  return {};
}

std::string Runner::hold(const std::string& selector) {
  if (holding_) return "a finger is already held down: release it first";
  pf::Vec2 a;
  if (auto e = resolve_point(selector, a, nullptr); !e.empty()) return e;
  // Down, then just past the drag slop: the drag has begun and goes on.
  app_->input().push_down(a);
  run_frames(1);
  // With a threshold of 10, a press at x 100 moves to 112. The place is remembered because
  // `release` has to start its moves from there.
  held_at_ = {a.x + app_->input().drag_threshold() + 2, a.y};
  app_->input().push_move(held_at_);
  run_frames(1);
  holding_ = true;
  return {};
}

std::string Runner::release(const std::string& selector) {
  if (!holding_) return "no finger is held down: hold comes first";
  pf::Vec2 b;
  // Resolved now rather than at `hold`, so frames run in between may have moved the target and its
  // present place counts.
  if (auto e = resolve_point(selector, b, nullptr); !e.empty()) return e;
  move_in_steps(held_at_, b);
  app_->input().push_up(b);
  run_frames(1);
  holding_ = false;
  return {};
}

std::string Runner::key(const std::string& name) {
  pf::KeyPress press;
  if (!pf::parse_key(name, press)) return std::string("key takes ") + pf::key_names() + ", not " + name;
  // The full-screen key is handled by the runner and never reaches the game. The flag changes even
  // without a presenter, so a dump can show it.
  if (pf::toggles_full_screen(press)) {
    full_screen_ = !full_screen_;
    if (presenter_) presenter_->set_full_screen(full_screen_);
    return {};
  }
  pf::deliver_key(*app_, &ads_, press);
  return {};
}

std::string Runner::wheel(const std::string& notches) {
  double n;
  if (!parse_float(notches, n) || n == 0 || std::fabs(n) > 1000)
    return "wheel takes notches from -1000 to 1000, not 0 (up is positive)";
  // While an ad is showing the notches are dropped without an error, and the command still
  // succeeds.
  if (!ads_.showing()) app_->keys().push_wheel(app_->input().position(), static_cast<float>(n));
  return {};
}

std::string Runner::away(double seconds) {
  // Between a quit or a restart and the next start only the clock moves on.
  // A game that is running is first put away by the system, as a phone's
  // home button does, and comes back to the later time at its next frame.
  if (!app_->quitting() && app_->frame_count() > 0) app_->suspend();
  clock_.earlier += seconds;
  collect_events();
  return {};
}

namespace {

// Looks up a dotted path; a name may itself contain dots only at the last step.
const nlohmann::json* walk_path(const nlohmann::json& root, const std::string& path) {
  const nlohmann::json* cur = &root;
  size_t start = 0;
  // `start` is where the next step of the path begins. A path ending in a dot makes one more round
  // with an empty step, which finds nothing.
  while (start <= path.size()) {
    if (cur->is_object()) {
      // Try the longest key first, so "texts.a.b" finds a key "a.b".
      const nlohmann::json* next = nullptr;
      size_t next_start = std::string::npos;
      // Keys can end only at a dot or at the end of the path. For "texts.a.b" the whole text is
      // tried first, then "texts.a", then "texts". The first match is final: if the rest of the
      // path fails under it, shorter keys are not tried again.
      for (size_t end = path.size(); end > start; --end) {
        if (end != path.size() && path[end] != '.') continue;
        auto it = cur->find(path.substr(start, end - start));
        if (it != cur->end()) {
          next = &*it;
          next_start = end + 1;
          break;
        }
      }
      if (!next) return nullptr;
      cur = next;
      // A key that ran to the end of the path set next_start one past its size, which marks the
      // walk as complete.
      if (next_start > path.size()) return cur;
      start = next_start;
    } else if (cur->is_array()) {
      size_t dot = path.find('.', start);
      std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      // A length is not part of the document, so it needs a place that outlives this call. The
      // next length lookup overwrites it, so the caller copies the value at once, as expect does.
      static nlohmann::json length_holder;
      if (part == "length") {
        length_holder = cur->size();
        return &length_holder;
      }
      long long idx;
      if (!parse_int(part, idx) || idx < 0 || static_cast<size_t>(idx) >= cur->size()) return nullptr;
      cur = &(*cur)[static_cast<size_t>(idx)];
      if (dot == std::string::npos) return cur;
      start = dot + 1;
    } else {
      // Numbers, texts and null have nothing below them, so a path that goes on from one finds
      // nothing.
      return nullptr;
    }
  }
  return cur;
}

// A float widened to double is not the decimal a script writes: 0.1 held as a float reads back as
// about 0.100000001. Narrowing both sides makes the two equal again.
bool same_float(double a, double b) { return static_cast<float>(a) == static_cast<float>(b); }

// A text widget or a tampered store can hold bytes that are not UTF-8; the
// writer would throw on them, so they are printed replaced instead.
std::string json_text(const nlohmann::json& j) {
  // The -1 keeps the whole object on one line, so each `dump` is one line of output.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string Runner::expect(const ScriptLine& line) {
  if (line.args.size() < 3) return "expect takes PATH OP VALUE";
  const std::string& path = line.args[0];
  const std::string& op = line.args[1];
  // Taken from the raw line rather than from the split words, so spaces inside a quoted text are
  // kept.
  std::string value_text = rest_after_words(line.rest, 2);
  nlohmann::json want;
  if (value_text == "true")
    want = true;
  else if (value_text == "false")
    want = false;
  else if (value_text == "null")
    want = nullptr;
  else if (value_text.size() >= 2 && value_text.front() == '"' && value_text.back() == '"')
    want = value_text.substr(1, value_text.size() - 2);
  else {
    double d;
    if (!parse_float(value_text, d)) return "expect: cannot read the value " + value_text;
    want = d;
  }
  nlohmann::json snap = snapshot();
  const nlohmann::json* found = walk_path(snap, path);
  // A path that is not found counts as null: `expect PATH == null` passes for a missing value, and
  // so does `!= 5`. The copy also keeps a length from being overwritten by a later lookup.
  nlohmann::json got = found ? *found : nlohmann::json(nullptr);

  bool ok = false;
  bool ordered = op == "<" || op == "<=" || op == ">" || op == ">=";
  if (op == "contains") {
    // A text holds the words, or a list (the log, the sounds) has an entry that does.
    if (!want.is_string()) return "expect " + path + " contains: the value must be a quoted text";
    auto holds = [&](const nlohmann::json& v) {
      return v.is_string() && v.get<std::string>().find(want.get<std::string>()) != std::string::npos;
    };
    if (got.is_array())
      for (const auto& e : got) ok = ok || holds(e);
    else
      ok = holds(got);
    if (!ok) return "expected " + path + " contains " + value_text + ", found " + json_text(got);
    return {};
  }
  if (op != "==" && op != "!=" && !ordered) return "expect: unknown comparison " + op;
  if (got.is_number() && want.is_number()) {
    // Values that are equal as floats count as equal in the ordered comparisons too. A float 0.3
    // widens to slightly more than 0.3, yet `<= 0.3` holds and `> 0.3` does not.
    double g = got.get<double>(), w = want.get<double>();
    if (op == "==")
      ok = same_float(g, w);
    else if (op == "!=")
      ok = !same_float(g, w);
    else if (op == "<")
      ok = g < w && !same_float(g, w);
    else if (op == "<=")
      ok = g <= w || same_float(g, w);
    else if (op == ">")
      ok = g > w && !same_float(g, w);
    else
      ok = g >= w || same_float(g, w);
  } else if (ordered) {
    return "expect " + path + " " + op + ": both sides must be numbers (found " + json_text(got) + ")";
  } else {
    // Values of different kinds are simply unequal, so the text "5" is not the number 5 and `!=`
    // holds between them.
    bool eq = got == want;
    ok = op == "==" ? eq : !eq;
  }
  if (!ok) return "expected " + path + " " + op + " " + value_text + ", found " + json_text(got);
  return {};
}

void Runner::set_script_path(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // Starts the stack of folders that includes are looked up in. "runs/a.txt" gives "runs"; a bare
  // file name or "-" gives the current folder.
  folders_.assign(1, path == "-" || folder.empty() ? "." : folder);
}

std::string Runner::include(const std::string& file, std::ostream& out) {
  // Deep enough for steps built on steps; a file that includes itself stops here.
  constexpr size_t kMostNested = 16;
  // The main script's folder sits at the bottom of the stack, so a size of 17 means sixteen
  // includes are already open.
  if (folders_.size() > kMostNested)
    return "includes nest deeper than 16 files (does a file include itself?)";
  std::filesystem::path path(file);
  // Relative names start from the folder of the file that holds the include line, not from that of
  // the main script.
  if (path.is_relative()) path = std::filesystem::path(folders_.back()) / path;
  if (std::string e = script_problem(path.string()); !e.empty()) return e;
  std::ifstream in(path);
  const std::vector<ScriptLine> lines = parse_script(in);
  // Tested after parsing, because a read that breaks off halfway otherwise looks like the end of
  // the file.
  if (in.bad()) return "cannot read " + path.string();
  const std::string folder = path.parent_path().string();
  folders_.push_back(folder.empty() ? "." : folder);
  std::string error;
  for (const ScriptLine& l : lines) {
    error = execute(l, out);
    if (!error.empty()) {
      // Each level puts its own file and line in front, so a nested failure reads from the
      // outermost include to the command that failed.
      error = path.string() + " line " + std::to_string(l.number) + ": " + l.verb +
              (l.rest.empty() ? "" : " " + l.rest) + ": " + error;
      // Leaves the loop instead of returning, so the folder pushed above is taken off again on
      // failure too.
      break;
    }
  }
  folders_.pop_back();
  return error;
}

std::string Runner::execute(const ScriptLine& l, std::ostream& out) {
  const auto& a = l.args;
  auto need = [&](size_t n) { return a.size() == n; };
  if (l.verb == "frames") {
    long long n;
    if (!need(1) || !parse_count(a[0], kMaxFramesPerCommand, n))
      return "frames takes a number of frames from 0 to " + std::to_string(kMaxFramesPerCommand);
    run_frames(static_cast<int>(n));
  } else if (l.verb == "wait") {
    double s;
    // The same ceiling as for `frames`, expressed in seconds, so it shrinks and grows with the
    // chosen frame time.
    const double most = static_cast<double>(kMaxFramesPerCommand) * opt_.frame_time;
    if (!need(1) || !parse_float(a[0], s) || s < 0 || s > most) {
      std::ostringstream limit;
      limit << "wait takes seconds from 0 to " << most << " (" << kMaxFramesPerCommand << " frames of "
            << opt_.frame_time << " s)";
      return limit.str();
    }
    run_seconds(s);
  } else if (l.verb == "tap" || l.verb == "press") {
    if (!need(1)) return l.verb + " takes one selector";
    return queue_tap(a[0], l.verb == "press");
  } else if (l.verb == "drag") {
    if (!need(2)) return "drag takes two selectors";
    return drag(a[0], a[1]);
  } else if (l.verb == "slide") {
    if (!need(3)) return "slide takes SEL DX DY";
    return slide(a[0], a[1], a[2]);
  } else if (l.verb == "hold") {
    if (!need(1)) return "hold takes one selector";
    return hold(a[0]);
  } else if (l.verb == "release") {
    if (!need(1)) return "release takes one selector";
    return release(a[0]);
  } else if (l.verb == "key") {
    if (!need(1)) return "key takes one key name";
    return key(a[0]);
  } else if (l.verb == "wheel") {
    if (!need(1)) return "wheel takes a number of notches";
    return wheel(a[0]);
  } else if (l.verb == "away") {
    double s;
    if (!need(1) || !parse_float(a[0], s) || s < 0) return "away takes seconds (0 or more)";
    return away(s);
  } else if (l.verb == "quit") {
    // The application is kept, so `dump` and `expect` still work after a quit, but no more frames
    // run until a `restart`.
    app_->quit();
    collect_events();
  } else if (l.verb == "restart") {
    // The order matters: the old application ends before the class-wide state it may use is reset,
    // and the new one starts after that. It opens the Loading scene, whatever scene the options
    // asked for at first.
    shutdown();
    reset_class_wide_state();
    boot(scene_number(SceneId::Loading));
    if (!refusal_.empty()) return refusal_;
  } else if (l.verb == "pref") {
    if (a.size() < 3) return "pref takes KEY int|float|text VALUE";
    const std::string& key = a[0];
    std::string v = rest_after_words(l.rest, 2);
    long long n;
    double f;
    if (a[1] == "int") {
      if (!parse_int(v, n) || n < INT32_MIN || n > INT32_MAX) return "pref int takes a 32-bit whole number";
      app_->prefs().set_int(key, static_cast<int32_t>(n));
    } else if (a[1] == "float") {
      char* end = nullptr;
      f = std::strtod(v.c_str(), &end);  // nan and inf allowed: tampering tests need them
      if (v.empty() || *end) return "pref float takes a number";
      app_->prefs().set_float(key, static_cast<float>(f));
    } else if (a[1] == "text") {
      app_->prefs().set_string(key, unquote(v));
    } else {
      return "pref takes the type int, float or text";
    }
    // Flushed at once, so the change does not wait for the game to save and comes before any
    // `restart` that reloads the file.
    app_->prefs().flush();
  } else if (l.verb == "pref-delete") {
    if (!need(1)) return "pref-delete takes a key";
    app_->prefs().remove(a[0]);
    app_->prefs().flush();
  } else if (l.verb == "clipboard") {
    // What the player copied elsewhere: the rest of the line, quotes taken off.
    transfer_->clipboard = unquote(l.rest);
  } else if (l.verb == "set-ad") {
    if (!need(1) || !parse_result(a[0], ads_.next_result)) return "set-ad takes finished, skipped or failed";
    // The option is kept in step with the live ad setting.
    opt_.ad_result = ads_.next_result;
  } else if (l.verb == "set-ads") {
    if (!need(1) || !parse_availability(a[0], ads_.availability))
      return "set-ads takes ready, unready or unsupported";
    opt_.ads = ads_.availability;
  } else if (l.verb == "dump") {
    out << json_text(dump()) << '\n';
  } else if (l.verb == "expect") {
    return expect(l);
  } else if (l.verb == "include") {
    if (!need(1)) return "include takes a file";
    return include(unquote(a[0]), out);
  } else if (l.verb == "screenshot") {
    if (!need(1)) return "screenshot takes a file";
    if (!presenter_) return "screenshot needs a backend that draws (run without --headless)";
    return presenter_->screenshot(*app_, a[0]);
  } else {
    return "unknown command " + l.verb;
  }
  return {};
}

// Returns 0 when the whole script passed, 1 when a line failed and 2 when the store refused or the
// script could not be read. The script is parsed in full before its first command runs, and the
// first failing line ends the run.
int Runner::run(std::istream& script, std::ostream& out, std::ostream& err) {
  if (!refusal_.empty()) {
    err << "pawfuse: " << pf::visible_text(refusal_) << '\n';
    return 2;
  }
  const std::vector<ScriptLine> lines = parse_script(script);
  if (script.bad()) {
    err << "pawfuse: the script cannot be read\n";
    return 2;
  }
  for (const ScriptLine& l : lines) {
    std::string e = execute(l, out);
    if (!e.empty()) {
      err << script_failure(l, e) << '\n';
      return 1;
    }
  }
  return 0;
}
