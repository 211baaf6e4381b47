// The engine core as the game leans on it: objects and their lifetime, the
// tree and its transforms, the component steps, timed routines, scene loads
// and the random source. Every test runs frames of a real pf::App at the
// game's 1/60 s frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/headless_system.h"
#include "headless_app.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "state/class_wide.h"

namespace {

// Single-precision, as the engine's own times are here; the scene load test multiplies it to place
// a routine on an exact frame.
constexpr float kDt = 1.0f / 60.0f;

// Adds a short way to read the frame counter. It is 0 while a scene is being built and 1 during
// the first frame, which is why the tests can use 0 for "never".
struct TestApp : HeadlessApp {
  uint64_t frame() const { return app.frame_count(); }
};

// What happened to one component, kept outside it so it can be read after
// the component is gone.
struct Life {
  uint64_t started_in = 0;  // frame of the creation step, 0 = never
  // 0 doubles as "no update yet", so the first per-frame step fills it once and later steps leave
  // it alone.
  uint64_t first_update = 0;
  uint64_t last_update = 0;
  int starts = 0;
  int updates = 0;
  // Set by the probe's destructor, so it tells when the memory went, which can be later than the
  // moment the object was destroyed.
  bool freed = false;
};

// A component whose steps are filled in by each test.
class Probe : public pf::Component {
 public:
  // `life` may be null for probes that only carry callbacks. When given, it is borrowed: it has to
  // stay alive for as long as the probe does, because the destructor still writes to it.
  explicit Probe(Life* life = nullptr) : life_(life) {}
  ~Probe() override {
    if (life_) life_->freed = true;
  }
  // Either may stay empty. They receive the probe itself, so a callback can reach the object,
  // scene and app without capturing them.
  std::function<void(Probe&)> on_start, on_update;

  void start() override {
    // Overwrites the frame but adds to the count, so a repeated creation step would show in both
    // values.
    if (life_) life_->started_in = app().frame_count(), ++life_->starts;
    if (on_start) on_start(*this);
  }
  void update(float) override {
    if (life_) {
      // Frame numbers begin at 1, so a zero here can only mean that this is the first update.
      if (!life_->first_update) life_->first_update = app().frame_count();
      life_->last_update = app().frame_count();
      ++life_->updates;
    }
    if (on_update) on_update(*this);
  }

 private:
  Life* life_;
};

// Runs `fn` in the per-frame step of frame `n` only.
Probe& on_frame(pf::Object& o, uint64_t n, std::function<void(Probe&)> fn) {
  // The helper occupies on_update of the new probe. A caller may still set on_start on the
  // returned reference, as the scene load test does, but replacing on_update would drop the frame
  // check.
  auto& p = o.add<Probe>();
  // `n` and `fn` are held by value because the frame comes long after this call has returned.
  // Whatever `fn` itself captured by reference must last until then. If the object is inactive in
  // frame `n`, the callback is missed, not postponed.
  p.on_update = [n, fn = std::move(fn)](Probe& self) {
    if (self.app().frame_count() == n) fn(self);
  };
  return p;
}

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance. The checks
// do not stop the test, and `what` tells which of several calls failed.
void expect_near(pf::Vec3 got, pf::Vec3 want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

std::vector<std::string> names_of(const std::vector<pf::Object*>& objects) {
  std::vector<std::string> out;
  for (auto* o : objects) out.push_back(o->name());
  return out;
}

// ---------------------------------------------------------------------------
// Destruction

// What the game sees of a destroyed dog in the frame it is destroyed.
struct SeenAfterDestroy {
  bool handle_dog = true, handle_shadow = true;
  pf::Object* found_dog = nullptr;
  pf::Object* found_shadow = nullptr;
  size_t tagged = 99;
  // -1 stands for a layer that is itself gone, as opposed to 0 for a living layer without
  // children.
  int layer_children = -1;
  pf::Object* ray_hit = nullptr;
  pf::BoxCollider2D* point_hit = nullptr;
  bool dog_freed = true;
  std::string name_through_pointer;
};

struct DestroyCase {
  const char* name;   // the object destroyed: the dog or its layer
  bool dog_survives;  // the layer stays when only the dog goes
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures in place
// of the raw bytes of the struct. The other case types below do the same.
void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }

class DestroyTest : public ::testing::TestWithParam<DestroyCase> {};

// Frames 1 and 2 establish that the dog is visible to the queries, in frame 3 the killer destroys
// it and asks again within the same step, and the checks after frame 3 look at what was recorded
// and at what is left.
TEST_P(DestroyTest, GoesFromEveryQueryAtOnceAndFromMemoryAtTheEndOfTheFrame) {
  const DestroyCase& c = GetParam();
  TestApp t;
  Life dog_life, shadow_life;
  bool routine_fired = false;
  SeenAfterDestroy seen;
  pf::Handle dog_handle, shadow_handle, layer_handle;
  pf::Object* dog_ptr = nullptr;

  t.start([&](pf::Scene& s) {
    pf::Object& canvas = s.create("Canvas");
    canvas.add<pf::Canvas>().fit();
    // The killer comes first, so in frame 3 it runs before the dog does.
    pf::Object& killer = s.create("Killer");
    // The name is copied into a string owned by the callback. The handles are captured by
    // reference and are still empty here; they are filled at the end of this builder, well before
    // frame 3.
    on_frame(killer, 3, [&, target = std::string(c.name)](Probe& k) {
      pf::Scene& scene = k.scene();
      scene.destroy(*scene.find(target));
      seen.handle_dog = static_cast<bool>(dog_handle);
      seen.handle_shadow = static_cast<bool>(shadow_handle);
      seen.found_dog = scene.find("Dog");
      seen.found_shadow = scene.find("Shadow");
      seen.tagged = scene.find_with_tag("cat01").size();
      // The layer is reached through its handle and not a plain pointer, because in the second
      // case it is the very object just destroyed and must read as null.
      pf::Object* l = layer_handle.get();
      seen.layer_children = l ? l->child_count() : -1;
      // The screen point {540, 960} is the middle of a 1080 x 1920 area and the world point {0, 0}
      // is the same spot, where the dog's image and collider lie. Both kinds of query must lose it
      // at once.
      seen.ray_hit = pf::PointerInput::raycast(scene, k.app().camera(), {540, 960});
      seen.point_hit = pf::overlap_point(scene, {0, 0});
      seen.dog_freed = dog_life.freed;
      seen.name_through_pointer = dog_ptr->name();  // still valid in this frame
    });
    pf::Object& layer = s.create("Panel_center_1", &canvas);
    layer.set_size({1080, 1920});
    pf::Object& dog = s.create("Dog", &layer);
    dog.tag = "cat01";
    dog.set_size({200, 200});
    dog.add<pf::Image>("dog01");
    dog.add<pf::BoxCollider2D>(pf::Vec2{200, 200});
    auto& bark = dog.add<pf::AudioSource>();
    bark.clip = "bark";
    // A looping sound does not run out by itself, so if the voice has stopped later on, it was the
    // destruction that stopped it.
    bark.loop = true;
    auto& probe = dog.add<Probe>(&dog_life);
    probe.on_start = [&](Probe& p) {
      p.object().get<pf::AudioSource>()->play();
      // Asked for in frame 1, this would be due in frame 61. The test runs on to frame 123, so a
      // routine that outlived the dog would be noticed.
      p.after(1, [&] { routine_fired = true; });
    };
    pf::Object& shadow = s.create("Shadow", &dog);
    shadow.add<Probe>(&shadow_life);

    dog_handle = &dog, shadow_handle = &shadow, layer_handle = &layer;
    dog_ptr = &dog;
  });

  // The assertions that follow prove that the dog could be found before it was destroyed. Without
  // them, the empty results of frame 3 could come from a badly built scene.
  t.frames(2);
  ASSERT_TRUE(dog_handle);
  ASSERT_EQ(t.scene().find_with_tag("cat01").size(), 1u);
  ASSERT_NE(pf::overlap_point(t.scene(), {0, 0}), nullptr);
  // Taken now because the handle no longer leads to the dog after frame 3, while the audio
  // backend's voices are still looked up by this id.
  uint32_t dog_id = dog_handle->id();
  ASSERT_TRUE(t.audio.voices[dog_id].playing);

  t.frames(1);
  EXPECT_FALSE(seen.handle_dog);
  EXPECT_FALSE(seen.handle_shadow) << "the subtree goes with it";
  EXPECT_EQ(seen.found_dog, nullptr);
  EXPECT_EQ(seen.found_shadow, nullptr);
  EXPECT_EQ(seen.tagged, 0u);
  EXPECT_EQ(seen.layer_children, c.dog_survives ? 0 : -1);
  EXPECT_EQ(seen.ray_hit, nullptr);
  EXPECT_EQ(seen.point_hit, nullptr);
  EXPECT_FALSE(seen.dog_freed) << "memory stays until the end of the frame";
  EXPECT_EQ(seen.name_through_pointer, "Dog");
  // Relies on the killer having been created first: it acts in frame 3 before the dog's turn, so
  // the last step the dog took was in frame 2.
  EXPECT_EQ(dog_life.last_update, 2u) << "a destroyed dog takes no step in the frame it goes";
  EXPECT_EQ(shadow_life.last_update, 2u);
  EXPECT_TRUE(dog_life.freed) << "freed at the end of frame 3";
  EXPECT_TRUE(shadow_life.freed);
  EXPECT_FALSE(t.audio.voices[dog_id].playing) << "its looping sound stops with it";
  EXPECT_EQ(static_cast<bool>(layer_handle), c.dog_survives);

  t.frames(120);
  EXPECT_FALSE(routine_fired) << "its routine ended with it";
  // Zero shows that the routine was removed, and not merely kept from firing.
  EXPECT_EQ(t.app.routine_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Engine, DestroyTest,
                         ::testing::Values(DestroyCase{"Dog", true}, DestroyCase{"Panel_center_1", false}),
                         [](const auto& info) { return info.param.dog_survives ? "TheDog" : "ItsLayer"; });

// The two cases differ in whether the popup ever had a living parent: one is created directly
// under the destroyed dog, the other starts out under the layer and is moved.
struct OrphanCase {
  const char* name;
  // Puts a new popup under the dog that was destroyed earlier in the frame.
  std::function<pf::Object&(pf::Scene&, pf::Object& dog)> attach;
};
void PrintTo(const OrphanCase& c, std::ostream* os) { *os << c.name; }

class DestroyedParentTest : public ::testing::TestWithParam<OrphanCase> {};

// A destroyed object stays in memory until the end of its frame, so other code can still hang
// children on it. Such a child has to share its fate, or it would be left with a parent that is
// about to be freed.
TEST_P(DestroyedParentTest, APopupGivenToADogDestroyedThisFrameGoesWithIt) {
  TestApp t;
  Life popup_life;
  pf::Handle popup;
  t.start([&](pf::Scene& s) {
    s.create("Layer");
    s.create("Dog", s.find("Layer"));
    on_frame(s.create("Merge"), 2, [&](Probe& m) {
      pf::Scene& scene = m.scene();
      pf::Object& dog = *scene.find("Dog");
      // The reference to the dog stays usable for the rest of this step, and that is what lets the
      // case attach something to it.
      scene.destroy(dog);
      pf::Object& p = GetParam().attach(scene, dog);
      // Added after the popup was attached, so the component must be freed even though it joined
      // an object already on its way out.
      p.add<Probe>(&popup_life);
      popup = &p;
    });
  });
  t.frames(2);
  EXPECT_FALSE(popup);
  EXPECT_TRUE(popup_life.freed);
  // A component created in frame 2 would take its first step in frame 3. Two more frames give a
  // leftover popup the chance to reveal itself.
  t.frames(2);
  EXPECT_EQ(popup_life.updates, 0);
  int live = 0;
  t.scene().walk([&](pf::Object&) { ++live; });
  EXPECT_EQ(live, 2) << "Layer and Merge";
}

INSTANTIATE_TEST_SUITE_P(Engine, DestroyedParentTest,
                         ::testing::Values(OrphanCase{"CreatedUnderIt",
                                                      [](pf::Scene& s, pf::Object& dog) -> pf::Object& {
                                                        return s.create("Popup", &dog);
                                                      }},
                                           OrphanCase{"MovedUnderIt",
                                                      [](pf::Scene& s, pf::Object& dog) -> pf::Object& {
                                                        // Begins as an ordinary living object, so the move
                                                        // alone has to mark it as gone.
                                                        pf::Object& p = s.create("Popup", s.find("Layer"));
                                                        p.set_parent(&dog, true);
                                                        return p;
                                                      }}),
                         [](const auto& info) { return info.param.name; });

// Covers the two ways to be empty that need no destroy call: a handle never assigned, and one
// whose whole scene was replaced.
TEST(HandleTest, TestsAsGoneWhenNeverSetAndAfterTheSceneIsReplaced) {
  TestApp t;
  t.start([](pf::Scene& s) { s.create("Panel_menu"); });
  t.app.register_scene(2, [](pf::Scene&) {});
  pf::Handle empty;
  pf::Handle panel = t.scene().find("Panel_menu");
  EXPECT_FALSE(empty);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->name(), "Panel_menu");
  t.app.load_scene(2);
  // The load takes effect at the end of this frame, so the handle would still be valid if no frame
  // were run.
  t.frames(1);
  EXPECT_FALSE(panel) << "a panel of the old scene no longer exists";
  EXPECT_EQ(panel.get(), nullptr);
}

// ---------------------------------------------------------------------------
// Re-parenting and sibling order

struct ParentCase {
  const char* name;
  // Builds the new parent (and whatever it hangs under) in the scene.
  std::function<pf::Object&(pf::Scene&)> make;
};
void PrintTo(const ParentCase& c, std::ostream* os) { *os << c.name; }

// Shared by the cases that need a fitted canvas. At its scale of 192 canvas units to one world
// unit, a height of 1920 units spans 10 world units.
pf::Object& make_canvas(pf::Scene& s) {
  pf::Object& canvas = s.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  return canvas;
}

// The list is a local static, built on the first call, so it is ready whenever the suite's
// instantiation asks for it and does not depend on the order in which globals are initialised.
const std::vector<ParentCase>& parent_cases() {
  static const std::vector<ParentCase> cases = {
      {"AtTheOrigin", [](pf::Scene& s) -> pf::Object& { return s.create("P"); }},
      {"Moved",
       [](pf::Scene& s) -> pf::Object& {
         pf::Object& p = s.create("P");
         p.set_world_position({3, -2, 4});
         return p;
       }},
      {"ScaledUnevenly",
       [](pf::Scene& s) -> pf::Object& {
         pf::Object& p = s.create("P");
         p.set_world_position({1, 1, 0});
         // The offset has to be divided per axis. The dog at (1.25, -0.75, 0.5) is (0.25, -1.75,
         // 0.5) away from this parent, which gives a local position of (0.125, -3.5, 0.5).
         p.local_scale = {2, 0.5f, 1};
         return p;
       }},
      {"Rotated",
       [](pf::Scene& s) -> pf::Object& {
         pf::Object& p = s.create("P");
         p.set_world_position({-1, 2, 0});
         p.local_rotation = 30;
         return p;
       }},
      {"NestedRotatedAndScaled",
       [](pf::Scene& s) -> pf::Object& {
         pf::Object& g = s.create("G");
         g.local_rotation = 45;
         g.local_scale = {3, 3, 1};
         g.set_world_position({0.5f, 0.25f, 1});
         // Two levels, both rotated and scaled: the conversion to local space must undo the
         // grandparent first and then this object, and mixing up the order gives a different
         // point.
         pf::Object& p = s.create("P", &g);
         p.local_rotation = -10;
         p.local_scale = {0.5f, 0.25f, 1};
         p.set_local_position({0.3f, -0.2f, 2});
         return p;
       }},
      {"TheCanvas", [](pf::Scene& s) -> pf::Object& { return make_canvas(s); }},
      {"StretchedPanelUnderTheCanvas",
       [](pf::Scene& s) -> pf::Object& {
         pf::Object& canvas = make_canvas(s);
         pf::Object& p = s.create("P", &canvas);
         // The anchors span the whole parent and the pivot is a corner, so the origin of this
         // panel is not the centre of the canvas and a conversion that ignores the rectangle would
         // be off.
         p.rect.anchor_min = {0, 0};
         p.rect.anchor_max = {1, 1};
         p.rect.pivot = {0, 0};
         p.rect.size_delta = {-100, -200};
         p.set_anchored_position({40, 60});
         return p;
       }},
      {"RotatedDialogUnderTheCanvas",
       [](pf::Scene& s) -> pf::Object& {
         pf::Object& canvas = make_canvas(s);
         pf::Object& p = s.create("P", &canvas);
         // Combines an anchored rectangle with rotation and scale, so both kinds of placement have
         // to be undone in one conversion.
         p.rect.anchor_min = p.rect.anchor_max = {0.5f, 1};
         p.rect.pivot = {0.5f, 1};
         p.set_size({800, 600});
         p.set_anchored_position({0, -150});
         p.local_rotation = 12;
         p.local_scale = {0.8f, 0.8f, 1};
         return p;
       }},
  };
  return cases;
}

class ReparentTest : public ::testing::TestWithParam<ParentCase> {};

// Walks one dog from the root to the parent of the case, on to a second parent and back to the
// root. No frame is run in between, so world positions have to be correct right after each call.
TEST_P(ReparentTest, KeepsTheWorldPositionAndTheLocalScale) {
  TestApp t;
  t.start([](pf::Scene&) {});
  pf::Scene& s = t.scene();
  pf::Object& parent = GetParam().make(s);
  pf::Object& other = s.create("Other");
  // The second parent is rotated and unevenly scaled in every case, so the direct move from parent
  // to parent is never a trivial one.
  other.local_rotation = -70;
  other.local_scale = {4, 1.5f, 1};
  other.set_world_position({-2, 3, 0});

  pf::Object& dog = s.create("Dog");
  // No coordinate is zero and all three differ, so a swapped axis or a lost z value cannot go
  // unnoticed.
  const pf::Vec3 where{1.25f, -0.75f, 0.5f};
  dog.set_world_position(where);
  dog.local_scale = {1.5f, 1.5f, 1};
  dog.local_rotation = 10;

  dog.set_parent(&parent);
  EXPECT_EQ(dog.parent(), &parent);
  expect_near(dog.world_position(), where, 1e-4f, "under the parent");
  // Compared exactly, since the stored scale is not recalculated. The apparent size may therefore
  // change: under the parent scaled {2, 0.5}, a local 1.5 shows as 3 by 0.75.
  EXPECT_EQ(dog.local_scale, (pf::Vec3{1.5f, 1.5f, 1})) << "only the position is kept";

  dog.set_parent(&other);
  expect_near(dog.world_position(), where, 1e-4f, "moved to another parent");

  dog.set_parent(nullptr);
  EXPECT_EQ(dog.parent(), nullptr);
  expect_near(dog.world_position(), where, 1e-4f, "back at the root");

  // Without keeping the world position the local position stays as it was.
  pf::Vec3 local = dog.local_position();
  // The comparison can be exact because the numbers are simply left alone. The dog then generally
  // ends up elsewhere in the world.
  dog.set_parent(&parent, false);
  EXPECT_EQ(dog.local_position(), local);
}

INSTANTIATE_TEST_SUITE_P(Engine, ReparentTest, ::testing::ValuesIn(parent_cases()),
                         [](const auto& info) { return info.param.name; });

// Fixes the scale with plain numbers: 1 x 192 = 192 and 2 x 192 = 384. It also shows that a fresh
// object's anchored position is measured from the point where the world origin lies.
TEST(ReparentTest, UnderTheCanvasOneWorldUnitIs192CanvasUnits) {
  TestApp t;
  t.start([](pf::Scene&) {});
  pf::Object& canvas = make_canvas(t.scene());
  pf::Object& coin = t.scene().create("Coin");
  coin.set_world_position({1, 2, 0});
  coin.set_parent(&canvas);
  EXPECT_NEAR(coin.anchored_position().x, 192, 1e-3);
  EXPECT_NEAR(coin.anchored_position().y, 384, 1e-3);
}

// A loop in the tree would cut both objects off from the root, and any walk up through the parents
// would never end. The request is ignored and the old links remain, both for a child and for the
// object itself.
TEST(ReparentTest, RefusesToMakeAnObjectItsOwnDescendant) {
  TestApp t;
  t.start([](pf::Scene&) {});
  pf::Object& a = t.scene().create("A");
  pf::Object& b = t.scene().create("B", &a);
  a.set_parent(&b);
  a.set_parent(&a);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

struct SiblingCase {
  const char* name;
  std::function<void(pf::Scene&)> change;
  std::vector<std::string> order;
};
void PrintTo(const SiblingCase& c, std::ostream* os) { *os << c.name; }

class SiblingOrderTest : public ::testing::TestWithParam<SiblingCase> {};

// The change is made outside any frame and read back at once, so the order may not wait for a
// later step to settle.
TEST_P(SiblingOrderTest, IsTheChildrenOrder) {
  TestApp t;
  t.start([](pf::Scene& s) {
    pf::Object& layer = s.create("Layer");
    for (const char* n : {"A", "B", "C", "D"}) s.create(n, &layer);
    // Lives at the root and not in the layer; one case moves it in to see where a newcomer is
    // placed.
    s.create("Loose");
  });
  GetParam().change(t.scene());
  pf::Object* layer = t.scene().find("Layer");
  EXPECT_EQ(names_of(layer->children()), GetParam().order);
  // The order of the list and the index each child reports are two views of the same thing and
  // must agree, also after a removal in the middle.
  for (int i = 0; i < layer->child_count(); ++i) EXPECT_EQ(layer->child(i)->sibling_index(), i);
}

// Dereferences without a check, so the name must exist in the scene.
pf::Object& named(pf::Scene& s, const char* n) { return *s.find(n); }

// The index is the place the object has after the move. Taking A out of A, B, C, D leaves B, C, D,
// and putting it in at 2 gives B, C, A, D. Indices outside the list are clamped: -3 acts as 0,
// while 4 and 99 both mean the last place.
INSTANTIATE_TEST_SUITE_P(
    Engine, SiblingOrderTest,
    ::testing::Values(
        SiblingCase{"CreationOrder", [](pf::Scene&) {}, {"A", "B", "C", "D"}},
        SiblingCase{
            "ToTheFront", [](pf::Scene& s) { named(s, "C").set_sibling_index(0); }, {"C", "A", "B", "D"}},
        SiblingCase{
            "IntoTheMiddle", [](pf::Scene& s) { named(s, "A").set_sibling_index(2); }, {"B", "C", "A", "D"}},
        SiblingCase{
            "ToTheLastPlace", [](pf::Scene& s) { named(s, "A").set_sibling_index(3); }, {"B", "C", "D", "A"}},
        SiblingCase{"PastTheEndMeansLast",
                    [](pf::Scene& s) { named(s, "B").set_sibling_index(99); },
                    {"A", "C", "D", "B"}},
        SiblingCase{"OneBeyondTheLastMeansLast",
                    [](pf::Scene& s) { named(s, "B").set_sibling_index(4); },
                    {"A", "C", "D", "B"}},
        SiblingCase{"NegativeMeansFirst",
                    [](pf::Scene& s) { named(s, "D").set_sibling_index(-3); },
                    {"D", "A", "B", "C"}},
        SiblingCase{"ANewChildComesLast",
                    [](pf::Scene& s) { named(s, "Loose").set_parent(&named(s, "Layer")); },
                    {"A", "B", "C", "D", "Loose"}},
        SiblingCase{
            "LeavingClosesTheGap", [](pf::Scene& s) { named(s, "B").set_parent(nullptr); }, {"A", "C", "D"}},
        SiblingCase{
            "DestroyedLeavesAtOnce", [](pf::Scene& s) { s.destroy(named(s, "C")); }, {"A", "B", "D"}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Creation steps and per-frame steps

struct LifecycleCase {
  const char* name;
  // Builds the scene; the probe under test records into `life`.
  std::function<void(pf::Scene&, Life& life)> build;
  // Expected frames. In these cases they are equal, because the creation step and the first update
  // fall in the same frame.
  uint64_t started_in;
  uint64_t first_update;
};
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, CreationStepRunsOnceBeforeTheFirstActiveFrame) {
  const LifecycleCase& c = GetParam();
  Life life;  // outlives the app, whose teardown frees the probe that writes to it
  TestApp t;
  t.start([&](pf::Scene& s) { c.build(s, life); });
  // Long enough for the slowest case, which starts in frame 32, to go on running, and for the
  // blink in frame 9 to have passed.
  t.frames(40);
  EXPECT_EQ(life.started_in, c.started_in);
  EXPECT_EQ(life.first_update, c.first_update);
  EXPECT_EQ(life.starts, 1) << "the creation step runs once, whatever the activity does later";
  EXPECT_EQ(life.last_update, 40u);
}

// A probe on a new object, toggled off and on again after it started, to show
// the creation step does not repeat.
void add_probe(pf::Scene& s, Life& life, const char* name, pf::Object* parent, bool active) {
  pf::Object& o = s.create(name, parent);
  // Switched before the component is added, so with `active` false the probe never sits on an
  // active object until someone turns it on.
  o.set_active(active);
  o.add<Probe>(&life);
}

// Frame 9 lies after the start of the cases that use it, which begin in frames 6 and 4. Switching
// off and on within one step leaves no frame without an update, and the count of starts must
// remain 1. The object must exist by then, as it is dereferenced unchecked.
void blink_later(pf::Scene& s, const char* name) {
  on_frame(s.create("Blinker"), 9, [name](Probe& p) {
    pf::Object* o = p.scene().find(name);
    o->set_active(false);
    o->set_active(true);
  });
}

// The expected frames follow from the order within a frame: creation steps run first, then
// per-frame steps, then due routines. What is created or activated after the creation steps of
// frame N has to wait until N + 1, so a switch in frame 5 gives a start in frame 6.
INSTANTIATE_TEST_SUITE_P(
    Engine, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"BuiltWithTheScene",
                      [](pf::Scene& s, Life& l) { add_probe(s, l, "Egg", nullptr, true); }, 1, 1},
        LifecycleCase{"CreatedInactiveActivatedInFrame5",
                      [](pf::Scene& s, Life& l) {
                        add_probe(s, l, "Egg", nullptr, false);
                        on_frame(s.create("Switch"), 5,
                                 [](Probe& p) { p.scene().find("Egg")->set_active(true); });
                        blink_later(s, "Egg");
                      },
                      6, 6},
        LifecycleCase{"UnderAnInactiveParentActivatedInFrame3",
                      [](pf::Scene& s, Life& l) {
                        // The item's own flag is on throughout; it is the parent's that holds back
                        // the creation step. Activating the menu alone must release it.
                        pf::Object& menu = s.create("Menu");
                        menu.set_active(false);
                        add_probe(s, l, "Item", &menu, true);
                        on_frame(s.create("Switch"), 3,
                                 [](Probe& p) { p.scene().find("Menu")->set_active(true); });
                        blink_later(s, "Menu");
                      },
                      4, 4},
        LifecycleCase{"CreatedByAPerFrameStepInFrame2",
                      [](pf::Scene& s, Life& l) {
                        on_frame(s.create("Spawner"), 2,
                                 [&l](Probe& p) { add_probe(p.scene(), l, "Egg", nullptr, true); });
                      },
                      3, 3},
        LifecycleCase{"CreatedInFrame2SwitchedOffAtOnceAndOnInFrame6",
                      [](pf::Scene& s, Life& l) {
                        on_frame(s.create("Spawner"), 2,
                                 [&l](Probe& p) { add_probe(p.scene(), l, "Egg", nullptr, false); });
                        on_frame(s.create("Switch"), 6,
                                 [](Probe& p) { p.scene().find("Egg")->set_active(true); });
                      },
                      7, 7},
        LifecycleCase{"CreatedByARoutineAfterHalfASecond",
                      [](pf::Scene& s, Life& l) {
                        auto& spawner = s.create("Spawner").add<Probe>();
                        spawner.on_start = [&l](Probe& p) {
                          // Fires in frame 31, after the creation steps of that frame have been
                          // done, so the egg starts in frame 32.
                          p.after(0.5f, [&l, &p] { add_probe(p.scene(), l, "Egg", nullptr, true); });
                        };
                      },
                      // scheduled in frame 1, due 30 frames later
                      32, 32},
        LifecycleCase{"CreatedByAClickInFrame1",
                      [](pf::Scene& s, Life& l) {
                        pf::Object& canvas = make_canvas(s);
                        pf::Object& button = s.create("button_spawn", &canvas);
                        button.set_size({300, 300});
                        button.add<pf::Image>();
                        button.add<pf::Button>("button_spawn",
                                               [&s, &l] { add_probe(s, l, "Egg", nullptr, true); });
                        // Queued while the scene is built, so press and release both wait for
                        // frame 1. They lie on the same point of the button, which makes them a
                        // click, and the egg made by its handler starts one frame later.
                        s.app().input().push_down({540, 960});
                        s.app().input().push_up({540, 960});
                      },
                      2, 2},
        LifecycleCase{"CreatedByACreationStep",
                      [](pf::Scene& s, Life& l) {
                        // A placer filling the field when the scene starts: its
                        // eggs are part of the scene's first frame.
                        auto& placer = s.create("Placer").add<Probe>();
                        // The one case where a new object does not wait: the creation steps of
                        // frame 1 are still going on, so the egg joins them and also gets its
                        // update in that frame.
                        placer.on_start = [&l](Probe& p) { add_probe(p.scene(), l, "Egg", nullptr, true); };
                      },
                      1, 1}),
    [](const auto& info) { return info.param.name; });

// Three objects are needed to tell two full passes from a start and update pair per object. Within
// each pass the order is that of creation.
TEST(LifecycleTest, EveryCreationStepOfAFrameRunsBeforeAnyPerFrameStep) {
  TestApp t;
  std::vector<std::string> order;
  t.start([&](pf::Scene& s) {
    for (const char* n : {"Game", "Buy_cats", "Upgrades"}) {
      auto& p = s.create(n).add<Probe>();
      p.on_start = [&order, n](Probe&) { order.push_back(std::string("start ") + n); };
      p.on_update = [&order, n](Probe&) { order.push_back(std::string("update ") + n); };
    }
  });
  t.frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"start Game", "start Buy_cats", "start Upgrades", "update Game",
                                             "update Buy_cats", "update Upgrades"}));
}

// The egg is instantiated in frame 2 and its creation step comes in frame 3, which leaves the
// placer the rest of its step to fill in fields. Had the creation step run inside instantiate, it
// would have seen no parent and an empty tag.
TEST(LifecycleTest, APlacerSetsFieldsAndParentAfterInstantiatingBeforeTheCreationStep) {
  TestApp t;
  pf::Object* seen_parent = nullptr;
  pf::Vec3 seen_position;
  std::string seen_tag;
  t.start([&](pf::Scene& s) {
    pf::Object& layer = s.create("Panel_center_2");
    layer.set_world_position({0, 1, 0});
    // The builder receives the root of the instance, so the callback is attached anew to each egg
    // that is made from the template.
    const pf::Template& egg = s.add_template("Egg", [&](pf::Object& root) {
      auto& p = root.add<Probe>();
      p.on_start = [&](Probe& self) {
        seen_parent = self.object().parent();
        seen_position = self.object().world_position();
        seen_tag = self.object().tag;
      };
    });
    // `egg` and `layer` are used in frame 2, after this builder has returned. That works because
    // both refer to things the scene keeps, not to locals.
    on_frame(s.create("Placer"), 2, [&egg, &layer](Probe& p) {
      pf::Object& e = p.scene().instantiate(egg, {1, -1, 0});
      e.tag = "egg_tag";
      // Keeps the world position by default. The layer is at (0, 1, 0), so the egg's local
      // position becomes (1, -2, 0) while the world still reads (1, -1, 0).
      e.set_parent(&layer);
    });
  });
  t.frames(3);
  ASSERT_NE(seen_parent, nullptr);
  EXPECT_EQ(seen_parent->name(), "Panel_center_2");
  expect_near(seen_position, {1, -1, 0}, 1e-5f, "instantiated at its world position");
  EXPECT_EQ(seen_tag, "egg_tag");
}

// The menu is switched off before the first frame, so it is inactive and its creation step has
// never run. Only the other object may report.
TEST(LifecycleTest, QuitStepReachesStartedComponentsOfActiveObjectsAndFlushesTheStore) {
  TestApp t;
  std::vector<std::string> quit;
  t.start([&](pf::Scene& s) {
    for (const char* n : {"Save_load", "Hidden_menu"}) {
      struct Quitter : Probe {
        std::vector<std::string>* out;
        void on_quit() override { out->push_back(object().name()); }
      };
      auto& q = s.create(n).add<Quitter>();
      q.out = &quit;
    }
    s.find("Hidden_menu")->set_active(false);
  });
  t.frames(1);
  // Leaves an unsaved change in the store, so that the later check on `dirty` shows that quitting
  // wrote it out.
  t.app.prefs().set_int("Era", 2);
  t.app.quit();
  EXPECT_EQ(quit, std::vector<std::string>{"Save_load"});
  EXPECT_FALSE(t.prefs.dirty());
}

// ---------------------------------------------------------------------------
// Timed routines and delayed calls

struct RoutineCase {
  const char* name;
  float seconds;
  uint64_t scheduled_in;  // 0: while the scene is built
  uint64_t fires_in;
};
void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.name; }

class RoutineTest : public ::testing::TestWithParam<RoutineCase> {};

// Stops one frame short of the expected one and then steps over it, so firing too early and too
// late are told apart.
TEST_P(RoutineTest, FiresInTheFirstFrameThatReachesItsTime) {
  const RoutineCase& c = GetParam();
  TestApp t;
  uint64_t fired_in = 0;
  int fired = 0;
  t.start([&](pf::Scene& s) {
    auto& p = s.create("Timer").add<Probe>();
    // Everything the routine touches is a local of the test body and outlasts the app's frames.
    auto arm = [&](Probe& self) {
      self.after(c.seconds, [&] {
        fired_in = t.frame();
        ++fired;
      });
    };
    // At this point no frame has run, so the wait counts from frame 0. The update below never
    // matches 0, and the routine is not armed twice.
    if (c.scheduled_in == 0) arm(p);
    // `arm` is copied because it is a local of this builder and gone once the frames run; the rest
    // can be held by reference.
    p.on_update = [&, arm](Probe& self) {
      if (t.frame() == c.scheduled_in) arm(self);
    };
  });
  t.frames(static_cast<int>(c.fires_in) - 1);
  EXPECT_EQ(fired, 0) << "not one frame early";
  t.frames(1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(fired_in, c.fires_in);
  t.frames(200);
  EXPECT_EQ(fired, 1) << "a routine runs once";
}

// The frame is the one of the request plus 60 per second waited: 3.5 s is 210 frames, and 5 + 210
// = 215. 1/60 has no exact float value, so the tests pin down that rounding does not shift a wait
// by a frame. A wait of 0 asked for in a per-frame step still runs in that frame, since routines
// come after those steps.
INSTANTIATE_TEST_SUITE_P(
    Engine, RoutineTest,
    ::testing::Values(
        // At 1/60 s a 2-second wait is exactly 120 frames after the frame that asked for it.
        RoutineCase{"TwoSecondsFromTheSceneBuild", 2, 0, 120}, RoutineCase{"TwoSecondsFromFrame1", 2, 1, 121},
        RoutineCase{"TwoSecondsFromFrame10", 2, 10, 130}, RoutineCase{"HalfASecond", 0.5f, 0, 30},
        RoutineCase{"ThreeAndAHalfSeconds", 3.5f, 5, 215}, RoutineCase{"NoWaitRunsInTheSameFrame", 0, 4, 4}),
    [](const auto& info) { return info.param.name; });

TEST(RoutineTest, DueTogetherTheyRunInTheOrderTheyWereAskedFor) {
  TestApp t;
  std::string order;
  t.start([&](pf::Scene& s) {
    auto& p = s.create("Timer").add<Probe>();
    p.on_start = [&](Probe& self) {
      self.after(1, [&] { order += "a"; });
      // Two half-second waits also end in frame 61: 1 + 30 + 30. The inner one is asked for only
      // in frame 31, later than "b", so "c" comes last although its code stands between the two.
      self.after(0.5f, [&, &self = self] { self.after(0.5f, [&] { order += "c"; }); });
      self.after(1, [&] { order += "b"; });
    };
  });
  t.frames(61);
  EXPECT_EQ(order, "abc");
}

TEST(RoutineTest, AChainedRoutineTicksOncePerSecondUntilItsObjectGoes) {
  TestApp t;
  std::vector<uint64_t> ticks;
  t.start([&](pf::Scene& s) {
    struct Clock : Probe {
      std::vector<uint64_t>* ticks;
      void tick() {
        ticks->push_back(app().frame_count());
        // Asks for the next tick from within the current one, so one routine at most is pending.
        // It holds a bare `this`, which relies on an object's routines ending together with the
        // object.
        after(1, [this] { tick(); });
      }
    };
    auto& c = s.create("Clock").add<Clock>();
    c.ticks = &ticks;
    // on_start passes a plain Probe, but it was added as a Clock, so the cast down is valid.
    c.on_start = [](Probe& self) { static_cast<Clock&>(self).tick(); };
    // The ticks fall in frames 1, 61, 121 and 181, and the next would be 241. Frame 200 lies
    // between, and the run goes on to 400 to show that none follows.
    on_frame(s.create("Killer"), 200, [](Probe& k) { k.scene().destroy(*k.scene().find("Clock")); });
  });
  t.frames(400);
  EXPECT_EQ(ticks, (std::vector<uint64_t>{1, 61, 121, 181}));
}

TEST(InvokeTest, CallsTheExposedMethodByNameAfterTheDelay) {
  TestApp t;
  pf::Handle egg;
  t.start([&](pf::Scene& s) {
    pf::Object& o = s.create("Egg");
    egg = &o;
    auto& p = o.add<Probe>();
    // Registers the callback under a name, which is what invoke looks for when the delay is over.
    p.expose("Destroystart", [&p] { p.scene().destroy(p.object()); });
    p.on_start = [](Probe& self) {
      self.invoke("Destroystart", 2);
      // An unknown name has to be harmless. It comes due in frame 61, before the real call, and
      // the egg must still be there in frame 120.
      self.invoke("No_such_method", 1);
    };
  });
  t.frames(120);
  EXPECT_TRUE(egg) << "frame 1 plus 2 s is frame 121";
  t.frames(1);
  EXPECT_FALSE(egg);
}

// Both components expose the same name and each must be called exactly once. No frame has run, so
// exposed methods can be called before the creation step. The result tells whether the name was
// found at all.
TEST(InvokeTest, MethodsByNameReachEveryComponentOfTheObject) {
  TestApp t;
  int a = 0, b = 0;
  t.start([](pf::Scene& s) { s.create("Egg"); });
  pf::Object& egg = *t.scene().find("Egg");
  egg.add<Probe>().expose("Endanimation", [&] { ++a; });
  egg.add<Probe>().expose("Endanimation", [&] { ++b; });
  EXPECT_TRUE(egg.call_method("Endanimation"));
  EXPECT_FALSE(egg.call_method("Destroystart"));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

// ---------------------------------------------------------------------------
// Scene loads

class SceneLoadTest : public ::testing::Test {
 protected:
  // The values of Game belong to the class and outlive each app, so the money and era set by one
  // test would otherwise carry over into the next.
  void TearDown() override { reset_class_wide_state(); }
};

TEST_F(SceneLoadTest, LoadsAtTheEndOfTheFrameAndClassWideValuesStay) {
  Life later_life, new_life;  // outlive the app, whose teardown frees the probes
  TestApp t;
  bool old_routine_fired = false;
  int scene_seen_after_request = -1;
  float money_at_new_start = -1;
  int era_at_new_start = -1;
  pf::Handle old_object;

  t.app.register_scene(1, [&](pf::Scene& s) {
    pf::Object& loader = s.create("loading");
    old_object = &loader;
    // on_frame takes the per-frame step only, so on_start of the same probe is free for the
    // routine below.
    auto& p = on_frame(loader, 3, [&](Probe& self) {
      Game::money = 1234.5f;
      Game::Era = 2;
      self.app().load_scene(2);
      // Read right after the request, to show that load_scene only notes the number and the
      // current scene goes on.
      scene_seen_after_request = self.app().scene().number();
    });
    // Asked for in frame 1 and due in frame 5, the last frame the test runs. The old scene is
    // replaced at the end of frame 3, so a routine that survived the load would fire.
    p.on_start = [&](Probe& self) { self.after(4 * kDt, [&] { old_routine_fired = true; }); };
    // Created after the loader and so updated after it: its step in frame 3 comes when the load
    // has already been requested.
    s.create("Later").add<Probe>(&later_life);
  });
  t.app.register_scene(2, [&](pf::Scene& s) {
    auto& p = s.create("Game").add<Probe>(&new_life);
    p.on_start = [&](Probe&) {
      money_at_new_start = Game::money;
      era_at_new_start = Game::Era;
    };
  });
  t.app.start(1);

  // The new scene is built at the end of frame 3, so it exists when this returns, but its creation
  // steps wait for frame 4.
  t.frames(3);
  EXPECT_EQ(scene_seen_after_request, 1) << "the request waits for the end of the frame";
  EXPECT_EQ(later_life.last_update, 3u) << "the rest of the old scene still plays that frame";
  EXPECT_EQ(t.scene().number(), 2);
  EXPECT_FALSE(old_object);
  EXPECT_TRUE(later_life.freed);
  EXPECT_EQ(new_life.started_in, 0u) << "the new scene starts with the next frame";

  t.frames(2);
  EXPECT_EQ(new_life.started_in, 4u);
  // Exact comparison is fine, as 1234.5 has an exact float value and is only stored and read.
  EXPECT_EQ(money_at_new_start, 1234.5f);
  EXPECT_EQ(era_at_new_start, 2);
  EXPECT_FALSE(old_routine_fired) << "the old scene's routines end with it";
  EXPECT_EQ(t.frame(), 5u) << "frames count from the start of the application";
}

// The failure shows only when the load is carried out at the end of the frame. The old scene must
// not be torn down before the new one is known to exist, and the log line has to name the number
// asked for.
TEST_F(SceneLoadTest, AMissingSceneKeepsTheCurrentOneAndSaysSo) {
  TestApp t;
  t.start([](pf::Scene& s) { s.create("Game"); });
  t.app.load_scene(42);
  t.frames(1);
  EXPECT_EQ(t.scene().number(), 1);
  EXPECT_NE(t.scene().find("Game"), nullptr);
  auto log = t.app.take_log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("42"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The random source

// Index of the first draw of range(0, 1) that lands on `end` (0 or 1), found
// by playing the seed forward; -1 if none within the limit.
long long first_draw_at(uint64_t seed, float end) {
  pf::Random r(seed);
  for (long long i = 0; i < 200'000'000; ++i)
    if (r.range(0, 1) == end) return i;
  return -1;
}

struct RangeCase {
  float min, max;
};

// Finds out when the seed yields exactly 0 or 1, then replays it up to that point and asks for
// another range instead. This works because range uses up the same share of the sequence whatever
// its limits. Scaling and adding in floats can miss the upper limit by a rounding step, so the
// result is compared exactly. The reversed {5, 1} gives 5 at the 0 end and 1 at the 1 end.
TEST(RandomTest, BothEndsOfAFloatRangeAreReachedExactly) {
  const std::vector<RangeCase> ranges = {{0, 1},       {-2.7f, 2.7f}, {-3.6f, 4},   {-250, 249},
                                         {0.1f, 0.3f}, {-1.1f, 0.3f}, {0.7f, 1.3f}, {1, 100},
                                         {5, 1},       {-0.3f, -0.1f}};
  for (float end : {0.0f, 1.0f}) {
    // The search can be long, so it is done once per end and not once per range.
    long long at = first_draw_at(7, end);
    // -1 would make the replay loop below do nothing and the comparison meaningless, so the test
    // stops here.
    ASSERT_GE(at, 0) << "no draw reached " << end;
    for (const RangeCase& c : ranges) {
      pf::Random r(7);
      for (long long i = 0; i < at; ++i) r.range(0, 1);
      float v = r.range(c.min, c.max);
      EXPECT_EQ(v, end == 0 ? c.min : c.max)
          << "range(" << c.min << ", " << c.max << ") at its " << end << " end";
    }
  }
}

struct IntRangeCase {
  int min, max_exclusive;
};

// A fixed seed makes the outcome repeatable. The widest range has 100 values, so 20000 draws give
// about 200 for each, and a value that never comes up points to a range that is cut short.
TEST(RandomTest, WholeNumbersReachTheLowerEndAndNeverTheUpper) {
  const std::vector<IntRangeCase> ranges = {{0, 2}, {1, 16}, {-3, 3}, {0, 100}, {10, 11}};
  pf::Random r(11);
  for (const IntRangeCase& c : ranges) {
    std::vector<int> seen(static_cast<size_t>(c.max_exclusive - c.min), 0);
    for (int i = 0; i < 20000; ++i) {
      int v = r.range_int(c.min, c.max_exclusive);
      // These two must stop the test and not merely report, since the value is used as an index
      // into `seen` right after. For {-3, 3}, a draw of -3 goes to index 0 and 2 to index 5.
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max_exclusive) << "the upper end is excluded";
      ++seen[static_cast<size_t>(v - c.min)];
    }
    for (size_t k = 0; k < seen.size(); ++k)
      EXPECT_GT(seen[k], 0) << c.min + static_cast<int>(k) << " never drawn from " << c.min << ".."
                            << c.max_exclusive;
  }
  EXPECT_EQ(r.range_int(4, 4), 4) << "an empty range gives its lower end";
  EXPECT_EQ(r.range_int(4, 2), 4);
}

TEST(RandomTest, TheSameSeedPlaysTheSameGame) {
  // Mixes float and whole-number draws from one generator, so both must use the sequence in a
  // repeatable way. A double holds either kind exactly, which allows the lists to be compared for
  // equality.
  auto play = [](uint64_t seed) {
    pf::Random r(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(r.range(-2.7f, 2.7f));
      out.push_back(r.range_int(0, 100));
    }
    return out;
  };
  EXPECT_EQ(play(7), play(7));
  EXPECT_NE(play(7), play(8));
  pf::Random r(7);
  // Moves the generator on by one draw, so that reseeding has something to undo.
  r.range(0, 1);
  r.reseed(7);
  EXPECT_EQ(r.range(-2.7f, 2.7f), play(7)[0]) << "reseeding starts the sequence again";
}

}  // namespace
