// A script is typed by hand or cut from a player's report, so the runner must
// take any text: an error message for what it cannot do, never a crash. The
// input is played against the demo scene (or the scene its "# args:" line
// names) with the real game installed, so `restart` reaches the game too.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/runner.h"
#include "backends/headless/script.h"
#include "content/scenes.h"
#include "fuzz/fuzz_targets.h"
#include "state/class_wide.h"

namespace {

// Enough frames for timed routines, drags and scene loads to happen, few
// enough that one input stays in the milliseconds.
constexpr long long kFrameBudget = 1200;
// Game seconds shorter than this would make a `wait` cost millions of frames.
constexpr float kMinFrameTime = 1.0f / 1000;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "script: %s\n", what);
  std::abort();
}

// The same readings the runner makes, so a capped value is one it accepts.
bool read_count(const std::string& s, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0' && errno == 0;
}

bool read_seconds(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

std::vector<std::string> words_of(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

}  // namespace

void fuzz_script(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  const std::vector<ScriptLine> lines = parse_script(in);
  int last = 0;
  for (const ScriptLine& l : lines) {
    check(l.number > last, "line numbers do not increase");
    check(!l.verb.empty() && l.verb[0] != '#', "a comment or blank line became a command");
    last = l.number;
  }

  RunnerOptions opt;
  opt.scene = kDemoScene;
  if (text.rfind("# args:", 0) == 0) {
    std::vector<std::string> rest;
    (void)parse_runner_options(words_of(text.substr(7, text.find('\n') - 7)), opt, rest);
  }
  opt.prefs_file.clear();  // the store stays in memory: a fuzz input writes no files
  opt.echo_log = false;
  if (opt.frame_time < kMinFrameTime) opt.frame_time = kMinFrameTime;
  if (opt.width > 4096) opt.width = 4096;
  if (opt.height > 4096) opt.height = 4096;

  reset_class_wide_state();
  Runner::scene_installer() = install_game_scenes;
  std::ostream discard(nullptr);
  {
    Runner runner(opt);
    long long budget = kFrameBudget;
    for (ScriptLine l : lines) {
      // Unlike a script test, the input goes on after an error, so one bad
      // line does not hide the rest.
      long long n;
      double s;
      if (l.verb == "frames" && l.args.size() == 1 && read_count(l.args[0], n) && n > 0) {
        if (n > budget) l.args[0] = std::to_string(budget);
        budget -= std::min(n, budget);
      } else if (l.verb == "wait" && l.args.size() == 1 && read_seconds(l.args[0], s) && s > 0) {
        const double most = static_cast<double>(budget) * opt.frame_time;
        if (s > most) {
          s = most;
          l.args[0] = std::to_string(most);
        }
        budget -= std::min(budget, static_cast<long long>(s / opt.frame_time) + 1);
      } else if (l.verb == "drag" || l.verb == "hold" || l.verb == "release" || l.verb == "slide") {
        if (budget < 8) break;
        budget -= 8;
      } else if (l.verb == "restart") {
        if (budget < 10) break;
        budget -= 10;
      }
      (void)runner.execute(l, discard);
      if (budget <= 0) break;
    }
    (void)runner.dump();
  }
  reset_class_wide_state();
}

#ifdef PAWFUSE_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_script(data, size);
  return 0;
}
#endif
