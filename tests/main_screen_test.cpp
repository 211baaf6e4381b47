// The main screen as a player sees it: what its creation sets up, the bar,
// the spawn countdown and the field limit, the era buttons, the first
// discovery, and a layout that fits phones and tablets.
#include <algorithm>

#include "creatures/anim_dead.h"
#include "economy/upgrades.h"
#include "main_scene_fixture.h"
#include "platform/animator.h"
#include "platform/audio.h"

namespace {

using MainScreenTest = MainSceneTest;

struct ScreenCase {
  int w, h;
  bool phone;
};
const ScreenCase kScreens[] = {{1080, 1920, true}, {1170, 2532, true}, {1536, 2048, false}};

std::string name_of(const ScreenCase& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

TEST_F(MainScreenTest, TheScreenShapeChoosesTheMenuScale) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(name_of(c));
    boot(1, c.w, c.h);
    EXPECT_EQ(Game::ratio_phone, c.phone);
    EXPECT_EQ(game().screen_width, static_cast<float>(c.w));
    EXPECT_EQ(game().screen_height, static_cast<float>(c.h));
    float s = c.phone ? 1.0f : 0.8f;
    for (const char* form : {"Menu_help_childform", "Menu_collection_panel_form", "Menu_new_era_childform",
                             "Menu_new_cat_childform"})
      EXPECT_EQ(named(form).local_scale, (pf::Vec3{s, s, s})) << form;
    runner_.reset();
    reset_class_wide_state();
  }
  // A screen exactly on the line (1390 / 1000 + 0.01 = 1.4) keeps what was known.
  for (bool before : {true, false}) {
    Game::ratio_phone = before;
    boot(1, 1000, 1390);
    EXPECT_EQ(Game::ratio_phone, before);
    runner_.reset();
    reset_class_wide_state();
  }
}

TEST_F(MainScreenTest, TheLanguageComesFromTheSystemOnlyTheFirstTime) {
  struct Case {
    const char* system;
    const char* stored;  // before the screen opens; nullptr: none
    const char* code;
    const char* header;  // the new-dog panel's title
  };
  const Case cases[] = {
      {"Russian", nullptr, "RUSSIAN", "Новая собака"},
      {"Ukrainian", nullptr, "RUSSIAN", "Новая собака"},
      {"Belarusian", nullptr, "RUSSIAN", "Новая собака"},
      {"English", nullptr, "ENGLISH", "New dog"},
      {"German", nullptr, "ENGLISH", "New dog"},
      {"Russian", "ENGLISH", "ENGLISH", "New dog"},
      {"English", "RUSSIAN", "RUSSIAN", "Новая собака"},
      // A code of no language leaves the texts as the scene made them.
      {"English", "KLINGON", "KLINGON", "New dog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " / " + (c.stored ? c.stored : "none"));
    RunnerOptions opt;
    opt.scene = 100;
    opt.system_language = c.system;
    runner_ = std::make_unique<Runner>(opt);
    if (c.stored) app().prefs().set_string("Language", c.stored);
    reload();
    EXPECT_EQ(app().prefs().get_string("Language"), c.code);
    play("tap tag:egg_tag#0\nframes 1");
    EXPECT_TRUE(named("Menu_new_cat").active_self());
    EXPECT_EQ(named("Text_Name_Header_panel_new_cat").get<pf::Text>()->text, c.header);
    runner_.reset();
    reset_class_wide_state();
  }
}

TEST_F(MainScreenTest, ALaterStartLoadsTheProgressAndTurnsTheSoundOn) {
  boot(2);
  pf::PrefStore& prefs = app().prefs();
  prefs.set_int("Era", 2);
  prefs.set_int("opened_cats", 7);
  prefs.set_int("game_over", 1);
  app().audio().set_listener_volume(0);
  named("Button_change_sound_on").set_active(false);
  named("Button_change_sound_off").set_active(true);
  // A field saved empty.
  std::vector<std::string> saved_field;
  for (const auto& [key, value] : prefs.entries())
    if (key.rfind("save_count_", 0) == 0) saved_field.push_back(key);
  for (const std::string& key : saved_field) prefs.set_int(key, 0);
  clear_field();
  reload();
  EXPECT_EQ(Game::Era, 2);
  EXPECT_EQ(Game::opened_cats, 7);
  EXPECT_FALSE(Game::pause_start_game);
  EXPECT_FALSE(Game::spawn_first_cat);
  EXPECT_EQ(app().audio().listener_volume(), 1);
  EXPECT_TRUE(named("Button_change_sound_on").active_self());
  EXPECT_FALSE(named("Button_change_sound_off").active_self());
  EXPECT_TRUE(named("button_gameover").active_self());
  EXPECT_TRUE(named("Button_era_2").active_self());
  EXPECT_FALSE(named("Button_era_3").active_self());
  EXPECT_FALSE(named("Menu_new_cat").active_self());
  // The first era's field in front, its button marked.
  EXPECT_EQ(layer(1).sibling_index(), 2);
  EXPECT_EQ(layer(2).sibling_index(), 1);
  EXPECT_EQ(layer(3).sibling_index(), 0);
  EXPECT_TRUE(Near(xy(named("Glow_effect")), xy(named("Button_era_1")), 1e-4f));
  // No first egg this time; the first timed egg comes about 2 s after the screen opens.
  EXPECT_TRUE(children().empty());
  seconds(1.95);
  EXPECT_TRUE(children().empty());
  seconds(0.1);
  EXPECT_EQ(children().size(), 1u);
}

TEST_F(MainScreenTest, TheBarShowsTheBalances) {
  struct Case {
    float money, diamond;
    const char* money_text;
    const char* diamond_text;
  };
  const Case cases[] = {
      {0, 0, "x 0", "x 0"},
      {2.5f, 1, "x 2", "x 1"},
      {999, 12, "x 999", "x 12"},
      {999.5f, 3, "x 999.5", "x 3"},
      {1500, 0, "x 1.5K", "x 0"},
      {2500000, 0, "x 2.5M", "x 0"},
      {1e16f, 0, "x 10000.0T", "x 0"},
  };
  boot(1);
  for (const Case& c : cases) {
    Game::money = c.money;
    Game::diamond = c.diamond;
    frames(1);
    EXPECT_EQ(named("Text_money").get<pf::Text>()->text, c.money_text) << c.money;
    EXPECT_EQ(named("Text_diamond").get<pf::Text>()->text, c.diamond_text) << c.diamond;
  }
}

TEST_F(MainScreenTest, TheUpgradesSetTheSpawnIntervalAndLevel) {
  struct Case {
    float level;
    float interval;  // seconds
    int spawn_level;
  };
  // A level between whole numbers keeps what the level before it chose (level 3 here).
  const Case cases[] = {{3, 8, 3}, {0, 10, 1}, {1, 10, 1}, {2, 9, 2}, {3, 8, 3},  {2.5f, 8, 3},
                        {4, 7, 4}, {5, 6, 5},  {6, 5, 6},  {9, 5, 6}, {-1, 10, 1}};
  boot(1);
  for (const Case& c : cases) {
    Upgrades::upgrade_time_spawn_lvl = c.level;
    Upgrades::upgrade_lvl_new_creatures = c.level;
    frames(1);
    EXPECT_EQ(game().time_spawn, c.interval) << c.level;
    EXPECT_EQ(game().cat_current, &tmpl(c.spawn_level)) << c.level;
  }
}

TEST_F(MainScreenTest, TimedEggsHaveTheSpawnLevel) {
  boot_empty(4);
  Game::pause_start_game = false;
  Game::opened_cats = 15;
  Upgrades::upgrade_lvl_new_creatures = 6;
  Upgrades::upgrade_time_spawn_lvl = 6;
  // The countdown set at the first egg runs out first; then every 5 s.
  seconds(10.1);
  ASSERT_EQ(children().size(), 1u);
  pf::Object& egg = *children()[0];
  EXPECT_EQ(egg.tag, "egg_tag");
  EXPECT_EQ(dog(egg).level, 6);
  EXPECT_EQ(egg.parent(), &layer(2));
  EXPECT_EQ(game().time_spawn, 5);
  seconds(5);
  EXPECT_EQ(children().size(), 2u);
}

// Eleven things on the field and the countdown running.
void fill_to_eleven(MainSceneTest& t) {
  t.boot_empty(9);
  Game::pause_start_game = false;
  Game::opened_cats = 15;
  for (int i = 0; i < 11; ++i) t.put_egg(1, {-1.5f + 0.3f * static_cast<float>(i), 0});
  t.frames(1);
}

TEST_F(MainScreenTest, TheTwelfthPlacementFillsTheField) {
  fill_to_eleven(*this);
  EXPECT_FALSE(Game::max_cats_onscene);
  // With 11 a placement still happens and makes 12.
  while (children().size() == 11 && app().time() < 20) frames(1);
  EXPECT_EQ(children().size(), 12u);
  frames(1);
  pf::Text& countdown = *named("Text_second_last_button").get<pf::Text>();
  EXPECT_EQ(countdown.text, "FULL");
  EXPECT_EQ(countdown.font_size, 36);
  EXPECT_TRUE(Game::max_cats_onscene);
  pf::Animator& pulse = *named("Timer").get<pf::Animator>();
  EXPECT_TRUE(pulse.enabled);
  EXPECT_EQ(pulse.current_state(), "button_add_cat_1");
  seconds(30);
  EXPECT_EQ(children().size(), 12u);
  // Room again: back to counting, in its own size, without the pulse.
  scene().destroy(*children()[0]);
  frames(1);
  EXPECT_FALSE(Game::max_cats_onscene);
  EXPECT_EQ(countdown.font_size, 60);
  EXPECT_EQ(countdown.text, "9");
  EXPECT_FALSE(pulse.enabled);
}

TEST_F(MainScreenTest, AFullFieldFreezesTheCountdownWhereItStands) {
  fill_to_eleven(*this);
  while (game().time_microtimer > 5.5f) frames(1);
  ASSERT_EQ(children().size(), 11u);
  // A bought egg makes twelve in the middle of the countdown.
  put_egg(2, {0, 1});
  frames(1);
  float frozen = game().time_microtimer;
  EXPECT_TRUE(Game::max_cats_onscene);
  seconds(20);
  EXPECT_EQ(game().time_microtimer, frozen);
  EXPECT_EQ(children().size(), 12u);
  scene().destroy(*children()[3]);
  frames(1);
  EXPECT_EQ(named("Text_second_last_button").get<pf::Text>()->text, "5");
  double freed = app().time();
  while (children().size() == 11 && app().time() < freed + 20) frames(1);
  // The next egg comes when the rest of the frozen countdown has run, not a whole interval later.
  EXPECT_NEAR(app().time() - freed, frozen, 3 * kDt);
}

TEST_F(MainScreenTest, EggsAndTheLuckyBannerCountTowardsTheLimit) {
  fill_to_eleven(*this);
  const pf::Template* banner = dog(*children()[0]).Panel_lucky;
  ASSERT_NE(banner, nullptr);
  pf::Object& b = scene().instantiate(*banner, {0, 2, 0});
  b.set_parent(&layer(1), true);
  frames(1);
  EXPECT_EQ(game().count_cats_on_scene, 12);
  EXPECT_TRUE(Game::max_cats_onscene);
  EXPECT_EQ(named("Text_second_last_button").get<pf::Text>()->text, "FULL");
  // The banner goes by itself and the field has room again.
  seconds(3.5);
  EXPECT_EQ(game().count_cats_on_scene, 11);
  EXPECT_FALSE(Game::max_cats_onscene);
}

TEST_F(MainScreenTest, TheFirstStartPauseShowsNoCountdown) {
  boot(1);
  for (int i = 0; i < 11; ++i) put_egg(1, {0, 0});
  Game::max_cats_onscene = true;  // as the last screen left it
  seconds(15);
  EXPECT_EQ(children().size(), 12u);
  EXPECT_TRUE(Game::max_cats_onscene);
  EXPECT_EQ(named("Text_second_last_button").get<pf::Text>()->text, "");
  EXPECT_FALSE(named("Timer").get<pf::Animator>()->enabled);
  Game::max_cats_onscene = false;
  frames(1);
  EXPECT_FALSE(Game::max_cats_onscene) << "not updated while the pause holds";
}

TEST_F(MainScreenTest, TheEraButtonsShowTheErasReached) {
  struct Case {
    int era;
    bool two, three;
  };
  boot(1);
  // An era out of range leaves the buttons as the last one showed them.
  for (Case c : {Case{0, false, false}, Case{1, false, false}, Case{3, true, true}, Case{7, true, true},
                 Case{2, true, false}, Case{-1, true, false}, Case{0, false, false}}) {
    Game::Era = c.era;
    frames(1);
    EXPECT_TRUE(named("Button_era_1").active_self()) << c.era;
    EXPECT_EQ(named("Button_era_2").active_self(), c.two) << c.era;
    EXPECT_EQ(named("Button_era_3").active_self(), c.three) << c.era;
  }
}

TEST_F(MainScreenTest, OneAnnouncementPerFrameAndOneLevelEach) {
  boot_empty(1);
  Game::opened_cats = 3;
  Game::open_new_cat = true;
  Game::open_new_cat = true;
  frames(1);
  EXPECT_EQ(Game::opened_cats, 4);
  EXPECT_EQ(app().prefs().get_int("opened_cats"), 4);
  EXPECT_FALSE(Game::open_new_cat);
  EXPECT_EQ(named("Image_new_cat").get<pf::Image>()->sprite, "dog04");
  EXPECT_TRUE(named("Menu_new_cat").active_self());
  frames(1);
  EXPECT_EQ(Game::opened_cats, 4);
  Game::opened_cats = 15;
  Game::open_new_cat = true;
  frames(1);
  EXPECT_EQ(Game::opened_cats, 15);
}

// ---- Layout ------------------------------------------------------------------

struct Box {
  float left, bottom, right, top;  // world units
  bool inside(const Box& o, float slack = 1e-3f) const {
    return left >= o.left - slack && right <= o.right + slack && bottom >= o.bottom - slack &&
           top <= o.top + slack;
  }
  bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
};

Box world_box(const pf::Object& o) {
  pf::Object::Box b = o.local_box();
  pf::Affine m = o.world_matrix();
  pf::Vec2 a = m.apply({b.x, b.y}), c = m.apply({b.x + b.w, b.y + b.h});
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

TEST_F(MainScreenTest, TheLayoutFitsPhonesAndTablets) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(name_of(c));
    boot(1, c.w, c.h);
    Game::Era = 3;  // every era button shown
    frames(1);
    const pf::Camera& cam = app().camera();
    float half_w = cam.world_width() / 2;
    Box screen{-half_w, -5, half_w, 5};
    Box bar = world_box(named("Bar"));
    EXPECT_NEAR(bar.top, 5, 1e-4) << "the bar hangs from the top";
    EXPECT_NEAR(bar.left, -half_w, 1e-4);
    EXPECT_NEAR(bar.right, half_w, 1e-4);

    // Everything in the bar is on screen, inside the bar, and apart.
    std::vector<std::string> items = {"Text_money",   "Text_diamond", "Timer",
                                      "Button_era_1", "Button_era_2", "Button_era_3"};
    for (size_t i = 0; i < items.size(); ++i) {
      Box b = world_box(named(items[i]));
      EXPECT_TRUE(b.inside(screen)) << items[i];
      EXPECT_TRUE(b.inside(bar)) << items[i];
      for (size_t j = i + 1; j < items.size(); ++j)
        EXPECT_FALSE(b.overlaps(world_box(named(items[j])))) << items[i] << " and " << items[j];
    }

    // The three era fields are one rectangle, under the bar, on screen, and
    // a dog held at any border still stands on them.
    Box field = world_box(layer(1));
    for (int i = 2; i <= 3; ++i) {
      Box other = world_box(layer(i));
      EXPECT_NEAR(other.left, field.left, 1e-4);
      EXPECT_NEAR(other.top, field.top, 1e-4);
      EXPECT_NEAR(other.right, field.right, 1e-4);
      EXPECT_NEAR(other.bottom, field.bottom, 1e-4);
    }
    EXPECT_TRUE(field.inside(screen));
    EXPECT_LE(field.top, bar.bottom + 1e-4);
    Box borders{cam.viewport_to_world({0.1f, 0}).x, cam.viewport_to_world({0, 0.2f}).y,
                cam.viewport_to_world({0.9f, 0}).x, cam.viewport_to_world({0, 0.9f}).y};
    EXPECT_TRUE(borders.inside(field));
    // The whole spawn area lies inside the borders.
    pf::Vec2 centre = layer(1).world_matrix().apply({0, 0});
    float unit = 1 / pf::Canvas::kUnitsPerWorldUnit;
    Box spawn{centre.x - 250 * unit, centre.y - 320 * unit, centre.x + 249 * unit, centre.y + 349 * unit};
    EXPECT_TRUE(spawn.inside(borders));

    // The row of menu buttons lies under the field, on screen.
    Box bottom = world_box(named("Bottom_bar"));
    EXPECT_TRUE(bottom.inside(screen));
    EXPECT_LE(bottom.top, field.bottom + 1e-4);
    for (pf::Object* b : named("Bottom_bar").children())
      EXPECT_TRUE(world_box(*b).inside(screen)) << b->name();
    runner_.reset();
    reset_class_wide_state();
  }
}

}  // namespace
