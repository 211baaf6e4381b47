// pawfuse: plays the game in a window, or headless from a script.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/progress_cli.h"
#include "backends/headless/bot.h"
#include "backends/headless/runner.h"
#include "backends/sdl/play.h"
#include "backends/sdl/window.h"
#include "content/scenes.h"
#include "state/asset_dir.h"
#include "state/missing_art.h"

// PAWFUSE_VERSION, the project's version, comes from the build.

namespace {

void usage() {
  std::cerr << "usage: pawfuse [--headless] [--script FILE|-] [--scene N] [--seed N] [--frame-time S]\n"
               "               [--screen WxH] [--system-language NAME] [--prefs FILE]\n"
               "               [--ads ready|unready|unsupported] [--ad-result finished|skipped|failed]\n"
               "               [--ads-game-id ID] [--privacy-url URL] [--verbose] [--bot SEED]\n"
               "       pawfuse [--prefs STORE] --export FILE|-\n"
               "       pawfuse [--prefs STORE] --import FILE|-\n"
               "               [--text-widths FILE]\n"
               "       pawfuse --version\n";
}

}  // namespace

// Turns the command line into one of three runs: moving progress, a window, or a headless script.
// Bad use returns 2 before anything is played. `opt` is filled in layers, first the environment,
// then the options, then a script file's own options line, while `args` is kept whole because
// apply_script_options needs the command line again beside that line.
static int play(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  RunnerOptions opt;
  std::vector<std::string> rest;
  // getenv gives null for an unset variable, and a std::string must not be assigned from null, so
  // the field is only touched when there is a value.
  if (const char* id = std::getenv("PAWFUSE_ADS_GAME_ID")) opt.settings.ads_game_id = id;
  if (const char* url = std::getenv("PAWFUSE_PRIVACY_URL")) opt.settings.privacy_url = url;
  if (std::string e = parse_runner_options(args, opt, rest); !e.empty()) {
    std::cerr << "pawfuse: " << e << '\n';
    usage();
    return 2;
  }
  bool headless = false;
  std::string script;
  std::unique_ptr<Bot> bot;  // a random player between the script's frames
  // Moving progress out of the store or into it, instead of a game.
  std::string export_to, import_from;
  // `rest` holds what parse_runner_options left over. An option that takes a value steps `i` past
  // it; `--script` or `--bot` in last place has none, fails its bounds test and ends in the
  // unknown option branch.
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--headless") {
      headless = true;
    } else if (rest[i] == "--script" && i + 1 < rest.size()) {
      script = rest[++i];
    } else if (rest[i] == "--bot" && i + 1 < rest.size()) {
      const std::string& seed = rest[++i];
      char* end = nullptr;
      errno = 0;
      const unsigned long long n = std::strtoull(seed.c_str(), &end, 10);
      // strtoull by itself takes leading spaces and a sign, and would turn "-1" into
      // 18446744073709551615, so the first character must be a digit. "12x" is refused because
      // `end` stops at the x, and a number too large because errno is set, which is why it is
      // cleared before the call.
      if (seed.empty() || seed[0] < '0' || seed[0] > '9' || *end != '\0' || errno != 0) {
        std::cerr << "pawfuse: --bot takes a whole number, not " << seed << '\n';
        return 2;
      }
      bot = std::make_unique<Bot>(n);
    } else if (rest[i] == "--export" || rest[i] == "--import") {
      // An empty name is refused here because further down an empty `export_to` or `import_from`
      // means that the option was not given.
      if (i + 1 >= rest.size() || rest[i + 1].empty()) {
        std::cerr << "pawfuse: " << rest[i] << " takes a file (- for standard "
                  << (rest[i] == "--export" ? "output" : "input") << ")\n";
        return 2;
      }
      (rest[i] == "--export" ? export_to : import_from) = rest[i + 1];
      ++i;
    } else if (rest[i] == "--help" || rest[i] == "-h") {
      usage();
      return 0;
    } else if (rest[i] == "--version") {
      std::cout << "pawfuse " << PAWFUSE_VERSION << '\n';
      return 0;
    } else {
      std::cerr << "pawfuse: unknown option " << rest[i] << '\n';
      usage();
      return 2;
    }
  }
  // Moving progress returns from here before any game is set up, so options for playing, such as
  // `--headless` or `--script`, have no effect beside it.
  if (!export_to.empty() || !import_from.empty()) {
    if (!export_to.empty() && !import_from.empty()) {
      std::cerr << "pawfuse: --export and --import go one at a time\n";
      return 2;
    }
    const std::string store = opt.prefs_file.empty() ? sdl::default_prefs_file() : opt.prefs_file;
    if (store.empty()) {
      std::cerr << "pawfuse: no folder with a stored game was found; name the store with --prefs\n";
      return 2;
    }
    if (!export_to.empty()) return export_progress(store, export_to, std::cout, std::cerr);
    return import_progress(store, import_from, std::cin, std::cout, std::cerr);
  }
  // Set before the branches below, since both the window and the headless Runner play the scenes
  // it installs.
  Runner::scene_installer() = install_game_scenes;
  if (opt.echo_log) std::cerr << "pawfuse " << PAWFUSE_VERSION << ", assets in " << asset_dir() << '\n';
  if (!headless && bot) {
    std::cerr << "pawfuse: --bot plays headless only\n";
    return 2;
  }
  // A script file's "# args:" line counts in the window too.
  if (!headless && !script.empty() && script != "-" && script_problem(script).empty()) {
    // This stream serves only to read the options; run_window gets the path and not the stream.
    // Standard input is left out because lines read from it here could not be read again.
    std::ifstream head(script);
    if (std::string e = apply_script_options(head, args, opt); !e.empty()) {
      std::cerr << "pawfuse: " << e << '\n';
      return 2;
    }
  }
  if (!headless) return run_window(opt, script);
  if (script.empty()) {
    std::cerr << "pawfuse: --headless needs --script FILE (or - for standard input)\n";
    return 2;
  }
  if (std::string missing = missing_art_message(opt.system_language); !missing.empty()) {
    std::cerr << "pawfuse: " << missing << '\n';
    return 2;
  }
  // Read errors and the store's refusal come back as status 2 from run().
  if (std::string e = script_problem(script); !e.empty()) {
    std::cerr << "pawfuse: " << e << '\n';
    return 2;
  }
  // A script on standard input plays as it comes: the game holds its store
  // from the start and waits for the lines (a test may hand them over later).
  if (script == "-") {
    // The Runner takes its options before a line has been read, so here they come from the command
    // line and environment alone. `bot` is lent as a plain pointer and outlives the Runner, being
    // declared earlier in this function.
    Runner runner(opt, bot.get());
    return runner.run(std::cin, std::cout, std::cerr);
  }
  std::ifstream in(script);
  if (std::string e = apply_script_options(in, args, opt); !e.empty()) {
    std::cerr << "pawfuse: " << e << '\n';
    return 2;
  }
  // Reading the options may have run into the end of the file, and seekg does nothing on a stream
  // whose fail bit is set, so the state is cleared first. The run then starts again from the
  // script's first line.
  in.clear();
  in.seekg(0);
  Runner runner(opt, bot.get());
  runner.set_script_path(script);
  return runner.run(in, std::cout, std::cerr);
}

int main(int argc, char** argv) {
  return report_wiring_faults([&] { return play(argc, argv); }, std::cerr);
}
