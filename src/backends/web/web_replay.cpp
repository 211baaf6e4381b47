#include "backends/web/web_replay.h"

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/headless/runner.h"
#include "backends/headless/script.h"
#include "backends/headless/text_width_table.h"
#include "backends/web/web_canvas.h"
#include "content/scenes.h"
#include "platform/draw_list.h"
#include "platform/draw_list_diff.h"
#include "state/class_wide.h"

namespace {

// The page's side of these is JavaScript, in web/lib/web_replay.js.
extern "C" void pfw_replay_expose();

// Paints each frame the runner plays as the page's own loop does: a picture
// only when it changed, never a scene as built at the end of a frame.
class CanvasPresenter : public Presenter {
 public:
  CanvasPresenter(WebCanvas& canvas, const pf::TextMeasure& measure) : canvas_(canvas), measure_(measure) {}

  void before_frame(pf::App& app) override {
    scene_ = &app.scene();
    number_ = app.scene().number();
  }
  void present(pf::App& app) override {
    if (&app.scene() != scene_ || app.scene().number() != number_) return;
    paint(app);
  }
  std::string screenshot(pf::App& app, const std::string&) override {
    paint(app);
    return {};
  }

 private:
  void paint(pf::App& app) {
    std::vector<pf::DrawCommand> list = pf::build_draw_list(app.scene(), app.camera(), measure_);
    if (!canvas_.take_changed() && pf::same_drawings(list, shown_)) return;
    canvas_.draw(list);
    shown_ = std::move(list);
  }

  WebCanvas& canvas_;
  const pf::TextMeasure& measure_;
  const pf::Scene* scene_ = nullptr;
  int number_ = -1;
  std::vector<pf::DrawCommand> shown_;
};

// The page's own widths, each text's kept for the window to lay out the same
// lines (the window's fonts measure a little differently).
class RecordingMeasure : public pf::TextMeasure {
 public:
  explicit RecordingMeasure(const pf::TextMeasure& inner) : inner_(inner) {}
  float text_width(std::string_view utf8, float font_px) const override {
    std::string text(utf8);
    auto it = widths_.find(text);
    if (it == widths_.end()) it = widths_.emplace(text, inner_.text_width(utf8, kTableFontPx)).first;
    return it->second * font_px / kTableFontPx;
  }
  const TextWidths& widths() const { return widths_; }

 private:
  const pf::TextMeasure& inner_;
  mutable TextWidths widths_;
};

struct Replay {
  explicit Replay(float max_ratio) : canvas(max_ratio, measure) { canvas.prefetch_sprites(); }
  WebTextMeasure measure;
  WebCanvas canvas;
  RecordingMeasure layout{measure};
  CanvasPresenter presenter{canvas, layout};
  std::unique_ptr<Runner> runner;
  std::vector<ScriptLine> lines;
  size_t next = 0;
};

Replay* replay = nullptr;

const char* answer(const nlohmann::json& j) {
  static std::string out;
  out = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return out.c_str();
}

}  // namespace

void start_replay(float max_pixel_ratio) {
  replay = new Replay(max_pixel_ratio);  // lives as long as the page
  Runner::scene_installer() = install_game_scenes;
  pfw_replay_expose();
}

const char* replay_dump() {
  if (!replay || !replay->runner) return nullptr;
  return answer(replay->runner->snapshot());
}

namespace {

// The folder of the in-memory file system the scripts' files are written to.
constexpr const char* kReplayFolder = "/replay/";

// Writes {path: text} under kReplayFolder, for `include`; returns an error text, or empty.
std::string write_files(const nlohmann::json& files) {
  for (const auto& [rel, text] : files.items()) {
    if (!text.is_string() || rel.empty() || rel[0] == '/' || rel.find("..") != std::string::npos)
      return "the page takes files by relative path and text, not " + rel;
    std::filesystem::path path = std::filesystem::path(kReplayFolder) / rel;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path);
    out << text.get<std::string>();
    if (!out) return "cannot write " + path.string();
  }
  return {};
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* pawfuse_replay_begin(const char* args, const char* script,
                                                                 const char* files) {
  if (!replay) return answer({{"error", "the page was not opened with ?replay"}});
  std::vector<std::string> words, rest;
  std::istringstream split(args);
  for (std::string w; split >> w;) words.push_back(w);
  RunnerOptions opt;
  if (std::string e = parse_runner_options(words, opt, rest); !e.empty()) return answer({{"error", e}});
  if (!rest.empty()) return answer({{"error", "the page does not take " + rest.front()}});
  // The store is the runner's, in memory: a test's page keeps nothing.
  if (!opt.prefs_file.empty()) return answer({{"error", "the page keeps the store in memory: no --prefs"}});
  replay->canvas.fit();
  opt.width = replay->canvas.width();
  opt.height = replay->canvas.height();
  if (replay->runner) {
    replay->runner.reset();  // ended before its class-wide state goes back to zero
    reset_class_wide_state();
  }
  RunnerServices services;
  services.text = &replay->layout;  // texts wrap as the page draws them
  const nlohmann::json named = nlohmann::json::parse(files, nullptr, false);
  if (!named.is_object()) return answer({{"error", "files must be a JSON object"}});
  if (std::string e = write_files(named["files"].is_object() ? named["files"] : nlohmann::json::object());
      !e.empty())
    return answer({{"error", e}});
  replay->runner = std::make_unique<Runner>(opt, &replay->presenter, services);
  // `include` finds its files beside the script's own path.
  if (named.contains("script") && named["script"].is_string())
    replay->runner->set_script_path(kReplayFolder + named["script"].get<std::string>());
  std::istringstream in(script);
  replay->lines = parse_script(in);
  replay->next = 0;
  return answer({{"width", opt.width}, {"height", opt.height}, {"lines", replay->lines.size()}});
}

// Runs the script's commands up to and including the next `screenshot`
// (whose picture is then on the canvas), or to the end, or to the first that
// fails. Answers what `dump` printed meanwhile, the screenshot's name, and
// whether the script is done.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pawfuse_replay_step() {
  if (!replay || !replay->runner) return answer({{"error", "no script was begun"}});
  std::ostringstream out;
  nlohmann::json j = nlohmann::json::object();
  while (replay->next < replay->lines.size()) {
    const ScriptLine& l = replay->lines[replay->next++];
    if (std::string e = replay->runner->execute(l, out); !e.empty()) {
      j["error"] = script_failure(l, e);
      replay->next = replay->lines.size();
      break;
    }
    if (l.verb == "screenshot") {
      j["screenshot"] = unquote(l.args[0]);
      j["line"] = l.number;
      break;
    }
  }
  j["output"] = out.str();
  j["done"] = replay->next >= replay->lines.size();
  return answer(j);
}

// Every text measured so far and its width at kTableFontPx: a JSON object
// for the runner's --text-widths.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pawfuse_replay_widths() {
  if (!replay) return answer(nullptr);
  return answer(replay->layout.widths());
}
