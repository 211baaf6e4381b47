// The dogs on the field as a player meets them: eggs that hatch, dogs that
// earn, drops that merge or change nothing, wandering, the drawing order by
// height, and the short-lived effects.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "creatures/anim_dead.h"
#include "creatures/monetka_dead_move.h"
#include "creatures/move.h"
#include "creatures/sorting_y.h"
#include "creatures/taxi_dead.h"
#include "economy/upgrades.h"
#include "main_scene_fixture.h"
#include "persistence/save_load.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics.h"

namespace {

using CreaturesTest = MainSceneTest;

// ---- Drag and drop -------------------------------------------------------

struct DropCase {
  const char* story;
  int dragged;  // level of the dragged dog
  int partner;  // level of what lies at the release point; 0: nothing
  bool partner_is_egg;
  pf::Vec2 release;                  // world point where the finger lets go
  std::map<std::string, int> after;  // what the field holds afterwards, by tag
  bool merged;
};

// The dragged dog starts at (-1.2, 0.5); a partner stands at (1.2, 0.5), so a
// release at (1.5, 0.7) is on the partner but not on its centre.
const DropCase kDrops[] = {
    {"two level-1 dogs give one level-2 dog", 1, 1, false, {1.5f, 0.7f}, {{"cat01", 0}, {"cat02", 1}}, true},
    {"two level-7 dogs give one level-8 dog", 7, 7, false, {1.5f, 0.7f}, {{"cat07", 0}, {"cat08", 1}}, true},
    {"two level-14 dogs give one level-15 dog",
     14,
     14,
     false,
     {1.5f, 0.7f},
     {{"cat14", 0}, {"cat15", 1}},
     true},
    {"level 15 is the top and never merges", 15, 15, false, {1.5f, 0.7f}, {{"cat15", 2}}, false},
    {"a dog dropped on an egg stays a dog", 1, 1, true, {1.5f, 0.7f}, {{"cat01", 1}, {"egg_tag", 1}}, false},
    {"a dog dropped on another level stays", 1, 2, false, {1.5f, 0.7f}, {{"cat01", 1}, {"cat02", 1}}, false},
    {"a dog dropped on empty ground stays there", 3, 0, false, {1.5f, 0.7f}, {{"cat03", 1}}, false},
    {"a dog dropped past the border is held at it", 3, 0, false, {4.0f, 4.8f}, {{"cat03", 1}}, false},
};

class DropTest : public MainSceneTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, TheDropMergesOnlyTwoDogsOfOneLevel) {
  const DropCase& c = GetParam();
  boot_empty(4);
  // The lucky merge at its most likely, to show that it never touches these drops.
  Upgrades::upgrade_lucky_lvl = c.dragged >= 14 ? 6 : 1;
  Game::opened_cats = 15;  // nothing to discover
  pf::Object& dragged = put_dog(c.dragged, {-1.2f, 0.5f});
  pf::Object* partner = nullptr;
  if (c.partner && c.partner_is_egg) partner = &put_egg(c.partner, {1.2f, 0.5f});
  if (c.partner && !c.partner_is_egg) partner = &put_dog(c.partner, {1.2f, 0.5f});
  frames(1);
  show_layer_of(c.dragged);
  pf::Handle dragged_h = &dragged, partner_h = partner;
  auto stored = app().prefs().entries();
  runner_->dump();

  play("drag @-1.2,0.5 " + at(c.release) + "\nframes 1");

  for (const auto& [tag, n] : c.after) EXPECT_EQ(count(tag), n) << tag;
  // A merge has the field saved; a drop that changes nothing stores nothing.
  if (c.merged) {
    for (const auto& [tag, n] : c.after)
      EXPECT_EQ(app().prefs().get_int("save_count_cats" + tag.substr(3)), n) << tag;
  } else {
    EXPECT_EQ(app().prefs().entries(), stored);
  }
  for (pf::Object* o : children()) EXPECT_EQ(o->get<Anim_dead>(), nullptr) << "no lucky banner";
  auto sounds = runner_->dump()["sounds"];
  if (c.merged) {
    EXPECT_FALSE(dragged_h);
    EXPECT_FALSE(partner_h);
    // The new dog stands where the finger let go, on its own level's layer, and sings.
    auto made = with_tag(c.after.rbegin()->first);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(Near(xy(*made[0]), c.release));
    EXPECT_EQ(made[0]->parent(), &layer(level_row(made[0]->tag)->layer));
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "new_cat"), sounds.end());
  } else {
    ASSERT_TRUE(dragged_h);
    DragDrop& d = dog(*dragged_h.get());
    pf::Vec2 held{std::clamp(c.release.x, d.leftBorder, d.rightBorder),
                  std::clamp(c.release.y, d.bottomBorder, d.topBorder)};
    EXPECT_TRUE(Near(xy(*dragged_h.get()), held));
    if (partner) {
      ASSERT_TRUE(partner_h);
      EXPECT_TRUE(Near(xy(*partner_h.get()), {1.2f, 0.5f}));
    }
    // The dragged dog can be found by the next release test again.
    EXPECT_TRUE(dragged_h->get<pf::BoxCollider2D>()->enabled);
    EXPECT_TRUE(sounds.empty()) << sounds.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Drops, DropTest, ::testing::ValuesIn(kDrops),
                         [](const ::testing::TestParamInfo<DropCase>& i) {
                           std::string n = i.param.story;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Merges one pair after another on one field and reports, for each, the
// level made and whether a lucky banner appeared.
struct MergeOutcome {
  int level;
  bool banner;
};
std::vector<MergeOutcome> merge_pairs(MainSceneTest& t, Runner& r, int level, int pairs,
                                      const std::function<void(pf::Object&)>& check_banner) {
  std::vector<MergeOutcome> out;
  for (int i = 0; i < pairs; ++i) {
    pf::Object& a = t.put_dog(level, {-1.2f, 0.5f});
    t.put_dog(level, {1.2f, 0.5f});
    std::istringstream in("frames 1\ndrag @-1.2,0.5 @1.2,0.5\n");
    std::ostringstream o, e;
    EXPECT_EQ(r.run(in, o, e), 0) << e.str();
    (void)a;
    MergeOutcome m{0, false};
    for (int l = 1; l <= 3; ++l)
      for (pf::Object* c : t.layer(l).children()) {
        if (const LevelRow* row = level_row(c->tag)) m.level = row->level;
        if (c->get<Anim_dead>()) {
          m.banner = true;
          check_banner(*c);
        }
      }
    out.push_back(m);
    for (pf::Object* c : t.children()) t.scene().destroy(*c);
    r.run_frames(1);
  }
  return out;
}

TEST_F(CreaturesTest, TheLuckyUpgradeSometimesSkipsALevelAndShowsTheBanner) {
  struct Case {
    int level;
    float lucky_lvl;
  };
  for (Case c : {Case{3, 6}, Case{13, 6}, Case{3, 1}, Case{3, 0}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", lucky level " + std::to_string(c.lucky_lvl));
    boot_empty(17);
    Game::opened_cats = 15;
    show_layer_of(c.level);
    Upgrades::upgrade_lucky_lvl = c.lucky_lvl;
    auto outcomes = merge_pairs(*this, *runner_, c.level, 60, [&](pf::Object& banner) {
      // Always the same place of the layer the dragged dog lived on, and it
      // counts towards the field limit while it lives.
      EXPECT_EQ(banner.parent(), &layer(level_row(c.level)->layer));
      EXPECT_EQ(banner.local_position(), (pf::Vec3{-190, 460, 0}));
      EXPECT_EQ(banner.local_scale, (pf::Vec3{1, 1, 1}));
    });
    int lucky = 0;
    for (const MergeOutcome& m : outcomes) {
      EXPECT_TRUE(m.level == c.level + 1 || m.level == c.level + 2) << m.level;
      EXPECT_EQ(m.banner, m.level == c.level + 2);
      lucky += m.level == c.level + 2;
    }
    // At level 1 no merge is lucky, although a draw of 1 would be "at most 1".
    if (c.lucky_lvl <= 1) {
      EXPECT_EQ(lucky, 0);
    } else {
      EXPECT_GT(lucky, 0);
    }
    runner_.reset();
    reset_class_wide_state();
  }
}

TEST_F(CreaturesTest, LevelFourteenAlwaysGivesFifteenWithoutTheBanner) {
  boot_empty(5);
  Game::opened_cats = 15;
  show_layer_of(14);
  Upgrades::upgrade_lucky_lvl = 6;
  for (const MergeOutcome& m : merge_pairs(*this, *runner_, 14, 40, [](pf::Object&) {})) {
    EXPECT_EQ(m.level, 15);
    EXPECT_FALSE(m.banner);
  }
}

TEST_F(CreaturesTest, AnEggCannotBeDraggedNorMergedWith) {
  boot_empty(2);
  pf::Object& egg = put_egg(1, {-1.2f, 0.5f});
  pf::Object& other = put_egg(1, {1.2f, 0.5f});
  frames(1);
  play("drag @-1.2,0.5 @1.2,0.5\nframes 1");
  EXPECT_TRUE(Near(xy(egg), {-1.2f, 0.5f}));
  EXPECT_TRUE(Near(xy(other), {1.2f, 0.5f}));
  EXPECT_EQ(count("egg_tag"), 2);
  EXPECT_TRUE(egg.get<pf::BoxCollider2D>()->enabled);
}

TEST_F(CreaturesTest, ATappedDogIsFoundByTheNextDropAndMerges) {
  boot_empty(2);
  Game::opened_cats = 15;
  pf::Object& target = put_dog(2, {1.2f, 0.5f});
  put_dog(2, {-1.2f, 0.5f});
  frames(1);
  play("tap @1.2,0.5\nframes 1");
  EXPECT_TRUE(target.get<pf::BoxCollider2D>()->enabled);
  play("drag @-1.2,0.5 @1.2,0.5\nframes 1");
  EXPECT_EQ(count("cat03"), 1);
  EXPECT_EQ(count("cat02"), 0);
}

TEST_F(CreaturesTest, ADogFollowsTheFingerAndIsHeldInsideTheField) {
  boot_empty(2);
  pf::Object& d = put_dog(1, {0, 0});
  frames(1);
  pf::Camera& cam = app().camera();
  app().input().push_down(cam.world_to_screen({0, 0}));
  frames(1);
  // The press switches its collider off, so the release test cannot find the dog itself.
  EXPECT_FALSE(d.get<pf::BoxCollider2D>()->enabled);
  app().input().push_move(cam.world_to_screen({0.5f, 1}));
  frames(1);
  EXPECT_TRUE(dog(d).interaction);
  EXPECT_FALSE(d.get<pf::CanvasGroup>()->blocks_raycasts);
  EXPECT_TRUE(Near(xy(d), {0.5f, 1}));
  app().input().push_move(cam.world_to_screen({-4.5f, -4.5f}));
  frames(1);
  EXPECT_TRUE(Near(xy(d), {dog(d).leftBorder, dog(d).bottomBorder}));
  app().input().push_up(cam.world_to_screen({-4.5f, -4.5f}));
  frames(1);
  EXPECT_FALSE(dog(d).interaction);
  EXPECT_TRUE(d.get<pf::BoxCollider2D>()->enabled);
  EXPECT_TRUE(d.get<pf::CanvasGroup>()->blocks_raycasts);
  EXPECT_EQ(d.get<pf::CanvasGroup>()->alpha, 1);
}

TEST_F(CreaturesTest, TheFieldBordersFollowTheScreen) {
  struct Case {
    int w, h;
    float half_width;  // 40 % of the world width
  };
  for (Case c : {Case{1080, 1920, 2.25f}, Case{1170, 2532, 1.8483f}, Case{1536, 2048, 3.0f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    boot_empty(1, c.w, c.h);
    pf::Object& d = put_dog(1, {0, 0});
    frames(1);
    EXPECT_NEAR(dog(d).leftBorder, -c.half_width, 1e-3);
    EXPECT_NEAR(dog(d).rightBorder, c.half_width, 1e-3);
    EXPECT_NEAR(dog(d).bottomBorder, -3, 1e-4);
    EXPECT_NEAR(dog(d).topBorder, 4, 1e-4);
    runner_.reset();
  }
}

// ---- Eggs and hatching --------------------------------------------------

TEST_F(CreaturesTest, AnEggIsAnEggFromTheMomentItIsPlaced) {
  boot_empty(3);
  pf::Object& egg = place_egg(scene(), tmpl(1), named("Main_screen"), layer(1));
  // No frame has passed: a count of the field by level tags in this frame
  // must not take it for a hatched level-1 dog.
  EXPECT_EQ(egg.tag, "egg_tag");
  EXPECT_TRUE(scene().find_with_tag("cat01").empty());
  EXPECT_EQ(scene().find_with_tag("egg_tag").size(), 1u);
  EXPECT_EQ(dog(egg).level, 1);
  EXPECT_EQ(dog(egg).my_tag, "cat01");
  EXPECT_EQ(egg.get<pf::Image>()->sprite, "egg");
  EXPECT_TRUE(Save_load::save_data_bool);
  // Placed in the middle of the first layer.
  pf::Vec3 p = egg.local_position();
  EXPECT_GE(p.x, -250);
  EXPECT_LE(p.x, 249);
  EXPECT_GE(p.y, -320);
  EXPECT_LE(p.y, 349);
  EXPECT_EQ(p.x, std::floor(p.x));
  frames(1);
  EXPECT_EQ(egg.tag, "egg_tag");
  EXPECT_EQ(egg.size(), (pf::Vec2{170, 170}));
  EXPECT_NE(app().prefs().get_int("save_count_cats01").value_or(0), 1);
  // It wobbles in its first frame.
  EXPECT_EQ(egg.get<pf::Animator>()->current_state(), "egg_moved");
}

TEST_F(CreaturesTest, AnEggMovesToTheLayerOfItsLevel) {
  boot_empty(3);
  Game::opened_cats = 15;
  pf::Object& six = place_egg(scene(), tmpl(6), named("Main_screen"), layer(1));
  pf::Vec2 where = xy(six);
  frames(1);
  EXPECT_EQ(six.parent(), &layer(2));
  EXPECT_TRUE(Near(xy(six), where, 1e-4f));
  EXPECT_EQ(six.tag, "egg_tag");
}

TEST_F(CreaturesTest, TappingAnEggHatchesIt) {
  boot_empty(3);
  pf::Object& egg = put_egg(1, {0.3f, 0.2f});
  frames(1);
  runner_->dump();
  Game::opened_cats = 0;
  play("tap @0.3,0.2\nframes 1");
  EXPECT_FALSE(dog(egg).egg_stage);
  EXPECT_EQ(egg.tag, "cat01");
  EXPECT_EQ(egg.get<pf::Image>()->sprite, "dog01");
  EXPECT_EQ(egg.size(), (pf::Vec2{230, 230}));
  EXPECT_EQ(egg.get<pf::Animator>()->current_state(), "increase_anim");
  // The very first dog is discovered as it hatches.
  EXPECT_EQ(Game::opened_cats, 1);
  auto dump = runner_->dump();
  EXPECT_EQ(dump["sounds"], nlohmann::json::array({"new_cat"}));
  // The burst is drawn on the field, over the dogs but outside their layers
  // (it must not count towards the field limit), and is gone after a second.
  pf::Object* bang = nullptr;
  scene().walk([&](pf::Object& o) {
    if (o.get<Taxi_dead>()) bang = &o;
  });
  ASSERT_NE(bang, nullptr);
  EXPECT_EQ(bang->parent(), scene().find("Panel_center_1")->parent());
  EXPECT_TRUE(Near(xy(*bang), {0.3f, 0.2f}));
  // As wide as the dog and a half: 320 canvas units.
  EXPECT_NEAR(bang->world_matrix().scale_x() * bang->size().x, 320 / pf::Canvas::kUnitsPerWorldUnit, 1e-3);
  pf::Handle bang_h = bang;
  seconds(0.95);
  EXPECT_TRUE(bang_h);
  seconds(0.1);
  EXPECT_FALSE(bang_h);
  // Hatching a later egg discovers nothing: levels are discovered when they are made.
  play("press button_new_cat_ok\nframes 1\npress button_new_era\nframes 1");
  pf::Object& second = put_egg(1, {-1, -1});
  frames(1);
  play("tap @-1,-1\nframes 1");
  EXPECT_FALSE(dog(second).egg_stage);
  EXPECT_EQ(Game::opened_cats, 1);
}

TEST_F(CreaturesTest, AnEggHatchedInTheFrameOfASaveIsSavedAsADog) {
  boot_empty(3);
  Game::opened_cats = 15;
  put_egg(3, {0.3f, 0.2f});
  frames(1);
  // Something else asks for the field to be saved in the very frame of the tap.
  Save_load::save_data_bool = true;
  play("tap @0.3,0.2\nframes 1");
  EXPECT_EQ(app().prefs().get_int("save_count_cats03"), 1);
}

TEST_F(CreaturesTest, AnEggOutsideTheBordersStaysUntilItHatches) {
  boot_empty(3);
  pf::Object& egg = put_egg(1, {2.6f, -3.4f});
  seconds(5);
  EXPECT_TRUE(Near(xy(egg), {2.6f, -3.4f}, 1e-4f));
  play("tap @2.6,-3.4\nframes 1");
  EXPECT_TRUE(Near(xy(egg), {dog(egg).rightBorder, dog(egg).bottomBorder}, 1e-4f));
}

TEST_F(CreaturesTest, ADogAsksForItsDiscoveryWhenItIsMade) {
  struct Case {
    int level;
    bool egg;
    int opened;
    bool announced;
  };
  const Case cases[] = {
      {2, true, 1, true},   // a level-2 egg is announced before it hatches
      {2, true, 2, false},  // already known
      {1, true, 0, false},  // level 1 waits for the hatch
      {1, false, 0, false},  {6, false, 5, true},    {6, false, 3, true},  // any count below the level asks
      {15, false, 14, true}, {15, false, 15, false},                       // everything discovered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.egg ? " egg" : " dog") + ", opened " +
                 std::to_string(c.opened));
    boot_empty(3);
    Game::opened_cats = c.opened;
    if (c.egg)
      put_egg(c.level, {0, 0});
    else
      put_dog(c.level, {0, 0});
    frames(1);
    // The main screen announces at once what was asked for in the frame.
    EXPECT_EQ(Game::opened_cats, c.announced ? c.opened + 1 : c.opened);
    EXPECT_EQ(named("Menu_new_cat").active_self(), c.announced);
    runner_.reset();
    reset_class_wide_state();
  }
}

// ---- Income and taps ------------------------------------------------------

// Texts of the pop-ups a dog shows right now.
std::vector<std::string> popups(const pf::Object& d) {
  std::vector<std::string> out;
  for (pf::Object* c : d.children())
    if (c->get<Monetka_dead_move>()) out.push_back(c->get<pf::Text>()->text);
  return out;
}

TEST_F(CreaturesTest, ADogEarnsItsLevelsCoinsEveryThreeSecondsWithAPopUp) {
  struct Case {
    int level;
    float coins;
    const char* shown;
  };
  for (Case c : {Case{1, 1, "1"}, Case{2, 2.5f, "2.5"}, Case{12, 420, "420"}, Case{15, 3000, "3000"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    boot_empty(8);
    Game::opened_cats = 15;
    pf::Object& d = put_dog(c.level, {0, 0});
    double made = app().time();
    std::vector<double> paid_at;
    while (paid_at.size() < 3 && app().time() < made + 20) {
      float before = Game::money;
      frames(1);
      if (Game::money != before) {
        EXPECT_EQ(Game::money - before, c.coins);
        // Counted in the frame its pop-up shows the same amount.
        EXPECT_EQ(popups(d).back(), c.shown);
        paid_at.push_back(app().time());
      }
    }
    ASSERT_EQ(paid_at.size(), 3u);
    EXPECT_GE(paid_at[0] - made, 3.0);
    EXPECT_LE(paid_at[0] - made, 4.0 + 2 * kDt);
    for (size_t i = 1; i < paid_at.size(); ++i) {
      EXPECT_GE(paid_at[i] - paid_at[i - 1], 3.0);
      EXPECT_LE(paid_at[i] - paid_at[i - 1], 3.0 + 2 * kDt);
    }
    EXPECT_EQ(Game::diamond, 0);
    runner_.reset();
    reset_class_wide_state();
  }
}

TEST_F(CreaturesTest, EachTapGivesOneRewardShownOnItsPopUp) {
  boot_empty(12);
  Game::opened_cats = 15;
  pf::Object& d = put_dog(2, {0, 0});  // 6 coins a tap, 2.5 every period
  frames(1);
  std::map<std::string, int> kinds;
  std::set<uint32_t> seen;
  for (int i = 0; i < 400; ++i) {
    float money = Game::money, diamonds = Game::diamond;
    play("tap " + at(xy(d)) + "\nframes 1");  // where the dog has wandered to
    float coins = Game::money - money, gems = Game::diamond - diamonds;
    std::vector<std::string> fresh;
    for (pf::Object* c : d.children())
      if (c->get<Monetka_dead_move>() && seen.insert(c->id()).second)
        fresh.push_back(c->get<pf::Text>()->text);
    ASSERT_EQ(fresh.size(), 1u) << "one pop-up per frame";
    const std::string& text = fresh.back();
    if (gems == 1) {
      EXPECT_EQ(coins, 0);
      EXPECT_EQ(text, "1");
      ++kinds["diamond"];
    } else if (coins == 6 || coins == 12) {
      EXPECT_EQ(gems, 0);
      EXPECT_EQ(text, coins == 6 ? "6" : "12");
      ++kinds[coins == 6 ? "single" : "double"];
    } else {
      // The timed income paid in this frame: a tap while its squeeze is due gives nothing.
      EXPECT_EQ(coins, 2.5f);
      EXPECT_EQ(text, "2.5");
      ++kinds["refused"];
    }
  }
  EXPECT_GT(kinds["diamond"], 0);
  EXPECT_GT(kinds["double"], 0);
  EXPECT_GT(kinds["single"], 0);
  EXPECT_GT(kinds["refused"], 0);
}

TEST_F(CreaturesTest, PopUpsFloatUpWithTheirDogAndGoWithIt) {
  boot_empty(12);
  Game::opened_cats = 15;
  pf::Object& a = put_dog(1, {-1.2f, 0.5f});
  put_dog(1, {1.2f, 0.5f});
  frames(1);
  play("tap @-1.2,0.5\nframes 1");
  ASSERT_EQ(popups(a).size(), 1u);
  pf::Object* popup = a.children().back();
  pf::Handle popup_h = popup;
  pf::Vec2 start = xy(*popup);
  frames(30);
  EXPECT_NEAR(xy(*popup).y - start.y, 30 * kDt, 1e-3);
  play("drag @-1.2,0.5 @1.2,0.5");
  // Its dog is merged away: the pop-up goes with it.
  EXPECT_FALSE(popup_h);
}

// ---- Wandering --------------------------------------------------------------

TEST_F(CreaturesTest, AnEggNeverWalks) {
  boot_empty(6);
  pf::Object& egg = put_egg(1, {0, 0});
  Move& m = *egg.get<Move>();
  for (int i = 0; i < 600; ++i) {
    frames(1);
    EXPECT_FALSE(m.move_to_point);
    EXPECT_FALSE(egg.get<pf::Animator>()->get_bool("cat_move"));
  }
  EXPECT_TRUE(Near(xy(egg), {0, 0}, 1e-5f));
}

TEST_F(CreaturesTest, AHatchedDogIdlesThenWalksToAPointOfTheField) {
  boot_empty(6);
  pf::Object& d = put_dog(1, {0, 0});
  double made = app().time();
  Move& m = *d.get<Move>();
  frames(1);
  while (!m.move_to_point && app().time() < made + 10) frames(1);
  ASSERT_TRUE(m.move_to_point);
  double waited = app().time() - made;
  EXPECT_GE(waited, 1 - kDt);
  EXPECT_LE(waited, 4 + 2 * kDt);
  EXPECT_GE(m.x_coord, -2.7f);
  EXPECT_LE(m.x_coord, 2.7f);
  EXPECT_GE(m.y_coord, -3.6f);
  EXPECT_LE(m.y_coord, 4.0f);
  // One world unit a second, straight at the target, showing the walk.
  pf::Vec2 before = xy(d);
  frames(1);
  if (m.move_to_point) {
    EXPECT_TRUE(d.get<pf::Animator>()->get_bool("cat_move"));
    pf::Vec2 step = xy(d) - before;
    EXPECT_NEAR(step.length(), kDt, 1e-4);
    pf::Vec2 to_target = pf::Vec2{m.x_coord, m.y_coord} - before;
    EXPECT_NEAR(step.x * to_target.y - step.y * to_target.x, 0, 1e-4);
  }
  // It stops once within one unit of the target (or held at a border) and idles 3..7 s.
  while (m.move_to_point && app().time() < made + 30) frames(1);
  if (!m.move_to_point) {
    EXPECT_FALSE(d.get<pf::Animator>()->get_bool("cat_move"));
    EXPECT_GE(m.time_to_move, 3);
    EXPECT_LE(m.time_to_move, 7);
  }
}

TEST_F(CreaturesTest, ADragStopsTheWalkAtOnce) {
  boot_empty(6);
  pf::Object& d = put_dog(1, {0, 0});
  Move& m = *d.get<Move>();
  frames(1);
  // A walk long enough to be caught in the middle.
  auto far_walk = [&] { return m.move_to_point && (pf::Vec2{m.x_coord, m.y_coord} - xy(d)).length() > 1.5f; };
  for (int i = 0; i < 3000 && !far_walk(); ++i) frames(1);
  ASSERT_TRUE(far_walk());
  pf::Camera& cam = app().camera();
  pf::Vec2 p = xy(d);
  app().input().push_down(cam.world_to_screen(p));
  frames(1);
  app().input().push_move(cam.world_to_screen(p + pf::Vec2{0.3f, 0}));
  frames(1);
  EXPECT_FALSE(m.move_to_point);
  EXPECT_FALSE(m.move_set_stats);
  EXPECT_FALSE(d.get<pf::Animator>()->get_bool("cat_move"));
  EXPECT_GE(m.time_to_move, 3);
  EXPECT_LE(m.time_to_move, 7);
  float idle = m.time_to_move;
  // Held still under the finger: it goes nowhere by itself.
  pf::Vec2 held = xy(d);
  frames(300);
  EXPECT_TRUE(Near(xy(d), held, 1e-5f));
  EXPECT_EQ(m.time_to_move, idle);
  app().input().push_up(cam.world_to_screen(held));
  double released = app().time();
  frames(1);
  while (!m.move_to_point && app().time() < released + 10) frames(1);
  EXPECT_NEAR(app().time() - released, idle, 3 * kDt);
}

// ---- Drawing order by height -----------------------------------------------

TEST_F(CreaturesTest, TheLowestDogIsDrawnInFront) {
  boot_empty(6);
  pf::Object& low = put_egg(1, {0.2f, -0.3f});
  pf::Object& high = put_egg(1, {-0.2f, 0.6f});
  pf::Object& mid = put_egg(1, {0, 0.2f});
  frames(1);
  // A pass examines one dog a frame, then applies the order.
  frames(4);
  const auto& kids = layer(1).children();
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0], &high);
  EXPECT_EQ(kids[1], &mid);
  EXPECT_EQ(kids[2], &low);
  // The one in front is the one a tap finds.
  play("tap @0.1,-0.05\nframes 1");
  EXPECT_FALSE(dog(low).egg_stage);
  EXPECT_TRUE(dog(mid).egg_stage);
}

// A parent with a few children at chosen heights, in a scene of its own.
struct SortStage {
  std::vector<pf::Object*> kids;
  Sorting_y* sort = nullptr;
};

class SortingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_class_wide_state();
    Runner::scene_installer() = [this](pf::App& a) {
      a.register_scene(7, [this](pf::Scene& s) {
        pf::Object& parent = s.create("Parent");
        stage_.sort = &parent.add<Sorting_y>();
        stage_.sort->ReverseOrder = reverse_order_;
        stage_.sort->ReverseWorkingDirection = reverse_direction_;
        for (size_t i = 0; i < heights_.size(); ++i) {
          pf::Object& c = s.create(std::string(1, static_cast<char>('A' + i)), &parent);
          c.set_local_position({0, heights_[i], 0});
          stage_.kids.push_back(&c);
        }
      });
    };
  }
  void TearDown() override {
    runner_.reset();
    Runner::scene_installer() = nullptr;
  }
  void start(std::vector<float> heights, bool reverse_order = true, bool reverse_direction = false) {
    heights_ = std::move(heights);
    reverse_order_ = reverse_order;
    reverse_direction_ = reverse_direction;
    RunnerOptions opt;
    opt.scene = 7;
    runner_ = std::make_unique<Runner>(opt);
  }
  std::string order() {
    std::string s;
    for (pf::Object* c : runner_->app().scene().find("Parent")->children()) s += c->name();
    return s;
  }
  std::unique_ptr<Runner> runner_;
  SortStage stage_;
  std::vector<float> heights_;
  bool reverse_order_ = true, reverse_direction_ = false;
};

TEST_F(SortingTest, TheTwoSettingsChooseTheOrder) {
  struct Case {
    bool reverse_order, reverse_direction;
    const char* order;  // children A (y 0), B (y 2), C (y 1) after one pass
  };
  for (Case c : {Case{true, false, "BCA"}, Case{false, false, "ACB"}, Case{false, true, "ACB"},
                 Case{true, true, "ABC"}}) {
    SCOPED_TRACE(std::string("ReverseOrder ") + (c.reverse_order ? "set" : "clear") +
                 ", ReverseWorkingDirection " + (c.reverse_direction ? "set" : "clear"));
    stage_ = {};
    start({0, 2, 1}, c.reverse_order, c.reverse_direction);
    runner_->run_frames(3);
    EXPECT_EQ(order(), "ABC") << "three frames only collect";
    runner_->run_frames(1);
    EXPECT_EQ(order(), c.order);
    runner_.reset();
  }
}

TEST_F(SortingTest, EqualHeightsAndHiddenChildren) {
  // The later-examined of two at one height sorts as a little higher, so it goes behind.
  start({1, 1, -1});
  stage_.kids[2]->set_active(false);  // C, hidden: counts as far above everything
  runner_->run_frames(4);
  EXPECT_EQ(order(), "CBA");
}

TEST_F(SortingTest, AChildAddedDuringAPassStartsItAgain) {
  start({0, 2, 1});
  runner_->run_frames(2);
  pf::Scene& s = runner_->app().scene();
  pf::Object& d = s.create("D", s.find("Parent"));
  d.set_local_position({0, 3, 0});
  runner_->run_frames(4);
  EXPECT_EQ(order(), "ABCD") << "four children take four frames to collect";
  runner_->run_frames(1);
  EXPECT_EQ(order(), "DBCA");
}

TEST_F(SortingTest, AChildDestroyedBetweenCollectingAndApplyingIsSkipped) {
  start({0, 2, 1});
  runner_->run_frames(3);
  pf::Scene& s = runner_->app().scene();
  // One goes and one comes in the same frame: the count is the same, the entry is stale.
  s.destroy(*s.find("B"));
  s.create("D", s.find("Parent")).set_local_position({0, -1, 0});
  // The pass applies what it collected: the gone child is passed over.
  runner_->run_frames(1);
  EXPECT_EQ(order(), "DCA");
  // The next pass sees the newcomer.
  runner_->run_frames(4);
  EXPECT_EQ(order(), "CAD");
}

// ---- Short-lived effects -----------------------------------------------------

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runner::scene_installer() = [this](pf::App& a) {
      a.register_scene(7, [this](pf::Scene& s) {
        if (build_) build_(s);
      });
    };
  }
  void TearDown() override {
    runner_.reset();
    Runner::scene_installer() = nullptr;
  }
  pf::Scene& start(std::function<void(pf::Scene&)> build) {
    build_ = std::move(build);
    RunnerOptions opt;
    opt.scene = 7;
    runner_ = std::make_unique<Runner>(opt);
    return runner_->app().scene();
  }
  std::shared_ptr<pf::AnimationClip> clip(float length, bool ends_itself) {
    auto c = std::make_shared<pf::AnimationClip>();
    c->name = "show";
    c->length = length;
    if (ends_itself) c->events.push_back({1.0f, "Endanimation"});
    return c;
  }
  pf::Object& notice(pf::Scene& s, float delay, std::shared_ptr<pf::AnimationClip> c) {
    pf::Object& o = s.create("Notice");
    o.add<pf::Animator>().add_state(c);
    auto& d = o.add<Anim_dead>();
    d.cur_anim = c;
    d.time_to_play = delay;
    return o;
  }
  std::function<void(pf::Scene&)> build_;
  std::unique_ptr<Runner> runner_;
};

TEST_F(EffectsTest, ANoticePlaysAfterItsDelayAndIsGoneThreeSecondsLater) {
  struct Case {
    float delay;
    bool ends_itself;
    double gone_after;  // seconds from creation
  };
  for (Case c : {Case{0, false, 3}, Case{1, false, 4}, Case{0, true, 0.5}, Case{0.5f, true, 1}}) {
    SCOPED_TRACE("delay " + std::to_string(c.delay) + (c.ends_itself ? ", ends itself" : ""));
    pf::Handle h;
    pf::Animator* a = nullptr;
    start([&](pf::Scene& s) {
      pf::Object& o = notice(s, c.delay, clip(0.5f, c.ends_itself));
      h = &o;
      a = o.get<pf::Animator>();
    });
    runner_->run_frames(1);
    EXPECT_EQ(a->current_state(), c.delay == 0 ? "show" : "");
    runner_->run_seconds(c.gone_after - 0.05);
    EXPECT_TRUE(h);
    if (c.delay > 0) {
      EXPECT_EQ(a->current_state(), "show");
    }
    runner_->run_seconds(0.1);
    EXPECT_FALSE(h);
    runner_.reset();
  }
}

TEST_F(EffectsTest, EndanimationBeforeTheDelayEndsTheNoticeUnplayed) {
  pf::Handle h;
  start([&](pf::Scene& s) { h = &notice(s, 2, clip(0.5f, false)); });
  runner_->run_frames(5);
  h->get<Anim_dead>()->Endanimation();
  runner_->run_frames(1);
  EXPECT_FALSE(h);
}

TEST_F(EffectsTest, APopUpFloatsAlongItsOwnUpAndIsGoneAfterASecond) {
  pf::Handle h;
  start([&](pf::Scene& s) {
    pf::Object& o = s.create("Popup");
    o.local_rotation = 90;  // its up points to the world's left
    o.add<Monetka_dead_move>();
    h = &o;
  });
  runner_->run_seconds(0.5);
  EXPECT_NEAR(h->world_position().x, -0.5, 0.02);
  EXPECT_NEAR(h->world_position().y, 0, 1e-4);
  runner_->run_seconds(0.45);
  EXPECT_TRUE(h);
  runner_->run_seconds(0.1);
  EXPECT_FALSE(h);
}

TEST_F(EffectsTest, TheBurstIsGoneAfterASecond) {
  pf::Handle h;
  start([&](pf::Scene& s) { h = &s.create("Burst").add<Taxi_dead>().object(); });
  runner_->run_seconds(0.95);
  EXPECT_TRUE(h);
  runner_->run_seconds(0.1);
  EXPECT_FALSE(h);
}

TEST_F(CreaturesTest, TheLuckyBannerEndsWithItsAnimation) {
  boot_empty(3);
  Game::opened_cats = 15;
  show_layer_of(3);
  Upgrades::upgrade_lucky_lvl = 6;
  pf::Handle banner;
  for (int i = 0; i < 200 && !banner; ++i) {
    put_dog(3, {-1.2f, 0.5f});
    put_dog(3, {1.2f, 0.5f});
    play("frames 1\ndrag @-1.2,0.5 @1.2,0.5");
    for (pf::Object* c : layer(1).children())
      if (c->get<Anim_dead>()) banner = c;
    if (!banner) clear_field();
  }
  ASSERT_TRUE(banner);
  EXPECT_EQ(Game::max_cats_onscene, false);
  seconds(2.1);
  EXPECT_TRUE(banner);
  seconds(0.2);
  EXPECT_FALSE(banner);
}

}  // namespace
