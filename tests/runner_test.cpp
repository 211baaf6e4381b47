// The headless runner: the command line a bug report or a balancing run
// uses, the script verbs, what `dump` shows and how `expect` judges it.
// Exit statuses come from the real game binary; the rest plays a small test
// scene in-process.
#include "backends/headless/runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "economy/reclam_controller.h"
#include "economy/upgrades.h"
#include "main_screen/game.h"
#include "persistence/save_load.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "scenes/loading.h"
#include "scenes/music_controller.h"
#include "state/class_wide.h"

#ifndef PAWFUSE_BINARY
// When the build defines no path, the bare name is used, and `timeout` then looks it up on the
// PATH.
#define PAWFUSE_BINARY "pawfuse"
#endif

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the folder's real name over the six X's, so the template has to be a writable
    // string and not a literal.
    std::string tmpl = (fs::temp_directory_path() / "pawfuse_runner_XXXXXX").string();
    // If no folder can be made, path_ stays empty, and the destructor then has nothing to remove.
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    // The error_code form of remove_all reports a failure instead of throwing, which matters
    // because an exception leaving a destructor would end the whole test program.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// What one run left behind, whether it was a process or an in-process Runner. A status of -1 means
// there was no exit status to read: the shell could not be started, or it ended by a signal.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Reads the bytes unchanged, so two results can be compared to show that a file was not touched. A
// file that cannot be opened gives an empty string, not an error.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the game binary with `arguments` and `input` on its standard input;
// one that has not ended after 60 s is stopped (and fails).
Outcome run_command(const std::string& arguments, const std::string& input = "") {
  // The folder lives until this function returns, so the error file must be read into `o` before
  // then.
  TempDir dir;
  Outcome o;
  const fs::path script_file = dir.path() / "script.pfs", err_file = dir.path() / "stderr.txt";
  // The unnamed stream is closed at the end of this statement, so the script is fully on disk
  // before the shell opens it.
  std::ofstream(script_file) << input;
  // popen hands back one stream, the standard output, so the error output goes to a file and is
  // read after the process has ended. `arguments` goes into the shell line as it is and is split
  // there into words; callers put quotes around any path they pass.
  std::string cmd = std::string("timeout 60 '") + PAWFUSE_BINARY + "' " + arguments + " < '" +
                    script_file.string() + "' 2> '" + err_file.string() + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return o;
  char buf[4096];
  // The output is read to its end before pclose waits for the process; waiting first could leave
  // both stuck once the pipe is full.
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
  int st = ::pclose(p);
  // `timeout` itself exits with 124 when it has to stop the game, so a hang shows up as a wrong
  // status and not as a stuck test run.
  o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  o.err = read_all(err_file);
  return o;
}

// Runs the game binary headless with the script on its standard input.
Outcome run_binary(const std::string& options, const std::string& script) {
  return run_command("--headless " + options + " --script -", script);
}

// ---------------------------------------------------------------------------
// A small scene with the buttons a script meets: reachable, hidden, covered
// by a panel that blocks rays, behind a panel that lets rays through.

constexpr int kTestScene = 7;

// Makes presses visible to a script: each one is written into three texts, which `expect
// texts.NAME` can read. The pointers are filled in by build_test_scene and used without a check,
// so they must be set before the first press.
class PressCounter : public pf::Component {
 public:
  pf::Text* presses = nullptr;  // "Presses: N"
  pf::Text* last = nullptr;     // the button pressed last
  pf::Text* frames = nullptr;   // the frame of every press
  int count = 0;
  void pressed(const std::string& who) {
    ++count;
    presses->text = "Presses: " + std::to_string(count);
    last->text = who;
    // Frame numbers are joined by single spaces, so two presses landing in frame 4 read "4 4".
    // That is how a test tells two presses in one frame from presses in two frames.
    frames->text += (frames->text.empty() ? "" : " ") + std::to_string(app().frame_count());
  }
};

// Makes a plain image under `parent`. Among siblings the order of these calls matters, because an
// image made later lies over an earlier one and can catch its rays.
pf::Object& image(pf::Scene& s, pf::Object& parent, const std::string& name, pf::Vec2 at, pf::Vec2 size) {
  pf::Object& o = s.create(name, &parent);
  o.set_anchored_position(at);
  o.set_size(size);
  o.add<pf::Image>();
  return o;
}

// The text starts empty, and the object takes the name under which a script finds it in `texts`.
pf::Text& text(pf::Scene& s, pf::Object& parent, const std::string& name) {
  pf::Object& o = s.create(name, &parent);
  o.set_size({400, 80});
  return o.add<pf::Text>("", 40);
}

// Lays out one button for each situation the press cases need. Keep the order of creation: a panel
// has to come after the button it covers, or the button would be reachable and the failing cases
// would pass.
void build_test_scene(pf::Scene& s) {
  pf::Object& canvas = s.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  auto& counter = s.create("Counter").add<PressCounter>();
  counter.presses = &text(s, canvas, "Text_presses");
  counter.presses->text = "Presses: 0";
  counter.last = &text(s, canvas, "Text_last");
  counter.frames = &text(s, canvas, "Text_frames");

  // Makes a button that reports its object name, not its handler, so a test can tell which of two
  // buttons sharing a handler was pressed.
  auto button = [&](pf::Object& parent, const std::string& name, const std::string& handler, pf::Vec2 at) {
    pf::Object& b = image(s, parent, name, at, {300, 150});
    // The counter is captured by reference to the component itself, which belongs to the scene and
    // outlasts this function. The name is captured by copy because the parameter is gone once the
    // lambda returns.
    b.add<pf::Button>(handler, [&counter, name] { counter.pressed(name); });
    return &b;
  };
  button(canvas, "button_plain", "button_plain", {-300, 600});
  // The handler's name differs from the object's name here, so `press button_count` can succeed
  // only by looking up the handler.
  button(canvas, "Button_big", "button_count", {300, 600});
  button(canvas, "Hidden_button", "button_hidden", {-300, 300})->set_active(false);
  button(canvas, "Covered_button", "button_covered", {300, 300});
  // The panel has the same position as Covered_button and is larger both ways, 400 by 250 over 300
  // by 150, so no part of the button is left free.
  image(s, canvas, "Panel_block", {300, 300}, {400, 250});
  button(canvas, "Glass_button", "button_glass", {-300, 0});
  pf::Object& glass = s.create("Glass", &canvas);
  // The flag sits on the parent object and the image is its child, so this also tests that the
  // group's setting reaches down to the panel.
  glass.add<pf::CanvasGroup>().blocks_raycasts = false;
  image(s, glass, "Panel_glass", {-300, 0}, {400, 250});
  // Two buttons bound to one handler; the one later in drawing order is covered.
  button(canvas, "Twin_open", "button_twin", {300, -300});
  // This twin shares its position with Panel_twin, while Twin_open stays clear of it. `press
  // button_twin` must therefore skip a covered match and go on to one that can be reached.
  button(canvas, "Twin_closed", "button_twin", {300, 0});
  image(s, canvas, "Panel_twin", {300, 0}, {400, 250});
  // An image without a button: `press` must refuse it, while `tap` accepts it. It is the one
  // object with the tag cat01, so index 0 finds it and index 1 finds nothing.
  image(s, canvas, "Dog", {-300, -300}, {200, 200}).tag = "cat01";
}

// Plays scripts in-process on the test scene (and the game's scenes).
class RunnerTest : public ::testing::Test {
 protected:
  // The scene installer is shared by the whole process, so the current one is kept here and put
  // back in TearDown. The swap has to come before a Runner is made, because the runner is expected
  // to open the test scene.
  void SetUp() override {
    saved_ = Runner::scene_installer();
    Runner::scene_installer() = [](pf::App& app) { app.register_scene(kTestScene, build_test_scene); };
  }
  void TearDown() override {
    Runner::scene_installer() = saved_;
    // The game's class-wide fields outlive the Runner that changed them. Without this reset, money
    // or levels set by one test would leak into the next.
    reset_class_wide_state();
  }
  // The base for each in-process run. It names no store file, so a test that needs one sets
  // prefs_file on its own copy.
  static RunnerOptions options() {
    RunnerOptions o;
    o.scene = kTestScene;
    return o;
  }
  // Plays a script on a runner the caller keeps. A test can set values on it first, look at it
  // afterwards, or play a second script that goes on from where the first one ended.
  static Outcome play(Runner& r, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    Outcome o;
    o.status = r.run(in, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
  }
  // Starts from a fresh runner that ends with the call, so nothing in it carries over to the next
  // script.
  static Outcome play(const std::string& script) {
    Runner r(options());
    return play(r, script);
  }

 private:
  // The installer that was in place before the test, put back in TearDown.
  std::function<void(pf::App&)> saved_;
};

// One script and what it must lead to. The name becomes part of the test's name, so it has to be
// unique in its group and made of letters and digits.
struct ScriptCase {
  const char* name;
  std::string script;
  int status;
  std::string message;  // part of the error output; "" when it passes
};
// GoogleTest finds this function by the argument's type and prints the name; otherwise a failure
// would show the struct as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture's set-up and its play() with the parameter, so one test body serves the tables
// below.
class RunnerScriptTest : public RunnerTest, public ::testing::WithParamInterface<ScriptCase> {};

// A case with no message must leave the error output completely empty, so a warning fails it even
// when the status is 0. For the other cases it is enough that the message appears somewhere in the
// output.
TEST_P(RunnerScriptTest, PlaysTheScriptAndStopsAtTheFirstError) {
  const ScriptCase& c = GetParam();
  Outcome o = play(c.script);
  EXPECT_EQ(o.status, c.status) << o.err;
  if (c.message.empty())
    EXPECT_EQ(o.err, "");
  else
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
}

// `press` insists on a reachable button and fails the script otherwise, whereas `tap` just puts
// the pointer there: a tap on Covered_button passes and the count stays at 0. Input waits for the
// next frame, so two taps after `frames 3` both arrive in frame 4 and Text_frames reads "4 4".
INSTANTIATE_TEST_SUITE_P(
    Press, RunnerScriptTest,
    ::testing::Values(
        ScriptCase{"ByObjectName",
                   "press button_plain\nframes 1\nexpect texts.Text_presses == \"Presses: 1\"\n"
                   "expect texts.Text_last == \"button_plain\"\n",
                   0, ""},
        ScriptCase{"ByHandlerName",
                   "press button_count\nframes 1\nexpect texts.Text_last == \"Button_big\"\n", 0, ""},
        ScriptCase{"OnlyWithTheNextFrame",
                   "press button_plain\nexpect texts.Text_presses == \"Presses: 0\"\nframes 1\n"
                   "expect texts.Text_presses == \"Presses: 1\"\n",
                   0, ""},
        ScriptCase{"TwoTapsBeforeAFrameLandInThatFrame",
                   "frames 3\ntap button_plain\ntap button_plain\nframes 1\n"
                   "expect texts.Text_presses == \"Presses: 2\"\nexpect texts.Text_frames == \"4 4\"\n",
                   0, ""},
        ScriptCase{"ThroughAPanelThatLetsRaysThrough",
                   "press Glass_button\nframes 1\nexpect texts.Text_last == \"Glass_button\"\n", 0, ""},
        ScriptCase{"TheReachableOneOfTwoBoundButtons",
                   "press button_twin\nframes 1\nexpect texts.Text_last == \"Twin_open\"\n", 0, ""},
        ScriptCase{"AHiddenButtonFails", "frames 1\npress Hidden_button\n", 1,
                   "script line 2: press Hidden_button"},
        ScriptCase{"AHiddenButtonByHandlerFails", "press button_hidden\n", 1, "script line 1"},
        ScriptCase{"ACoveredButtonFails", "press Covered_button\n", 1, "the ray finds Panel_block"},
        ScriptCase{"ACoveredButtonByHandlerFails", "press button_covered\n", 1,
                   "no button bound to button_covered can be reached"},
        ScriptCase{"SomethingThatIsNoButtonFails", "press Dog\n", 1, "Dog is not a button"},
        ScriptCase{"ATapGoesWhereThePointerGoes",
                   "tap Covered_button\nframes 1\nexpect texts.Text_presses == \"Presses: 0\"\n", 0, ""},
        ScriptCase{"AFailedPressDeliversNothing", "press Covered_button\n", 1,
                   "Covered_button cannot be reached"}),
    [](const auto& info) { return info.param.name; });

// `slide SEL DX DY` and `id:N` selectors.
INSTANTIATE_TEST_SUITE_P(
    Slide, RunnerScriptTest,
    ::testing::Values(
        ScriptCase{"ASlidTapOnAButtonPressesIt",
                   "slide button_plain 3 -2\nframes 1\nexpect texts.Text_presses == \"Presses: 1\"\n", 0, ""},
        ScriptCase{"LiftedFarFromTheButtonPressesNothing",
                   "slide button_plain 0 -2000\nframes 1\nexpect texts.Text_presses == \"Presses: 0\"\n", 0,
                   ""},
        ScriptCase{"SlideTakesThreeWords", "slide button_plain 3\n", 1, "slide takes SEL DX DY"},
        ScriptCase{"SlideTakesNumbers", "slide button_plain three 0\n", 1, "DX DY in screen pixels"},
        ScriptCase{"AnIdIsANumberFromOne", "tap id:0\n", 1, "id:N takes an object id from 1"},
        ScriptCase{"AnIdIsDigits", "press id:x1\n", 1, "id:N takes an object id from 1"},
        ScriptCase{"AnIdOfNoObject", "slide id:4000000000 1 1\n", 1, "no object with id 4000000000"}),
    [](const auto& info) { return info.param.name; });

// `expect` after ten frames of the test scene; every failing line is line 2.
INSTANTIATE_TEST_SUITE_P(
    Expect, RunnerScriptTest,
    ::testing::Values(
        ScriptCase{"FrameEquals", "frames 10\nexpect frame == 10\n", 0, ""},
        ScriptCase{"FrameDiffers", "frames 10\nexpect frame != 10\n", 1,
                   "script line 2: expect frame != 10: expected frame != 10, found 10"},
        ScriptCase{"Greater", "frames 10\nexpect frame > 9\n", 0, ""},
        ScriptCase{"NotLess", "frames 10\nexpect frame < 10\n", 1, "script line 2"},
        ScriptCase{"AtMost", "frames 10\nexpect frame <= 10\n", 0, ""},
        ScriptCase{"AtLeast", "frames 10\nexpect frame >= 11\n", 1, "found 10"},
        ScriptCase{"TimeAs32BitFloat", "frames 10\nexpect time == 0.16666667\n", 0, ""},
        ScriptCase{"TheScene", "frames 10\nexpect scene == 7\n", 0, ""},
        ScriptCase{"AText", "frames 10\nexpect texts.Text_presses == \"Presses: 0\"\n", 0, ""},
        ScriptCase{"ATextDiffers", "frames 10\nexpect texts.Text_presses != \"Presses: 0\"\n", 1,
                   "script line 2"},
        ScriptCase{"Activity", "frames 10\nexpect active.Hidden_button == false\n", 0, ""},
        ScriptCase{"AnAbsentKeyIsNull", "frames 10\nexpect prefs.Era == null\n", 0, ""},
        ScriptCase{"NullIsNoNumber", "frames 10\nexpect prefs.Era == 0\n", 1, "found null"},
        ScriptCase{"AClassWideValue", "frames 10\nexpect game.money == 0\n", 0, ""},
        ScriptCase{"TheVolume", "frames 10\nexpect volume == 1\n", 0, ""},
        ScriptCase{"NoMusic", "frames 10\nexpect music == null\n", 0, ""},
        ScriptCase{"ALengthOfAList", "frames 10\nexpect sounds.length == 0\n", 0, ""},
        ScriptCase{"OrderNeedsNumbers", "frames 10\nexpect frame < \"ten\"\n", 1,
                   "both sides must be numbers"},
        ScriptCase{"AnUnknownComparison", "frames 10\nexpect frame ~ 10\n", 1, "unknown comparison"},
        ScriptCase{"AnUnreadableValue", "frames 10\nexpect frame == ten\n", 1, "cannot read the value ten"},
        ScriptCase{"TheFirstErrorStopsTheScript", "frames 10\nexpect frame == 1\nexpect frame == 2\n", 1,
                   "script line 2"}),
    [](const auto& info) { return info.param.name; });

// `pref` writes straight into the store; `expect` reads numbers as 32-bit floats.
INSTANTIATE_TEST_SUITE_P(
    Pref, RunnerScriptTest,
    ::testing::Values(
        ScriptCase{"AnInt", "pref Era int 1\nexpect prefs.Era == 1\n", 0, ""},
        ScriptCase{"AnIntReadAsAFloat", "pref Era int 1\nexpect prefs.Era == 1.00000001\n", 0, ""},
        ScriptCase{"AnIntIsNoText", "pref Era int 2\nexpect prefs.Era == \"2\"\n", 1, "found 2"},
        ScriptCase{
            "AFloatAsTheGameStoresIt",
            "pref price_money_buy_cat_1 float 864.00006\nexpect prefs.price_money_buy_cat_1 == 864.00006\n",
            0, ""},
        ScriptCase{
            "AFloatOneStepAway",
            "pref price_money_buy_cat_1 float 864.00006\nexpect prefs.price_money_buy_cat_1 == 864.0001\n", 1,
            "found 864.00006"},
        ScriptCase{"AFloatIsNotItsRoundNumber", "pref p float 864.00006\nexpect prefs.p == 864\n", 1,
                   "line 2"},
        ScriptCase{"AFloatAboveItsRoundNumber", "pref p float 864.00006\nexpect prefs.p > 864\n", 0, ""},
        ScriptCase{"AFloatNotAboveItself", "pref p float 864.00006\nexpect prefs.p > 864.00006\n", 1,
                   "line 2"},
        ScriptCase{"AQuotedText", "pref name text \"Dog Walker\"\nexpect prefs.name == \"Dog Walker\"\n", 0,
                   ""},
        ScriptCase{"TheRestOfTheLineIsTheText",
                   "pref note text Hello there\nexpect prefs.note == \"Hello there\"\n", 0, ""},
        ScriptCase{"Deleted", "pref Era int 2\npref-delete Era\nexpect prefs.Era == null\n", 0, ""},
        ScriptCase{"TooBigForAnInt", "pref Era int 99999999999\n", 1, "32-bit whole number"},
        ScriptCase{"AnUnknownType", "pref Era blob 3\n", 1, "int, float or text"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Errors, RunnerScriptTest,
    ::testing::Values(ScriptCase{"AnUnknownCommand", "frames 1\n\n# a comment\nhop Dog\n", 1,
                                 "script line 4: hop Dog: unknown command hop"},
                      ScriptCase{"AnUnknownName", "tap Nobody\n", 1, "no object named Nobody"},
                      ScriptCase{"AnUnknownTag", "tap tag:cat07\n", 1, "no active object with tag cat07"},
                      ScriptCase{"ATagIndexTooFar", "tap tag:cat01#1\n", 1, "at index 1"},
                      ScriptCase{"AKnownTag", "tap tag:cat01#0\nframes 1\n", 0, ""},
                      ScriptCase{"AnUnreadablePoint", "drag Dog @x,y\n", 1, "@X,Y"},
                      ScriptCase{"AMissingCount", "frames\n", 1, "frames takes a number"}),
    [](const auto& info) { return info.param.name; });

// A bad line is quoted back with its control bytes and escape sequences
// made visible: a hostile script cannot clear the tester's terminal, move
// its cursor or recolour it, nor hide what the line held.
TEST_F(RunnerTest, ABadLineIsQuotedWithItsControlBytesMadeVisible) {
  // `shown` is text the error output must contain. Its doubled backslashes stand for one real
  // backslash, so \\x1b is the four visible characters the tester reads.
  struct Case {
    std::string script, shown;
  };
  // Some literals are split in two because a \x escape takes in every hex digit that follows:
  // "\x08Cat" would swallow the C, and "\x9b2J" the 2. The control character U+009B appears both
  // as its UTF-8 pair c2 9b and as a lone byte 9b, since a terminal may obey either.
  const Case cases[] = {
      {"hop \x1b[2J\x1b[31mDog\x07\n", "script line 1: hop \\x1b[2J\\x1b[31mDog\\x07: unknown command hop"},
      {"\x1b]0;owned\x07 x\n", "script line 1: \\x1b]0;owned\\x07 x: unknown command \\x1b]0;owned\\x07"},
      {"tap Dog\x08\x08\x08"
       "Cat\n",
       "tap Dog\\x08\\x08\\x08Cat: no object named Dog\\x08\\x08\\x08Cat"},
      {"tap \xc2\x9b"
       "31mDog\x7f\n",
       "tap \\xc2\\x9b31mDog\\x7f"},
      {"tap \x9b"
       "2J\xff\n",
       "tap \\x9b2J\\xff"},
      {"tap \x01\x1f\x0e\n", "tap \\x01\\x1f\\x0e: no object named"},
      // Words in another script stay as they are.
      {"tap Собака\n", "tap Собака: no object named Собака"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Outcome o = play(c.script);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find(c.shown), std::string::npos) << o.err;
    // This one has to stop the test, because calling back() on an empty string is undefined.
    ASSERT_FALSE(o.err.empty());
    EXPECT_EQ(o.err.back(), '\n');
    // The loop leaves out the last byte, which is the newline checked above. Any other newline
    // counts as a raw control byte, so the message must stay on one line.
    for (std::size_t i = 0; i + 1 < o.err.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(o.err[i]);
      // Bytes from 0x80 up are let through here because words in other scripts are made of them;
      // the next check and the one after the loop deal with the controls in that range.
      EXPECT_TRUE(b >= 0x20 && b != 0x7f) << "raw byte " << int(b) << " at " << i;
      // In UTF-8, c2 followed by 80 to 9f is a control character, while c2 followed by a0 or more
      // is printable. The bound on i keeps the byte looked at from being the closing newline.
      if (b == 0xc2 && i + 2 < o.err.size()) {
        EXPECT_GT(static_cast<unsigned char>(o.err[i + 1]), 0x9f) << "a raw C1 control at " << i;
      }
    }
    // This looks at single bytes, not characters. A new case must avoid letters whose encoding
    // holds 9b, such as the Cyrillic Л (d0 9b), which would fail here although they are harmless.
    EXPECT_EQ(o.err.find('\x9b'), std::string::npos);
  }
}

TEST_F(RunnerTest, ExpectReadsAFloatTheGameStoredAsThe32BitValue) {
  Runner r(options());
  // Set through the app's own store and not by the `pref` verb, so the value takes the game's
  // path. Near 864 neighbouring 32-bit floats lie about 0.000061 apart, so 864.00006 rounds to the
  // first one above 864: equal to the same text in the script, yet different from 864.
  r.app().prefs().set_float("price_money_buy_cat_1", 864.00006f);
  Outcome o =
      play(r, "expect prefs.price_money_buy_cat_1 == 864.00006\nexpect prefs.price_money_buy_cat_1 != 864\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

// ---------------------------------------------------------------------------
// restart

struct StoreCase {
  const char* name;
  // Whether the store is a JSON file or is kept in memory; a restart has to keep the player's
  // values in both.
  bool in_a_file;
};
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class RestartTest : public RunnerTest, public ::testing::WithParamInterface<StoreCase> {};

// Fills the class-wide fields, restarts by script, and checks that those fields are zero while the
// stored values and the runner's own settings remain.
TEST_P(RestartTest, ZeroesClassWideFieldsAndKeepsTheStore) {
  TempDir dir;
  RunnerOptions opt = options();
  // The folder `player` does not exist yet, so the file can appear only if the store makes its
  // folder too.
  if (GetParam().in_a_file) opt.prefs_file = (dir.path() / "player" / "prefs.json").string();
  // Held by pointer so the test can end this runner before it opens a second one on the same file;
  // two at once would be refused.
  auto runner = std::make_unique<Runner>(opt);
  Runner& r = *runner;
  // The values are set after the runner is made and before the script starts. Its first `expect`
  // sees money still at 500 after five frames, so the zeros found later come from the restart and
  // not from the start of the scene.
  Game::money = 500;
  Game::diamond = 3;
  Game::Era = 2;
  Game::opened_cats = 6;
  Game::ratio_phone = Game::open_new_cat = Game::max_cats_onscene = true;
  Game::pause_start_game = Game::spawn_first_cat = true;
  Upgrades::upgrade_time_spawn_lvl = Upgrades::upgrade_lvl_new_creatures = Upgrades::upgrade_lucky_lvl = 4;
  Save_load::save_data_bool = reclam_controller::reclam_video_on = true;
  music_controller::intro_music_play = music_controller::gameplay_music_play = loading::ratio_phone = true;

  // After `restart` the scene is 0 although the options asked for scene 7, and the frame count and
  // clock begin again: three more frames give frame 3, not 8. Era shows the difference being
  // tested, with the class-wide field back at 0 and the stored value still 2.
  Outcome o = play(r,
                   "frames 5\n"
                   "expect game.money == 500\n"
                   "pref Era int 2\n"
                   "pref name text \"Rex\"\n"
                   "set-ads unready\n"
                   "restart\n"
                   "expect frame == 0\n"
                   "expect time == 0\n"
                   "expect scene == 0\n"
                   "expect game.money == 0\n"
                   "expect game.diamond == 0\n"
                   "expect game.Era == 0\n"
                   "expect game.opened_cats == 0\n"
                   "expect game.open_new_cat == false\n"
                   "expect upgrades.upgrade_lucky_lvl == 0\n"
                   "expect prefs.Era == 2\n"
                   "expect prefs.name == \"Rex\"\n"
                   "frames 3\n"
                   "expect frame == 3\n");
  EXPECT_EQ(o.status, 0) << o.err;
  // These are the fields the script left out, read here directly from the classes.
  EXPECT_FALSE(Game::ratio_phone || Game::max_cats_onscene || Game::pause_start_game ||
               Game::spawn_first_cat);
  EXPECT_EQ(Upgrades::upgrade_time_spawn_lvl + Upgrades::upgrade_lvl_new_creatures, 0);
  EXPECT_FALSE(Save_load::save_data_bool || reclam_controller::reclam_video_on);
  EXPECT_FALSE(music_controller::intro_music_play || music_controller::gameplay_music_play ||
               loading::ratio_phone);
  EXPECT_EQ(r.ads().availability, pf::AdAvailability::Unready) << "runner settings survive a restart";

  if (GetParam().in_a_file) {
    EXPECT_TRUE(fs::exists(opt.prefs_file));
    // A new process on the same file, once this one has ended, finds the
    // player's values.
    runner.reset();
    Runner again(opt);
    Outcome o2 = play(again, "expect prefs.Era == 2\nexpect prefs.name == \"Rex\"\n");
    EXPECT_EQ(o2.status, 0) << o2.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Runner, RestartTest,
                         ::testing::Values(StoreCase{"InMemory", false}, StoreCase{"InAFile", true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RunnerTest, WhatTheStoreFileReportsAfterStartReachesTheLog) {
  TempDir dir;
  RunnerOptions opt = options();
  opt.prefs_file = (dir.path() / "prefs.json").string();
  Runner r(opt);
  // JSON cannot hold NaN, so the store says it skipped the value when it saves.
  Outcome o = play(r,
                   "pref price_money_buy_cat_1 float nan\n"
                   "frames 1\n"
                   "expect log contains \"not saving float value\"\n"
                   "dump\n"
                   "restart\n"
                   "pref Era float inf\n"
                   "expect log contains \"not saving float value\"\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

// ---------------------------------------------------------------------------
// The game binary

// Runs the binary with `frames 10` and `dump`, and checks the dump has every
// part a script or a bug report reads.
nlohmann::json dump_after_ten_frames(const std::string& options) {
  Outcome o = run_binary(options, "frames 10\ndump\n");
  EXPECT_EQ(o.status, 0) << o.err;
  // A single newline in the whole standard output means the dump is one line and nothing else was
  // printed there, so a tool can read the output as JSON straight away.
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << o.out;
  // The last argument turns exceptions off: unreadable output gives a discarded value, which is
  // reported as a test failure along with the text.
  nlohmann::json j = nlohmann::json::parse(o.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << o.out;
  // Looking up a key in a discarded value would throw. The callers test for it again because an
  // EXPECT that fails in here does not stop them.
  if (j.is_discarded()) return j;

  EXPECT_EQ(j["frame"], 10);
  // Ten steps of a sixtieth of a second make about 0.166667; the tolerance allows for the rounding
  // of the game's clock.
  EXPECT_NEAR(j["time"].get<double>(), 10.0 / 60.0, 1e-6);
  EXPECT_TRUE(j["scene"].is_number_integer());
  // Only the presence of the keys is checked, because this helper is used for different scenes;
  // the values are up to the callers.
  for (const char* k : {"money", "diamond", "Era", "opened_cats", "open_new_cat", "max_cats_onscene",
                        "pause_start_game", "spawn_first_cat", "ratio_phone"})
    EXPECT_TRUE(j["game"].contains(k)) << "game." << k;
  for (const char* k :
       {"upgrade_time_spawn_lvl", "upgrade_lvl_new_creatures", "upgrade_money_lvl", "upgrade_lucky_lvl"})
    EXPECT_TRUE(j["upgrades"].contains(k)) << "upgrades." << k;
  // Builds the tags cat01 to cat15, with a zero in front of single digits. A tag missing from the
  // dump reads as null, so it fails the check for a whole number instead of throwing.
  for (int k = 1; k <= 15; ++k) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "cat%02d", k);
    EXPECT_TRUE(j["field"][tag].is_number_integer()) << tag;
  }
  EXPECT_TRUE(j["field"]["egg_tag"].is_number_integer());
  EXPECT_TRUE(j["field"]["children"].is_number_integer());
  for (const char* k : {"active", "texts", "prefs"}) EXPECT_TRUE(j[k].is_object()) << k;
  EXPECT_TRUE(j["volume"].is_number());
  // Null means that no music is playing.
  EXPECT_TRUE(j["music"].is_null() || j["music"].is_string());
  EXPECT_TRUE(j["sounds"].is_array());
  EXPECT_TRUE(j["log"].is_array());
  return j;
}

TEST(RunnerBinaryTest, DumpPrintsOneLineOfJsonWithWhatThePlayerSees) {
  // Ten frames are a sixth of a second, so the scene's clock has not yet reached its first second
  // and must still read 0. The run names no store, which is why `prefs` is expected to be empty.
  nlohmann::json j = dump_after_ten_frames("--scene 100 --seed 3");
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["scene"], 100);
  EXPECT_EQ(j["field"]["cat01"], 0);
  EXPECT_EQ(j["active"]["Dog_1"], true);
  EXPECT_EQ(j["active"]["button_demo_press"], true);
  EXPECT_EQ(j["texts"]["Text_clock"], "Seconds: 0");
  EXPECT_EQ(j["texts"]["Text_demo_button"], "Press me / Нажми");
  EXPECT_EQ(j["prefs"], nlohmann::json::object()) << "a fresh store";
  EXPECT_EQ(j["volume"], 1.0);
  EXPECT_TRUE(j["music"].is_null());
  EXPECT_EQ(j["sounds"], nlohmann::json::array());
}

TEST(RunnerBinaryTest, DumpHasTheSameShapeFromTheFirstScene) {
  // With no options at all the game starts in scene 0, and the helper's checks must hold there
  // too.
  nlohmann::json j = dump_after_ten_frames("");
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["scene"], 0);
}

// A script, or a whole command line, given to the real binary. `command` comes last so that most
// cases can leave it out; a case that sets its own must include `--script -` if the script is to
// be read.
struct ExitCase {
  const char* name;
  std::string script;
  int status;
  std::string message;
  std::string command = "--headless --scene 100 --script -";  // the script comes on standard input
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class RunnerExitTest : public ::testing::TestWithParam<ExitCase> {};

// As with the in-process scripts, a case with no message requires silence on the error output,
// here from the whole process.
TEST_P(RunnerExitTest, ExitStatusAndTheLineNamed) {
  const ExitCase& c = GetParam();
  Outcome o = run_command(c.command, c.script);
  EXPECT_EQ(o.status, c.status) << o.err;
  if (c.message.empty())
    EXPECT_EQ(o.err, "");
  else
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
}

// One finger can be down at a time: a second `hold` and a `release` with nothing held both fail.
// The selector of `release` says where the finger goes up, so holding Dog_1 and releasing at Dog_2
// is valid. `away` is accepted after `quit`, but not with negative seconds.
INSTANTIATE_TEST_SUITE_P(
    Binary, RunnerExitTest,
    ::testing::Values(
        ExitCase{"AllHold", "frames 2\nexpect frame == 2\npress button_demo_press\nframes 1\n", 0, ""},
        ExitCase{"AFailedExpect", "frames 2\n# the clock has not ticked yet\nexpect frame == 3\nframes 1\n",
                 1, "script line 3: expect frame == 3: expected frame == 3, found 2"},
        ExitCase{"AnUnknownCommand", "frames 1\nfly Dog_1\n", 1,
                 "script line 2: fly Dog_1: unknown command fly"},
        ExitCase{"AnUnknownSelector", "tap Dog_9\n", 1, "script line 1: tap Dog_9: no object named Dog_9"},
        ExitCase{"AnUnknownDragTarget", "frames 1\ndrag Dog_1 Basket\n", 1, "script line 2"},
        ExitCase{"PressOfSomethingElse", "press Text_demo\n", 1, "Text_demo is not a button"},
        ExitCase{"AwayBackwards", "quit\naway -60\n", 1, "script line 2: away -60: away takes seconds"},
        ExitCase{"AReleaseWithNothingHeld", "frames 1\nrelease Dog_1\n", 1,
                 "script line 2: release Dog_1: no finger is held down"},
        ExitCase{"TwoHolds", "frames 1\nhold Dog_1\nhold Dog_2\n", 1,
                 "script line 3: hold Dog_2: a finger is already held down"},
        ExitCase{"AHoldAndItsRelease", "frames 1\nhold Dog_1\nrelease Dog_2\nquit\naway 60\n", 0, ""}),
    [](const auto& info) { return info.param.name; });

// Numbers the runner cannot honour stop it with a clear message rather than
// running something else: 1 for a script line, 2 for the command line.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RunnerExitTest,
    ::testing::Values(ExitCase{"FramesBeyond32Bits", "frames 2147483648\n", 1,
                               "frames 2147483648: frames takes a number of frames from 0 to 100000000"},
                      ExitCase{"FramesThatWouldWrapToOne", "frames 4294967297\n", 1, "from 0 to 100000000"},
                      ExitCase{"NegativeFrames", "frames -1\n", 1, "frames takes a number of frames"},
                      ExitCase{"FramesWithJunk", "frames 10x\n", 1, "frames takes a number of frames"},
                      ExitCase{"AWaitThatNeverEnds", "wait 1e9\n", 1,
                               "wait takes seconds from 0 to 1.66667e+06"},
                      ExitCase{"AWaitOfNoNumber", "wait nan\n", 1, "wait takes seconds"},
                      ExitCase{"APointWithJunk", "tap @1,2junk\n", 1, "a point is written @X,Y"},
                      ExitCase{"APointFarAway", "tap @1e30,0\n", 1, "a point is written @X,Y"},
                      ExitCase{"TheMostFramesAWaitMayRun", "wait 2\nexpect frame == 120\n", 0, ""}),
    [](const auto& info) { return info.param.name; });

// The command line's numbers and files; the script runs two frames.
const std::string kTwoFrames = "frames 2\nexpect frame == 2\n";

// An option out of range ends the run with status 2 and a message giving the accepted range.
// 4294967299 is 2^32 + 3, which would turn into scene 3 if it were cut to 32 bits. The largest
// seed is 2^64 - 1, and a negative seed is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Options, RunnerExitTest,
    ::testing::Values(
        ExitCase{"ASceneBeyond32Bits", kTwoFrames, 2,
                 "--scene takes a scene number from 0 to 2147483647, not 4294967299",
                 "--headless --scene 4294967299 --script -"},
        ExitCase{"ANegativeScene", kTwoFrames, 2, "--scene takes a scene number",
                 "--headless --scene -1 --script -"},
        ExitCase{"AFrameTimeTooShortToEnd", kTwoFrames, 2,
                 "--frame-time takes seconds from 0.0001 to 10, not 1e-30",
                 "--headless --frame-time 1e-30 --script -"},
        ExitCase{"AScreenWithJunk", kTwoFrames, 2,
                 "--screen takes WIDTHxHEIGHT in pixels, each from 1 to 16384, not 100x100junk",
                 "--headless --screen 100x100junk --script -"},
        ExitCase{"AScreenWithoutAHeight", kTwoFrames, 2, "--screen takes",
                 "--headless --screen 100x --script -"},
        ExitCase{"ASeedWithJunk", kTwoFrames, 2, "--seed takes a whole number",
                 "--headless --seed 7x --script -"},
        ExitCase{"ABotSeedWithJunk", kTwoFrames, 2, "--bot takes a whole number",
                 "--headless --bot 7x --script -"},
        ExitCase{"AScriptThatIsAFolder", kTwoFrames, 2, "the script / is a folder", "--headless --script /"},
        ExitCase{"AScriptThatIsNotThere", kTwoFrames, 2, "cannot read the script",
                 "--headless --script /no/such/script.pfs"},
        ExitCase{"TheLargestSeed", kTwoFrames, 0, "", "--headless --seed 18446744073709551615 --script -"},
        ExitCase{"ANegativeSeedAsBefore", kTwoFrames, 0, "", "--headless --seed -3 --script -"},
        ExitCase{"TheShortestFrame", kTwoFrames, 0, "", "--headless --frame-time 0.0001 --script -"}),
    [](const auto& info) { return info.param.name; });

// A script file's first line gives options as ctest gives them, so a script
// plays the same run by hand; the command line wins over it.
TEST(RunnerBinaryTest, AScriptFilesArgsLineGivesItsOptions) {
  TempDir dir;
  // Two frames of 0.5 s make a time of 1, so `expect time == 1` shows the frame time was taken
  // from the # args line. In the second case the command line replaces the scene alone and the
  // frame time still comes from the script: options are merged one by one. `--bot` works on the
  // command line but is refused here.
  struct Case {
    const char* what;
    std::string script;
    std::string options;
    int status;
    std::string message;
  } cases[] = {
      {"taken by hand",
       "# args: --scene 100 --seed 7 --frame-time 0.5\nframes 2\nexpect scene == 100\nexpect time == 1\n", "",
       0, ""},
      {"the command line wins",
       "# args: --scene 3 --frame-time 0.5\nframes 2\nexpect scene == 100\nexpect time == 1\n", "--scene 100",
       0, ""},
      {"quoted words", "# args: --scene 100 --system-language \"Russian\"\nframes 1\n", "", 0, ""},
      {"only the first line", "frames 1\n# args: --scene 3\nexpect scene == 100\n", "--scene 100", 0, ""},
      {"a bad option", "# args: --seed 7x\nframes 1\n", "", 2,
       "the script's # args line: --seed takes a whole number"},
      {"no runner option", "# args: --scene 100 --bot 3\nframes 1\n", "", 2,
       "the script's # args line gives --bot, which is no runner option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path script = dir.path() / "story.pfs";
    // Each case overwrites the same file, and the stream is closed at the end of the statement,
    // before the game reads it.
    std::ofstream(script) << c.script;
    Outcome o = run_command("--headless " + c.options + " --script '" + script.string() + "'");
    EXPECT_EQ(o.status, c.status) << o.err;
    // An empty message here means the error output is not looked at; the status alone decides.
    if (!c.message.empty()) {
      EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
  }
}

// Shared steps: `include FILE` plays another script's lines in place, found
// beside the script that names it; a failure names both lines.
TEST(RunnerBinaryTest, IncludePlaysSharedStepsInPlace) {
  TempDir dir;
  fs::create_directories(dir.path() / "steps" / "deeper");
  // The inner include is written relative to `steps`, where setup.pfs lies, and not to the folder
  // of the script that started the run. Its 2 frames and the 3 from more.pfs give the 5 that the
  // nested case expects.
  std::ofstream(dir.path() / "steps" / "setup.pfs") << "# two frames, then deeper steps\nframes 2\n"
                                                       "include deeper/more.pfs\n";
  std::ofstream(dir.path() / "steps" / "deeper" / "more.pfs") << "frames 3\n";
  std::ofstream(dir.path() / "steps" / "broken.pfs") << "frames 1\nexpect frame == 99\n";
  // Includes itself without end; the limit on nesting turns that into an error instead of a run
  // that does not finish.
  std::ofstream(dir.path() / "steps" / "loop.pfs") << "include loop.pfs\n";
  struct Case {
    const char* what;
    std::string script;
    int status;
    std::string message;
  } cases[] = {
      {"nested", "# args: --scene 100\ninclude steps/setup.pfs\nexpect frame == 5\n", 0, ""},
      {"failing", "# args: --scene 100\ninclude steps/broken.pfs\n", 1,
       "script line 2: include steps/broken.pfs: " + (dir.path() / "steps" / "broken.pfs").string() +
           " line 2: expect frame == 99: expected frame == 99, found 1"},
      {"absent", "# args: --scene 100\ninclude steps/none.pfs\n", 1, "cannot read the script"},
      {"itself", "# args: --scene 100\ninclude steps/loop.pfs\n", 1, "includes nest deeper than 16 files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path script = dir.path() / "story.pfs";
    std::ofstream(script) << c.script;
    Outcome o = run_command("--headless --script '" + script.string() + "'");
    EXPECT_EQ(o.status, c.status) << o.err;
    if (!c.message.empty()) {
      EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
  }
}

// A store path that is no file is refused with status 2, and nothing there
// is moved, opened or made; a pipe does not hold the game.
TEST(RunnerBinaryTest, AStorePathThatIsNoFileIsRefused) {
  TempDir dir;
  const fs::path folder = dir.path() / "saves", pipe = dir.path() / "pipe";
  fs::create_directory(folder);
  std::ofstream(folder / "notes.txt") << "the player's own file";
  // Nothing ever writes to this pipe, so a plain open for reading would block. The run would then
  // be cut off by `timeout` and give a status other than 2.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    // The words that end the message, saying what was found at the path.
    std::string what;
  } cases[] = {{folder, "a folder"}, {pipe, "a named pipe"}, {"/dev/null", "a device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    Outcome o = run_binary("--scene 100 --prefs '" + c.path.string() + "'", "pref Era int 1\nframes 5\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("cannot keep the game in " + c.path.string() + ": it is " + c.what),
              std::string::npos)
        << o.err;
    // No lock file may be left beside a refused path, so the refusal has to come before the store
    // is locked.
    EXPECT_FALSE(fs::exists(c.path.string() + ".lock"));
  }
  // The folder still holds its one file, unchanged, and the folder above still holds exactly
  // `saves` and `pipe`. A lock, a renamed copy or a new store would raise one of the counts.
  EXPECT_EQ(read_all(folder / "notes.txt"), "the player's own file");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  // The name alone would not prove enough: the pipe could have been replaced by an ordinary file.
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// One game a store: a second one on the same file says the game is already
// running and ends with status 2 having written nothing; the first goes on
// saving, and once it has ended the store opens again.
TEST_F(RunnerTest, ASecondGameOnTheSameStoreIsRefused) {
  TempDir dir;
  RunnerOptions opt = options();
  opt.prefs_file = (dir.path() / "prefs.json").string();
  // The first game runs inside the test process and the second as a process of its own, so the
  // refusal has to work between processes. The pointer lets the test end the first game at a
  // chosen moment.
  auto first = std::make_unique<Runner>(opt);
  ASSERT_EQ(play(*first, "pref save_diamond float 7\nframes 3\n").status, 0);
  // Taken while the first game is still open; comparing with it later shows that the refused game,
  // which tried to set the diamonds to 0, wrote nothing.
  const std::string saved = read_all(opt.prefs_file);

  Outcome second =
      run_binary("--scene 100 --prefs '" + opt.prefs_file + "'", "pref save_diamond float 0\nframes 3\n");
  EXPECT_EQ(second.status, 2);
  EXPECT_NE(second.err.find("Pawfuse is already running on " + opt.prefs_file), std::string::npos)
      << second.err;
  EXPECT_EQ(read_all(opt.prefs_file), saved);

  // The first game continues after the refusal, saves another value and restarts. It must still
  // find 7, so the second game's attempt did not disturb it.
  Outcome first_goes_on =
      play(*first, "pref save_money float 5\nframes 3\nrestart\nexpect prefs.save_diamond == 7\n");
  EXPECT_EQ(first_goes_on.status, 0) << first_goes_on.err;
  // Ending the first game frees the store; without this line the next run would be refused as
  // well.
  first.reset();
  Outcome later = run_binary("--scene 100 --prefs '" + opt.prefs_file + "'",
                             "expect prefs.save_diamond == 7\nexpect prefs.save_money == 5\n");
  EXPECT_EQ(later.status, 0) << later.err;
}

// A scene built without a reference it needs ends the game with status 1 and
// the reference's name, not with an abort.
TEST_F(RunnerTest, AWiringFaultEndsWithStatusOneAndItsName) {
  // A component that declares one reference and is built without it. needs() gives the name and
  // the pointer, and the name is what the message must show.
  struct Needy : pf::Component {
    pf::Text* label = nullptr;
    void needs(pf::Needs& need) const override { need("label", label); }
  };
  // Takes the place of the installer set in SetUp, under the same scene number. TearDown still
  // puts back the one saved before the test.
  Runner::scene_installer() = [](pf::App& app) {
    app.register_scene(kTestScene, [](pf::Scene& s) { s.create("Holder").add<Needy>(); });
  };
  std::ostringstream err;
  // The whole run, including the making of the runner, happens inside the function handed over, so
  // a fault met while the scene is built is caught as well. The message goes to the `err` given
  // here and not into the Outcome of play().
  const int status = report_wiring_faults([] { return play("frames 1\n").status; }, err);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.str().find("pawfuse: a scene is wired wrong: scene 7 was built without references: object "
                           "\"Holder\" lacks label"),
            std::string::npos)
      << err.str();
}

// A player whose store has one damaged value finds every other part of the
// game where it was: coins, era, the dogs on the field.
TEST(RunnerBinaryTest, OneDamagedValueCostsOnlyThatValue) {
  TempDir dir;
  const fs::path store = dir.path() / "prefs.json";
  // Works on a copy because the run rewrites the store, and the sample has to stay damaged for the
  // next run. PAWFUSE_TEST_DATA_DIR has no default here, so the build has to define it.
  fs::copy_file(fs::path(PAWFUSE_TEST_DATA_DIR) / "damaged_prefs" / "one_byte_in_a_number.json", store);
  const std::string original = read_all(store);
  // The checks cover both sides: the intact values reach the game's fields, the field and the
  // store, and the log names the damaged one and says how many were kept.
  Outcome o = run_binary("--scene 3 --prefs '" + store.string() + "'",
                         "frames 3\nexpect game.money == 864.00006\nexpect game.Era == 2\n"
                         "expect field.cat03 == 2\nexpect log contains \"bad\"\n"
                         "expect log contains \"is damaged; 4 values are played\"\n"
                         "expect prefs.save_money == 864.00006\n");
  EXPECT_EQ(o.status, 0) << o.err;
  // The damaged file is set aside byte for byte under a new name, so the player's original can
  // still be looked at.
  EXPECT_EQ(read_all(store.string() + ".broken-1"), original);
}

}  // namespace

// --text-widths: the texts it names are as wide as it says (at 100 px, and in
// proportion at other sizes); any other text is measured as before; a file
// that is missing or holds no table of numbers is refused by name.
TEST(RunnerTextWidths, NamedTextsTakeTheTablesWidthOthersTheBackends) {
  const std::string file = ::testing::TempDir() + "/pawfuse_text_widths.json";
  {
    // The inner block closes the stream, so the table is completely written before the options are
    // parsed.
    std::ofstream out(file);
    out << R"({"Tap the egg!": 512.5, "Нажми": 300})";
  }
  RunnerOptions opt;
  std::vector<std::string> rest;
  // parse_runner_options returns an empty string on success and the error text otherwise. It reads
  // the table at once, so a bad file is reported before any game starts.
  ASSERT_EQ(parse_runner_options({"--text-widths", file}, opt, rest), "");
  ASSERT_TRUE(opt.text_widths);
  pf::FixedTextMeasure fixed;
  // The table is asked first, and `fixed` measures whatever text the table does not name.
  TableTextMeasure measure(opt.text_widths, fixed);
  EXPECT_FLOAT_EQ(measure.text_width("Tap the egg!", 100), 512.5f);
  // The table's widths hold for 100 px and scale with the size: 512.5 * 40 / 100 = 205, and below
  // 300 * 50 / 100 = 150.
  EXPECT_FLOAT_EQ(measure.text_width("Tap the egg!", 40), 205.0f);
  EXPECT_FLOAT_EQ(measure.text_width("Нажми", 50), 150.0f);
  EXPECT_FLOAT_EQ(measure.text_width("Shop", 40), fixed.text_width("Shop", 40));

  struct Case {
    const char* content;  // null: no file at all
    const char* error;
  };
  // The three ways to be refused: no file, JSON that is not an object, and an entry whose value is
  // not a number. The last must name the text at fault.
  for (const Case& c : {Case{nullptr, "cannot read the text widths"}, Case{"[1, 2]", "are no JSON object"},
                        Case{R"({"Shop": "wide"})", "give no number for \"Shop\""}}) {
    const std::string bad = ::testing::TempDir() + "/pawfuse_bad_widths.json";
    // The file may be left over from an earlier case or an earlier test run, and the first case
    // needs it to be absent.
    std::filesystem::remove(bad);
    if (c.content) std::ofstream(bad) << c.content;
    RunnerOptions o;
    EXPECT_NE(parse_runner_options({"--text-widths", bad}, o, rest).find(c.error), std::string::npos)
        << c.error;
  }
}
