// The engine's user-interface side as a player meets it: a touch that is a
// click or a drag, which object a touch lands on, the point test that finds
// dogs on the field, animation events and the listener volume.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/headless_system.h"
#include "headless_app.h"
#include "platform/animator.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace {

// Builds small scenes inside a headless app, feeds them scripted touches, points or animation
// clips, and compares what the engine reports with hand-worked expectations. Touches are queued on
// the app's input and take effect when a frame runs, so the tests push events first, step frames
// next and read results last. A recording component writes the pointer events it gets into a log
// owned by the test body, which is declared before the app so that it outlives the scene. Most
// groups are tables of named cases run through one shared test body, while the point test and the
// sound checks query the engine directly.
constexpr float kDt = 1.0f / 60.0f;

// An application with the headless services on a 1080 x 1920 screen, where
// one canvas unit is one screen pixel and the canvas centre is (540, 960).
struct TestApp : HeadlessApp {
  // The scene is built by the callback during construction, so its objects exist as soon as the
  // TestApp does.
  explicit TestApp(std::function<void(pf::Scene&)> build) { start(std::move(build)); }
  // The name must belong to an object in the running scene, because the pointer found is
  // dereferenced without a null check.
  pf::Object& find(const char* name) { return *app.scene().find(name); }
};

// Screen pixels of a point given in canvas units from the canvas centre.
pf::Vec2 screen_of(pf::Vec2 canvas) { return {540 + canvas.x, 960 - canvas.y}; }

// The %g format drops trailing zeros and keeps six significant digits, so a movement of 10.5 and 0
// becomes "10.5,0" and the expected logs can be written as plain text.
std::string delta_text(pf::Vec2 d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g,%g", static_cast<double>(d.x), static_cast<double>(d.y));
  return buf;
}

// Writes every pointer event its object receives as "Name event".
class Recorder : public pf::Component {
 public:
  // The log is borrowed, not owned: it must live at least as long as the scene that holds this
  // component.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  // Answering true makes the object a candidate receiver; an image without such a component can
  // still block a touch but has nobody of its own to hand it to.
  bool receives_pointer() const override { return true; }
  void on_press(const pf::PointerEvent&) override { add("press"); }
  void on_click(const pf::PointerEvent&) override { add("click"); }
  void on_begin_drag(const pf::PointerEvent&) override { add("begin"); }
  // The step's movement is logged only here, in canvas direction with y up, so a finger going down
  // the screen gives a negative second number.
  void on_drag(const pf::PointerEvent& e) override { add("drag " + delta_text(e.delta)); }
  void on_end_drag(const pf::PointerEvent&) override { add("end"); }

 private:
  // The object's name comes first, then one space; the small-button test cuts at that space to
  // learn who was touched, so names used there must contain none.
  void add(const std::string& what) { log_->push_back(object().name() + " " + what); }
  std::vector<std::string>* log_;
};

// Objects that should lie on the screen are created under this canvas; the screen-size test below
// shows that fitting makes it 1920 units high whatever the screen.
pf::Object& make_canvas(pf::Scene& s) {
  pf::Object& canvas = s.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  return canvas;
}

// Siblings added later are drawn in front, so the order of calls decides who gets a touch where
// images overlap. The returned reference lets the caller chain a component onto the new object.
pf::Object& add_image(pf::Scene& s, pf::Object& parent, const char* name, pf::Vec2 at, pf::Vec2 size) {
  pf::Object& o = s.create(name, &parent);
  o.set_anchored_position(at);
  o.set_size(size);
  o.add<pf::Image>();
  return o;
}

using Log = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Click or drag

struct GestureCase {
  const char* name;
  // Offsets are absolute, not steps: {7, 0} followed by {-7, 0} means the finger jumps 14 pixels
  // between frames yet is 7 away from the press both times.
  std::vector<pf::Vec2> moves;  // screen pixels from the press, one per frame
  Log events;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class ClickOrDragTest : public ::testing::TestWithParam<GestureCase> {};

// The distance is taken in a straight line from the press and the limit itself still counts as a
// click: {6, 8} is exactly 10 pixels away and clicks, {10.5, 0} drags.
TEST_P(ClickOrDragTest, TenPixelsOfMovementSeparateAClickFromADrag) {
  Log log;
  TestApp t([&](pf::Scene& s) {
    pf::Object& canvas = make_canvas(s);
    add_image(s, canvas, "Dog", {0, 0}, {230, 230}).add<Recorder>(&log);
  });
  t.frames(1);
  const pf::Vec2 press = screen_of({0, 0});
  t.app.input().push_down(press);
  t.frames(1);
  pf::Vec2 at = press;
  for (pf::Vec2 m : GetParam().moves) {
    // Rebuilt from the press point each time, so path length never adds up; a finger wandering for
    // several frames inside the limit still ends in a click.
    at = press + m;
    t.app.input().push_move(at);
    // One frame per move keeps the drag steps apart, which the expected list of separate drag
    // events depends on.
    t.frames(1);
  }
  // Lifts where the last move ended, or on the press point itself when the case has no moves.
  t.app.input().push_up(at);
  t.frames(1);
  EXPECT_EQ(log, GetParam().events);
}

// In EachDragStepCarriesItsOwnMovement, 4 and 8 pixels stay silent; {12, 5} is 13 away, so the
// drag begins and its first step carries the whole way from the press, "12,-5". The next steps are
// differences: 20 - 12 gives "8,0", and 45 - 5 down the screen gives "0,-40". Case names become
// test name suffixes, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Pointer, ClickOrDragTest,
    ::testing::Values(
        GestureCase{"StillIsAClick", {}, {"Dog press", "Dog click"}},
        GestureCase{"NinePixelsIsAClick", {{9, 0}}, {"Dog press", "Dog click"}},
        GestureCase{"ExactlyTenPixelsIsStillAClick", {{6, 8}}, {"Dog press", "Dog click"}},
        GestureCase{
            "WanderingInsideTheThresholdIsAClick", {{7, 0}, {-7, 0}, {0, 9}}, {"Dog press", "Dog click"}},
        GestureCase{
            "JustPastTenIsADrag", {{10.5f, 0}}, {"Dog press", "Dog begin", "Dog drag 10.5,0", "Dog end"}},
        GestureCase{
            "UpTheScreenIsUpInTheWorld", {{0, -11}}, {"Dog press", "Dog begin", "Dog drag 0,11", "Dog end"}},
        GestureCase{
            "EachDragStepCarriesItsOwnMovement",
            {{4, 0}, {8, 0}, {12, 5}, {20, 5}, {20, 45}},
            {"Dog press", "Dog begin", "Dog drag 12,-5", "Dog drag 8,0", "Dog drag 0,-40", "Dog end"}},
        GestureCase{"BackToThePressPointAfterADragIsNoClick",
                    {{15, 0}, {0, 0}},
                    {"Dog press", "Dog begin", "Dog drag 15,0", "Dog drag -15,0", "Dog end"}},
        GestureCase{"TheDragStaysWithTheDogOffItsImage",
                    {{400, 0}},
                    {"Dog press", "Dog begin", "Dog drag 400,0", "Dog end"}}),
    [](const auto& info) { return info.param.name; });

// The slop is counted in density-independent pixels: on a 3x phone screen a
// thumb that slides 6 dp (18 pixels) still taps, and 9 dp is a drag.
TEST(PointerTest, TheDragSlopIsEightDensityIndependentPixelsOfTheScreen) {
  // The limit in pixels is 8 times the density: 24 at 3 px/dp, so 24 still taps and 27 drags; 8 at
  // 1 px/dp, between 7 and 9; 16 at 2 px/dp, between 15 and 17.
  struct Case {
    float pixels_per_dp;
    float move;
    bool drag;
  } cases[] = {{3, 18, false}, {3, 24, false}, {3, 27, true}, {1, 7, false},
               {1, 9, true},   {2, 15, false}, {2, 17, true}};
  for (const Case& c : cases) {
    Log log;
    TestApp t([&](pf::Scene& s) {
      pf::Object& canvas = make_canvas(s);
      add_image(s, canvas, "Dog", {0, 0}, {230, 230}).add<Recorder>(&log);
    });
    // Set after the scene has started but before the press, so the limit has to come from the
    // density in force during the gesture, not from one remembered at start.
    t.system.density = c.pixels_per_dp;
    const pf::Vec2 press = screen_of({0, 0});
    t.app.input().push_down(press);
    t.frames(1);
    t.app.input().push_move(press + pf::Vec2{c.move, 0});
    t.frames(1);
    t.app.input().push_up(press + pf::Vec2{c.move, 0});
    t.frames(1);
    // The last entry alone tells the two outcomes apart, since a drag finishes with "end" and a
    // tap with "click"; the drag distances do not matter here.
    EXPECT_EQ(log.back(), c.drag ? "Dog end" : "Dog click")
        << c.move << " px at " << c.pixels_per_dp << " px/dp";
  }
}

// A button answers the lift, as on a phone: a finger that slid past the slop
// but lifts inside the button presses it; one that slid off, or a slot's
// finger that scrolled its grid, presses nothing.
TEST(PointerTest, AButtonFiresWhenTheFingerLiftsInsideItAfterASlide) {
  // The button reaches 150 pixels sideways and 75 up and down from the press at its centre, so
  // {60, 20} lifts inside it and {200, 0} lifts outside.
  struct Case {
    const char* name;
    pf::Vec2 lift;  // screen pixels from the press
    int presses;
  } cases[] = {{"still", {0, 0}, 1},
               {"a slide inside", {60, 20}, 1},
               {"out and back in", {0, 0}, 1},
               {"slid off", {200, 0}, 0}};
  for (const Case& c : cases) {
    int presses = 0;
    TestApp t([&](pf::Scene& s) {
      pf::Object& canvas = make_canvas(s);
      add_image(s, canvas, "button_ok", {0, 0}, {300, 150}).add<pf::Button>("button_ok", [&] { ++presses; });
    });
    const pf::Vec2 press = screen_of({0, 0});
    t.app.input().push_down(press);
    t.frames(1);
    // The trip outside needs its own move and frame: 250 pixels is past the 150 pixel edge, and
    // the lift back at the centre must still count as a press of the button.
    if (std::string(c.name) == "out and back in") {
      t.app.input().push_move(press + pf::Vec2{250, 0});
      t.frames(1);
    }
    // The move goes in before the lift at the same spot, and both are handled in one frame, as
    // with a quick finger.
    t.app.input().push_move(press + c.lift);
    t.app.input().push_up(press + c.lift);
    t.frames(1);
    EXPECT_EQ(presses, c.presses) << c.name;
  }
}

// A small button still takes a thumb: its touch area is 44 dp square, unless
// the finger is on something else that takes touches, or on a panel over it.
TEST(PointerTest, ASmallButtonTakesTouchesWithinFortyFourDp) {
  // At 1 px/dp the area reaches 22 pixels from the centre while the image reaches only 15, so 21
  // is taken and 23 is not. The dog's top edge lies 15 units below the button's centre, so a touch
  // 18 below is inside the button's area but directly on the dog, and the dog wins.
  struct Case {
    const char* name;
    pf::Vec2 at;  // screen pixels from the button's centre
    bool covered;
    const char* receiver;
  } cases[] = {{"on it", {0, 0}, false, "button_era"},
               {"beside it, within the area", {21, 0}, false, "button_era"},
               {"above it, within the area", {0, -21}, false, "button_era"},
               {"past the area", {23, 0}, false, ""},
               {"on the dog below it", {0, 18}, false, "Dog"},
               {"under a panel", {21, 0}, true, ""}};
  for (const Case& c : cases) {
    Log log;
    TestApp t([&](pf::Scene& s) {
      pf::Object& canvas = make_canvas(s);
      add_image(s, canvas, "Dog", {0, -65}, {100, 100}).add<Recorder>(&log);
      add_image(s, canvas, "button_era", {0, 0}, {30, 30}).add<Recorder>(&log);
      // Created last, so it lies in front of both. It has an image but no recorder, which is why a
      // touch it blocks leaves the log empty.
      pf::Object& panel = add_image(s, canvas, "Panel", {0, 0}, {400, 400});
      panel.set_active(c.covered);
    });
    t.find("button_era").add<pf::Button>("button_era", [] {});
    // Makes one dp one pixel, so the offsets in the table can be read directly against the 44 dp
    // area.
    t.system.density = 1;
    const pf::Vec2 p = screen_of({0, 0}) + c.at;
    t.app.input().push_down(p);
    t.app.input().push_up(p);
    t.frames(1);
    // Takes the part of the first event before the space, so "button_era press" gives
    // "button_era"; an empty log gives an empty name and avoids reading the front of an empty
    // vector.
    std::string got = log.empty() ? "" : log.front().substr(0, log.front().find(' '));
    EXPECT_EQ(got, c.receiver) << c.name;
  }
}

// The second argument of the push calls is the finger's id; a gesture belongs to the finger that
// began it until that finger lifts.
TEST(PointerTest, ASecondFingerIsIgnoredUntilTheFirstIsLifted) {
  Log log;
  TestApp t([&](pf::Scene& s) {
    pf::Object& canvas = make_canvas(s);
    add_image(s, canvas, "Left", {-300, 0}, {200, 200}).add<Recorder>(&log);
    add_image(s, canvas, "Right", {300, 0}, {200, 200}).add<Recorder>(&log);
  });
  pf::PointerInput& in = t.app.input();
  const pf::Vec2 left = screen_of({-300, 0}), right = screen_of({300, 0});
  in.push_down(left, 0);
  t.frames(1);
  in.push_down(right, 1);
  // The 200 pixel slide would have logged a drag on Right if the second finger had been followed.
  in.push_move(right + pf::Vec2{0, 200}, 1);
  in.push_up(right, 1);
  t.frames(1);
  // Three pixels is within the click limit, so the first finger's gesture ends as a click although
  // another finger came and went meanwhile.
  in.push_move(left + pf::Vec2{3, 0}, 0);
  in.push_up(left + pf::Vec2{3, 0}, 0);
  t.frames(1);
  EXPECT_EQ(log, (Log{"Left press", "Left click"})) << "the second finger neither pressed nor dragged";

  // The same id that was ignored before is used again, which shows that the ban came from the held
  // finger and not from the id.
  in.push_down(right, 1);
  in.push_up(right, 1);
  t.frames(1);
  EXPECT_EQ(log, (Log{"Left press", "Left click", "Right press", "Right click"}))
      << "once the first finger is up, any finger starts a gesture";
}

// Two ways to finish the gesture: a lift on the spot would have been a click, and a 40 pixel move
// would have been a drag, had the button stayed active.
struct HiddenMidGestureCase {
  const char* name;
  pf::Vec2 move;  // screen pixels from the press, after the menu closed
  Log events;
};
void PrintTo(const HiddenMidGestureCase& c, std::ostream* os) { *os << c.name; }

class HiddenMidGestureTest : public ::testing::TestWithParam<HiddenMidGestureCase> {};

// The buy menu closes (say, a timed routine) while the finger rests on its button.
TEST_P(HiddenMidGestureTest, AnObjectHiddenWhileTheFingerIsDownGetsNothingMore) {
  Log log;
  TestApp t([&](pf::Scene& s) {
    pf::Object& canvas = make_canvas(s);
    pf::Object& menu = s.create("Menu_addcat", &canvas);
    menu.set_size({600, 600});
    add_image(s, menu, "button_buy", {0, 0}, {300, 150}).add<Recorder>(&log);
  });
  const pf::Vec2 press = screen_of({0, 0});
  t.app.input().push_down(press);
  t.frames(1);
  // Hides the parent, not the button, between the press and the rest of the gesture; the button's
  // own active flag is untouched, so the parent's state has to be taken into account.
  t.find("Menu_addcat").set_active(false);
  t.app.input().push_move(press + GetParam().move);
  t.app.input().push_up(press + GetParam().move);
  t.frames(1);
  EXPECT_EQ(log, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Pointer, HiddenMidGestureTest,
                         ::testing::Values(HiddenMidGestureCase{"NoClick", {0, 0}, {"button_buy press"}},
                                           HiddenMidGestureCase{"NoDrag", {40, 0}, {"button_buy press"}}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Which object a touch lands on

struct RayCase {
  const char* name;
  // Changes the scene: Bottom, then Group with its child Top, all on one spot.
  std::function<void(pf::Scene&, std::vector<std::string>*)> change;
  const char* receiver;  // "" when nobody gets the click
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RaycastTest : public ::testing::TestWithParam<RayCase> {};

// Top and Bottom cover the same square, so when a change takes Top out of the way the touch falls
// to Bottom, and an empty log means that something blocked it without a receiver.
TEST_P(RaycastTest, TheTopmostBlockingObjectGetsTheTouch) {
  Log log;
  TestApp t([&](pf::Scene& s) {
    pf::Object& canvas = make_canvas(s);
    add_image(s, canvas, "Bottom", {0, 0}, {300, 300}).add<Recorder>(&log);
    pf::Object& group = s.create("Group", &canvas);
    group.set_size({300, 300});
    add_image(s, group, "Top", {0, 0}, {300, 300}).add<Recorder>(&log);
    // Runs at the end of the build, when the objects it looks up by name already exist.
    GetParam().change(s, &log);
  });
  t.frames(1);
  // The touch is off centre on purpose: a tilted bar through the centre would be hit at any angle
  // by a touch in the middle. Here {20, -20} becomes screen point (560, 980).
  t.app.input().push_down(screen_of({20, -20}));
  t.app.input().push_up(screen_of({20, -20}));
  t.frames(1);
  std::string who = GetParam().receiver;
  EXPECT_EQ(log, who.empty() ? Log{} : (Log{who + " press", who + " click"}));
}

// The object must exist in the scene, since the result is dereferenced unchecked.
pf::Object& in(pf::Scene& s, const char* name) { return *s.find(name); }

// Scaling the 10 x 10 square by 6 along its own x axis before turning gives a 60 x 10 bar. The
// touch is about 28.3 units from the centre, down and to the right: at -45 degrees that is along
// the bar, within its half length of 30; at 45 degrees it is straight across it, far beyond the
// half thickness of 5.
void tilt(pf::Object& o, float degrees) {
  o.set_size({10, 10});
  o.local_scale = {6, 1, 1};
  o.local_rotation = degrees;
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, RaycastTest,
    ::testing::Values(
        RayCase{"TheLaterSiblingIsInFront", [](pf::Scene&, Log*) {}, "Top"},
        RayCase{"SiblingIndexIsDrawingOrder",
                [](pf::Scene& s, Log*) { in(s, "Bottom").set_sibling_index(99); }, "Bottom"},
        RayCase{"ACanvasGroupThatDoesNotBlockLetsItThrough",
                [](pf::Scene& s, Log*) { in(s, "Group").add<pf::CanvasGroup>().blocks_raycasts = false; },
                "Bottom"},
        RayCase{"AFadedCanvasGroupThatBlocksKeepsIt",
                [](pf::Scene& s, Log*) { in(s, "Group").add<pf::CanvasGroup>().alpha = 0.2f; }, "Top"},
        RayCase{"AnInactiveObjectLetsItThrough", [](pf::Scene& s, Log*) { in(s, "Top").set_active(false); },
                "Bottom"},
        RayCase{"AnInactiveParentLetsItThrough", [](pf::Scene& s, Log*) { in(s, "Group").set_active(false); },
                "Bottom"},
        RayCase{"AnImageThatIsNoRayTargetLetsItThrough",
                [](pf::Scene& s, Log*) { in(s, "Top").get<pf::Image>()->raycast_target = false; }, "Bottom"},
        RayCase{"ASwitchedOffImageLetsItThrough",
                [](pf::Scene& s, Log*) { in(s, "Top").get<pf::Image>()->enabled = false; }, "Bottom"},
        RayCase{"ADestroyedObjectLetsItThrough", [](pf::Scene& s, Log*) { s.destroy(in(s, "Top")); },
                "Bottom"},
        // A dog that flew off shrinking to nothing covers no spot of the screen.
        RayCase{"AnObjectScaledToNothingLetsItThrough",
                [](pf::Scene& s, Log*) {
                  // A zero scale has no inverse, so a hit test that maps the touch into the
                  // object's own space must treat this case as covering nothing.
                  in(s, "Top").local_scale = {0, 0, 1};
                },
                "Bottom"},
        RayCase{"AnObjectSquashedFlatLetsItThrough",
                [](pf::Scene& s, Log*) {
                  // Only one axis is zero, and it is set on the parent: Top keeps its own scale
                  // but inherits the flatness, so the combined scale is what counts.
                  in(s, "Group").local_scale = {1, 0, 1};
                },
                "Bottom"},
        RayCase{"AnObjectElsewhereLetsItThrough",
                [](pf::Scene& s, Log*) {
                  // Moved this far, Top spans x from 250 to 550 and no longer covers the touch at
                  // 20.
                  in(s, "Top").set_anchored_position({400, 0});
                },
                "Bottom"},
        RayCase{"APanelInFrontSwallowsIt",
                [](pf::Scene& s, Log*) {
                  // Fills the reference screen as the last child of the canvas. Having no
                  // receiver, it ends the touch there instead of passing it to the dogs behind.
                  add_image(s, in(s, "Canvas"), "Panel_dark", {0, 0}, {1080, 1920});
                },
                ""},
        RayCase{"AnIconGoesUpToItsButton",
                [](pf::Scene& s, Log*) {
                  // The icon spans 50 units each way and so is hit first, but it has no receiver,
                  // and the touch climbs to its parent Top.
                  add_image(s, in(s, "Top"), "Icon", {0, 0}, {100, 100});
                },
                "Top"},
        RayCase{"AnOrdinaryTextInFrontDoesNotCatchIt",
                [](pf::Scene& s, Log* log) {
                  pf::Object& label = s.create("Label", &in(s, "Canvas"));
                  label.set_size({300, 300});
                  // The ray target flag is left at its default. The recorder added next would
                  // write "Label" if the text caught the touch.
                  label.add<pf::Text>("Level 3", 40);
                  label.add<Recorder>(log);
                },
                "Top"},
        RayCase{"ATextThatIsARayTargetCatchesIt",
                [](pf::Scene& s, Log* log) {
                  pf::Object& label = s.create("Label", &in(s, "Canvas"));
                  label.set_size({300, 300});
                  // The same label with the flag switched on; being the later sibling, it now
                  // comes before Top.
                  label.add<pf::Text>("Level 3", 40).raycast_target = true;
                  label.add<Recorder>(log);
                },
                "Label"},
        // A thin bar 60 x 10 tilted down to the right covers the touch, tilted up it does not.
        RayCase{"ARotatedScaledObjectIsHitInsideItsOwnRectangle",
                [](pf::Scene& s, Log*) { tilt(in(s, "Top"), -45); }, "Top"},
        RayCase{"ARotatedScaledObjectIsMissedOutsideItsOwnRectangle",
                [](pf::Scene& s, Log*) { tilt(in(s, "Top"), 45); }, "Bottom"}),
    [](const auto& info) { return info.param.name; });

struct ScreenCase {
  const char* name;
  int width, height;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class CanvasScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// Builds the app by hand instead of using TestApp, because the screen size has to be set before
// the app and its canvas are made.
TEST_P(CanvasScreenTest, CanvasUnitsBecomePixelsByTheScaleFactor) {
  const ScreenCase& c = GetParam();
  Log log;
  HeadlessSystem system;
  system.width = c.width;
  system.height = c.height;
  pf::MemoryPrefStore prefs;
  pf::SimulatedAds ads;
  pf::RecordingAudio audio;
  pf::FixedTextMeasure measure;
  // The app is given pointers to the services, so they are declared before it and destroyed after
  // it.
  pf::App app(pf::Services{&prefs, &system, &ads, &audio, &measure}, 1);
  app.register_scene(1, [&](pf::Scene& s) {
    pf::Object& canvas = make_canvas(s);
    add_image(s, canvas, "button_money_buy_cat01", {300, -500}, {200, 100}).add<Recorder>(&log);
  });
  app.start(1);
  app.frame(kDt);

  pf::Object& canvas = *app.scene().find("Canvas");
  const float sf = canvas.get<pf::Canvas>()->scale_factor();
  // Height alone sets the scale. On 1170 x 2532 it is 2532 / 1920 = 1.31875, and the canvas is
  // then 1920 * 1170 / 2532, about 887.2 units wide.
  EXPECT_FLOAT_EQ(sf, c.height / 1920.0f);
  EXPECT_FLOAT_EQ(canvas.size().y, 1920);
  EXPECT_FLOAT_EQ(canvas.size().x, 1920.0f * c.width / c.height) << "the canvas is as wide as the screen";

  pf::Object& button = *app.scene().find("button_money_buy_cat01");
  pf::Vec2 world = button.world_position().xy();
  // One world unit is 192 canvas units, whatever the screen: 300 / 192 = 1.5625.
  EXPECT_NEAR(world.x, 300.0f / 192, 1e-5);
  EXPECT_NEAR(world.y, -500.0f / 192, 1e-5);
  // The button sits at canvas y -500, and screen y grows downwards, so 500 is added. On 540 x 960
  // the factor is 0.5 and the centre lands at (270 + 150, 480 + 250) = (420, 730).
  const pf::Vec2 px{c.width / 2.0f + 300 * sf, c.height / 2.0f + 500 * sf};
  pf::Vec2 seen = app.camera().world_to_screen(world);
  EXPECT_NEAR(seen.x, px.x, 1e-2);
  EXPECT_NEAR(seen.y, px.y, 1e-2);

  // Just inside the right edge of the button (100 canvas units from its centre) and just outside.
  for (float dx : {99.0f, 101.0f}) {
    app.input().push_down({px.x + dx * sf, px.y});
    app.input().push_up({px.x + dx * sf, px.y});
    app.frame(kDt);
  }
  // Just one press and click: the touch at 99 units is inside the half width of 100, and the one
  // at 101 must leave no trace.
  EXPECT_EQ(log, (Log{"button_money_buy_cat01 press", "button_money_buy_cat01 click"}));
}

INSTANTIATE_TEST_SUITE_P(Pointer, CanvasScreenTest,
                         ::testing::Values(ScreenCase{"Reference1080x1920", 1080, 1920},
                                           ScreenCase{"TallPhone1170x2532", 1170, 2532},
                                           ScreenCase{"Tablet1536x2048", 1536, 2048},
                                           ScreenCase{"SmallWindow540x960", 540, 960}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The point test

struct PointCase {
  const char* name;
  std::function<void(pf::Scene&)> change;
  pf::Vec2 world;
  const char* found;  // "" for nothing
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class OverlapPointTest : public ::testing::TestWithParam<PointCase> {};

// Each case changes the running scene and then asks for one point, expecting the collider drawn
// last among those that cover it.
TEST_P(OverlapPointTest, FindsTheTopmostSwitchedOnCollider) {
  TestApp t([](pf::Scene& s) {
    // Two dogs of 2 x 2 world units overlapping between x = -0.5 and 1.
    s.create("Low").add<pf::BoxCollider2D>(pf::Vec2{2, 2});
    pf::Object& high = s.create("High");
    // High spans x from -0.5 to 1.5 and Low from -1 to 1, so x = 0.25 lies in both, -0.9 only in
    // Low and 1.4 only in High.
    high.set_world_position({0.5f, 0, 0});
    high.add<pf::BoxCollider2D>(pf::Vec2{2, 2});
    pf::Object& canvas = make_canvas(s);
    pf::Object& dog = s.create("Dog_canvas", &canvas);
    dog.set_anchored_position({-300, 600});
    dog.add<pf::BoxCollider2D>(pf::Vec2{230, 230});  // canvas units
  });
  // No frame runs between the change and the query, so the point test has to see the new state at
  // once.
  GetParam().change(t.scene());
  pf::BoxCollider2D* hit = pf::overlap_point(t.scene(), GetParam().world);
  // A null result means no collider was found and is compared as an empty name.
  EXPECT_EQ(hit ? hit->object().name() : "", GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, OverlapPointTest,
    ::testing::Values(
        PointCase{"TheLaterOneOfTwo", [](pf::Scene&) {}, {0.25f, 0}, "High"},
        PointCase{"OnlyTheLowOne", [](pf::Scene&) {}, {-0.9f, 0.9f}, "Low"},
        PointCase{"OnlyTheHighOne", [](pf::Scene&) {}, {1.4f, -0.9f}, "High"},
        PointCase{"Nothing", [](pf::Scene&) {}, {2, 2}, ""},
        PointCase{"ASwitchedOffColliderIsNeverFound",
                  [](pf::Scene& s) { s.find("High")->get<pf::BoxCollider2D>()->enabled = false; },
                  {0.25f, 0},
                  "Low"},
        PointCase{"BothSwitchedOff",
                  [](pf::Scene& s) {
                    for (const char* n : {"Low", "High"})
                      s.find(n)->get<pf::BoxCollider2D>()->enabled = false;
                  },
                  {0.25f, 0},
                  ""},
        PointCase{
            "AnInactiveObject", [](pf::Scene& s) { s.find("High")->set_active(false); }, {0.25f, 0}, "Low"},
        PointCase{"UnderAnInactiveParent",
                  [](pf::Scene& s) {
                    pf::Object& hidden = s.create("Hidden");
                    hidden.set_active(false);
                    // High stays active itself and is only placed under an inactive parent, so
                    // checking its own flag alone would still find it.
                    s.find("High")->set_parent(&hidden);
                  },
                  {0.25f, 0},
                  "Low"},
        PointCase{"ADestroyedObject", [](pf::Scene& s) { s.destroy(*s.find("High")); }, {0.25f, 0}, "Low"},
        PointCase{"DrawingOrderNotCreationOrder",
                  [](pf::Scene& s) { s.find("Low")->set_sibling_index(99); },
                  {0.25f, 0},
                  "Low"},
        PointCase{"AnOffsetMovesTheBox",
                  [](pf::Scene& s) {
                    // The box centre moves from x = 0.5 to 2.5 and the box spans 1.5 to 3.5, which
                    // takes in 2.9 although the object has not moved.
                    s.find("High")->get<pf::BoxCollider2D>()->offset = {2, 0};
                  },
                  {2.9f, 0},
                  "High"},
        PointCase{"AnOffsetLeavesTheOldPlace",
                  [](pf::Scene& s) {
                    s.find("High")->get<pf::BoxCollider2D>()->offset = {2, 0};
                  },
                  {0.25f, 0},
                  "Low"},
        PointCase{"ScaledToNothingCoversNoPoint",
                  [](pf::Scene& s) {
                    s.find("High")->local_scale = {0, 0, 1};
                  },
                  {0.25f, 0},
                  "Low"},
        PointCase{"ScaledToNothingIsNotFoundFarAway",
                  [](pf::Scene& s) {
                    // The point lies outside every other box, so a wrong match by the collapsed
                    // collider could not be hidden by a right one.
                    s.find("High")->local_scale = {0, 0, 1};
                  },
                  {2.5f, 2.5f},
                  ""},
        PointCase{"ScaleGrowsTheBox",
                  [](pf::Scene& s) {
                    // Low's 2 x 2 box becomes 6 x 6 and reaches 3 units each way, so the corner
                    // point at 2.8 falls inside.
                    s.find("Low")->local_scale = {3, 3, 1};
                  },
                  {-2.8f, 2.8f},
                  "Low"},
        // Under the canvas 230 canvas units are 1.198 world units.
        PointCase{"ADogUnderTheCanvas",
                  [](pf::Scene&) {},
                  {-300.0f / 192 + 0.59f, 600.0f / 192 - 0.59f},
                  "Dog_canvas"},
        PointCase{
            "JustBesideTheDogUnderTheCanvas", [](pf::Scene&) {}, {-300.0f / 192 + 0.61f, 600.0f / 192}, ""}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Animation events

struct AnimCase {
  const char* name;
  float length;
  bool loop;
  float event_at;   // normalized time of the event
  float play_from;  // normalized start
  bool animator_enabled;
  // Values of the app's frame counter at which the event is expected to fire; empty when it must
  // not fire at all.
  std::vector<uint64_t> call_frames;
};
void PrintTo(const AnimCase& c, std::ostream* os) { *os << c.name; }

class AnimationEventTest : public ::testing::TestWithParam<AnimCase> {};

TEST_P(AnimationEventTest, CallsTheMethodByNameWhenItsMomentPasses) {
  const AnimCase& c = GetParam();
  std::vector<uint64_t> calls;
  TestApp t([&](pf::Scene& s) {
    pf::Object& egg = s.create("Egg");
    egg.set_world_position({1, 2, 0});
    auto clip = std::make_shared<pf::AnimationClip>();
    clip->name = "egg_moved";
    clip->length = c.length;
    clip->loop = c.loop;
    // Offset and scale both change with the normalized time n, so at n = 1 the pose is 30 units up
    // at double size.
    clip->pose = [](float n) {
      pf::Pose p;
      p.offset = {0, 30 * n};
      p.scale = {1 + n, 1 + n};
      return p;
    };
    // The event carries just a method name; the match with the method exposed below is made by
    // that text, so the two spellings must agree.
    clip->events.push_back({c.event_at, "Endanimation"});
    auto& anim = egg.add<pf::Animator>();
    anim.add_state(clip);
    anim.enabled = c.animator_enabled;
    anim.play("egg_moved", 0, c.play_from);
    // The method lives on another component of the same object.
    struct Egg : pf::Component {};
    // The scene is captured so that the frame counter is read at the moment of the call, not while
    // the scene is being built.
    egg.add<Egg>().expose("Endanimation", [&calls, &s] { calls.push_back(s.app().frame_count()); });
  });
  // Forty frames cover three rounds of the quarter-second loop: a round is 15 frames and its
  // middle falls at 7.5, 22.5 and 37.5, so the calls come in frames 8, 23 and 38.
  t.frames(40);
  EXPECT_EQ(calls, c.call_frames);
  pf::Object& egg = t.find("Egg");
  if (c.animator_enabled && !c.loop) {
    // The half-second clip is over by frame 30, so this also checks that the last pose is held
    // after the end and not reset.
    EXPECT_NE(egg.get<pf::Animator>()->pose().offset.y, 0);
  }
  EXPECT_EQ(egg.world_position(), (pf::Vec3{1, 2, 0})) << "a pose changes only the drawing";
}

INSTANTIATE_TEST_SUITE_P(Animation, AnimationEventTest,
                         ::testing::Values(
                             // At 1/60 s a half-second clip ends in frame 30.
                             AnimCase{"AtTheEnd", 0.5f, false, 1, 0, true, {30}},
                             AnimCase{"HalfWay", 0.5f, false, 0.5f, 0, true, {15}},
                             AnimCase{"PlayedFromHalfWay", 0.5f, false, 1, 0.5f, true, {15}},
                             AnimCase{"PlayedPastTheEvent", 0.5f, false, 0.25f, 0.5f, true, {}},
                             AnimCase{"EveryRoundOfALoop", 0.25f, true, 0.5f, 0, true, {8, 23, 38}},
                             AnimCase{"ADisabledAnimatorCallsNothing", 0.5f, false, 1, 0, false, {}}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The listener volume

TEST(ListenerVolumeTest, ScalesEverySoundAndZeroSilencesThem) {
  TestApp t([](pf::Scene& s) {
    auto& music = s.create("music_controller").add<pf::AudioSource>();
    music.clip = "gameplay";
    music.volume = 0.8f;
    music.loop = true;
    // The click source keeps its default volume, which the later check at full listener volume
    // expects to be 1.
    s.create("Buy_cats").add<pf::AudioSource>().clip = "click";
  });
  t.frames(1);
  auto& music = *t.find("music_controller").get<pf::AudioSource>();
  auto& click = *t.find("Buy_cats").get<pf::AudioSource>();
  // The recorded voices are looked up by the id of the object that owns the source.
  const uint32_t music_id = music.object().id(), click_id = click.object().id();
  pf::AudioMixer& mixer = t.app.audio();

  music.play();
  EXPECT_FLOAT_EQ(t.audio.voices[music_id].volume, 0.8f);
  EXPECT_TRUE(music.playing());

  // Takes effect on voices already playing without a frame in between.
  mixer.set_listener_volume(0);
  EXPECT_EQ(t.audio.voices[music_id].volume, 0) << "the playing music falls silent";
  click.play();
  EXPECT_EQ(t.audio.voices[click_id].volume, 0) << "a sound started while muted is silent";
  EXPECT_TRUE(t.audio.voices[music_id].playing) << "muted music keeps its place";

  // The source's own 0.8 must survive the mute, since what is heard is the product of the two
  // volumes: 0.8 * 0 and then 0.8 * 1.
  mixer.set_listener_volume(1);
  EXPECT_FLOAT_EQ(t.audio.voices[music_id].volume, 0.8f) << "the music comes back at its own volume";
  click.play();
  EXPECT_FLOAT_EQ(t.audio.voices[click_id].volume, 1);

  mixer.set_listener_volume(0.5f);
  // 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(t.audio.voices[music_id].volume, 0.4f);
  // The click played since then has not replaced the looping clip as the current music.
  EXPECT_EQ(mixer.music(), "gameplay");
}

}  // namespace
