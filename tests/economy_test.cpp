// The economy menus played through the headless runner: a player presses the
// buy, upgrade and shop buttons and sees labels, balances and stored values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/runner.h"
#include "content/main_scene.h"
#include "content/ui_kit.h"
#include "economy/buy_cats.h"
#include "economy/income.h"
#include "economy/language_pick.h"
#include "economy/reclam_controller.h"
#include "economy/upgrades.h"
#include "main_screen/game.h"
#include "platform/audio.h"
#include "platform/draw_list.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "state/class_wide.h"

namespace {

// The parts of the main scene the economy meets: the canvas, the field
// layers, the bottom bar, the menus layer and the object that carries Game.
void build_economy_stage(pf::Scene& scene) {
  MainScene ms;
  ms.scene = &scene;
  ms.canvas = &scene.create("Canvas");
  ms.canvas->add<pf::Canvas>().fit();
  ms.field = &kit::node(scene, *ms.canvas, "Field", {0, 0}, {1000, 1200});
  for (int i = 0; i < 3; ++i)
    ms.layers[static_cast<size_t>(i)] =
        &kit::node(scene, *ms.field, "Panel_center_" + std::to_string(i + 1), {0, 0}, {1000, 1200});
  // The bottom row spans the canvas, however wide the screen.
  ms.bottom_bar = &kit::node(scene, *ms.canvas, "Bottom_bar");
  ms.bottom_bar->rect.anchor_min = {0, 0};
  ms.bottom_bar->rect.anchor_max = {1, 0};
  ms.bottom_bar->rect.pivot = {0.5f, 0};
  ms.bottom_bar->rect.size_delta = {0, 280};
  ms.menus = &kit::node(scene, *ms.canvas, "Menus");
  kit::stretch(*ms.menus);
  ms.main_object = &scene.create("Main_screen_stage");
  ms.main_object->add<pf::AudioSource>();
  for (int k = 1; k <= 15; ++k) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "cat%02d", k);
    std::string t = tag;
    ms.cats[static_cast<size_t>(k - 1)] = &scene.add_template(t, [t](pf::Object& root) {
      root.tag = t;
      root.set_size({200, 200});
    });
  }
  // What the main screen decides at its creation, before the menus start.
  float shape = static_cast<float>(scene.app().system().screen_height()) /
                    static_cast<float>(scene.app().system().screen_width()) +
                0.01f;
  if (shape > 1.4f) Game::ratio_phone = true;
  if (shape < 1.4f) Game::ratio_phone = false;
  if (!scene.app().prefs().has("Language")) scene.app().prefs().set_string("Language", "ENGLISH");
  build_economy_menus(ms);
}

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_class_wide_state();
    Runner::scene_installer() = [](pf::App& app) {
      app.register_scene(0, build_economy_stage);
      app.register_scene(3, build_economy_stage);
    };
  }
  void TearDown() override { Runner::scene_installer() = nullptr; }

  // A fresh player in the main scene; `setup` runs in the store before the scene starts.
  void boot(const std::string& prefs_script = "", RunnerOptions opt = {}) {
    opt.scene = 3;
    runner_ = std::make_unique<Runner>(opt);
    if (!prefs_script.empty()) {
      play(prefs_script + "\nrestart");
    }
    play("frames 1");
  }

  void play(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(runner_->run(in, out, err), 0) << err.str();
  }
  void play_fails(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(runner_->run(in, out, err), 1) << "expected the script to fail: " << script;
  }

  nlohmann::json dump() { return runner_->dump(); }
  std::string text(const std::string& name) { return runner_->snapshot()["texts"][name].get<std::string>(); }
  bool active(const std::string& name) { return runner_->snapshot()["active"][name].get<bool>(); }
  nlohmann::json pref(const std::string& key) { return runner_->snapshot()["prefs"][key]; }
  float pref_float(const std::string& key) { return pref(key).get<float>(); }
  int eggs() { return runner_->snapshot()["field"]["children"].get<int>(); }

  reclam_controller& ads() { return *runner_->app().scene().find("Shop")->get<reclam_controller>(); }

  std::unique_ptr<Runner> runner_;
};

// ---- Buying dogs ----

TEST_F(EconomyTest, FirstStartShowsTablePricesAndZeroCountsInBothLanguages) {
  struct Case {
    const char* language;
    const char* count_line;
    const char* header;
    const char* name1;
  };
  for (const Case& c : {Case{"ENGLISH", "Purchased: 0", "Shop", "Hand dog"},
                        Case{"RUSSIAN", "Куплено: 0", "Магазин", "Ручная собачка"}}) {
    SCOPED_TRACE(c.language);
    reset_class_wide_state();
    boot(std::string("pref Language text ") + c.language);
    Game::opened_cats = 6;
    play("press button_menu_addcat_open\nframes 1");
    const char* coins[] = {"600", "1.7K", "5.0K", "14.0K", "50.0K"};
    const char* diamonds[] = {"1", "1", "2", "3", "4"};
    for (int k = 1; k <= 5; ++k) {
      std::string n = std::to_string(k);
      EXPECT_EQ(text("Text_money_buy_cat_" + n), coins[k - 1]);
      EXPECT_EQ(text("Text_diamond_buy_cat_" + n), diamonds[k - 1]);
      EXPECT_EQ(text("Text_description_buy_cat_" + n), c.count_line);
      EXPECT_EQ(pref("save_count_buy_cat_" + n), 0);
    }
    EXPECT_EQ(text("Text_Name_Header_addcat"), c.header);
    EXPECT_EQ(text("Text_name_buy_cat_1"), c.name1);
    EXPECT_FLOAT_EQ(pref_float("price_money_buy_cat_5"), 50000);
  }
}

TEST_F(EconomyTest, CoinPricesGrowByAFifthInFloatsAndAnExactBalanceIsEnough) {
  boot();
  Game::opened_cats = 2;
  Game::money = 600 + 720;  // exactly the first two prices
  play("press button_menu_addcat_open\nframes 1");
  play("press button_money_buy_cat01\nframes 1");
  EXPECT_EQ(pref_float("price_money_buy_cat_1"), 720.0f);
  EXPECT_EQ(text("Text_money_buy_cat_1"), "720");
  play("press button_money_buy_cat01\nframes 1");
  EXPECT_EQ(Game::money, 0.0f);
  EXPECT_EQ(pref_float("price_money_buy_cat_1"), 864.00006f);
  EXPECT_EQ(text("Text_money_buy_cat_1"), "864");
  EXPECT_EQ(text("Text_description_buy_cat_1"), "Purchased: 2");
  EXPECT_EQ(pref("save_count_buy_cat_1"), 2);
  EXPECT_EQ(eggs(), 2);

  // The label reads 864, yet the price is a hair above it.
  Game::money = 864;
  play("press button_money_buy_cat01\nframes 1");
  EXPECT_EQ(Game::money, 864.0f);
  EXPECT_TRUE(active("Menu_no_money"));
  EXPECT_EQ(text("Text_Name_Header_nomoney"), "No coins");
  EXPECT_EQ(eggs(), 2);

  play("press button_menu_nomoney_closed\nframes 1");
  Game::money = 864.00006f;
  play("press button_money_buy_cat01\nframes 1");
  EXPECT_EQ(pref_float("price_money_buy_cat_1"), 1036.8002f);
  EXPECT_EQ(text("Text_money_buy_cat_1"), "1.0K");
  EXPECT_EQ(pref("save_count_buy_cat_1"), 3);
  EXPECT_EQ(eggs(), 3);
}

TEST_F(EconomyTest, BoughtDogArrivesOnTheFirstLayerAndAsksForASave) {
  boot();
  Game::opened_cats = 6;
  Game::money = 50000;
  play("press button_menu_addcat_open\nframes 1\npress button_money_buy_cat05");
  play("frames 1");
  pf::Object* layer = runner_->app().scene().find("Panel_center_1");
  ASSERT_EQ(layer->child_count(), 1);
  pf::Vec3 p = layer->child(0)->local_position();
  EXPECT_GE(p.x, -250);
  EXPECT_LE(p.x, 249);
  EXPECT_GE(p.y, -320);
  EXPECT_LE(p.y, 349);
  EXPECT_EQ(p.x, std::floor(p.x));
  EXPECT_EQ(p.y, std::floor(p.y));
  EXPECT_EQ(layer->child(0)->tag, "cat05");
}

TEST_F(EconomyTest, DiamondBuyCountsButLeavesTheCoinPriceAlone) {
  boot();
  Game::opened_cats = 6;
  Game::diamond = 5;
  play("press button_menu_addcat_open\nframes 1\npress button_diamond_buy_cat04\nframes 1");
  EXPECT_EQ(Game::diamond, 2.0f);
  EXPECT_EQ(pref("save_count_buy_cat_4"), 1);
  EXPECT_EQ(text("Text_description_buy_cat_4"), "Purchased: 1");
  EXPECT_EQ(pref_float("price_money_buy_cat_4"), 14000.0f);
  EXPECT_EQ(text("Text_money_buy_cat_4"), "14.0K");
  EXPECT_EQ(text("Text_diamond_buy_cat_4"), "3");

  play("press button_diamond_buy_cat04\nframes 1");  // 2 left, 3 needed
  EXPECT_EQ(Game::diamond, 2.0f);
  EXPECT_TRUE(active("Menu_no_money"));
  EXPECT_EQ(text("Text_Name_Header_nomoney"), "No diamonds");
  EXPECT_EQ(text("Text_description_menu_nomoney"), "Not enough diamonds, go to the in-game store?");
  EXPECT_EQ(text("Text_button_to_diamondshop"), "YES");
}

TEST_F(EconomyTest, ALevelCanBeBoughtOnceTheLevelAboveItIsDiscovered) {
  struct Case {
    int opened;
    int unlocked;  // dogs 1..unlocked are buyable
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{5, 4}, Case{6, 5}, Case{15, 5}}) {
    SCOPED_TRACE("opened_cats " + std::to_string(c.opened));
    reset_class_wide_state();
    boot();
    Game::opened_cats = c.opened;
    play("press button_menu_addcat_open\nframes 1");
    for (int k = 1; k <= 5; ++k) {
      std::string n = std::to_string(k);
      EXPECT_EQ(active("Panel_unblocked_buy_cat_" + n), k <= c.unlocked) << "dog " << k;
      EXPECT_EQ(active("Panel_blocked_buy_cat_" + n), k > c.unlocked) << "dog " << k;
    }
    // A locked dog's buttons cannot be reached.
    if (c.unlocked < 5) play_fails("press button_money_buy_cat0" + std::to_string(c.unlocked + 1));
  }
}

TEST_F(EconomyTest, FullFieldShowsOneNoticeThatClosingTheMenuRemoves) {
  boot();
  Game::opened_cats = 2;
  Game::money = 5000;
  Game::max_cats_onscene = true;
  play("press button_menu_addcat_open\nframes 1\npress button_money_buy_cat01\nframes 1");
  auto notices = [&] {
    int n = 0;
    runner_->app().scene().walk([&](pf::Object& o) { n += o.name() == "Error_panel" ? 1 : 0; });
    return n;
  };
  EXPECT_EQ(notices(), 1);
  pf::Object* first = runner_->app().scene().find("Error_panel");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent()->name(), "Menu_addcat_childpanel");
  EXPECT_EQ(first->local_position(), (pf::Vec3{0, 60, 0}));
  pf::Handle first_handle = first;

  play("press button_money_buy_cat01\nframes 1");
  EXPECT_EQ(notices(), 1);
  EXPECT_FALSE(first_handle);  // replaced, not stacked
  EXPECT_EQ(Game::money, 5000.0f);
  EXPECT_EQ(pref("save_count_buy_cat_1"), 0);
  EXPECT_EQ(eggs(), 0);
  EXPECT_FALSE(active("Menu_no_money"));

  play("press button_menu_addcat_closed\nframes 1");
  EXPECT_EQ(notices(), 0);
  EXPECT_FALSE(active("Menu_addcat"));
}

TEST_F(EconomyTest, ShortOfMoneyOnAFullFieldOpensTheDialogNotTheNotice) {
  boot();
  Game::opened_cats = 2;
  Game::money = 10;
  Game::max_cats_onscene = true;
  play("press button_menu_addcat_open\nframes 1\npress button_money_buy_cat01\nframes 1");
  EXPECT_TRUE(active("Menu_no_money"));
  EXPECT_EQ(runner_->app().scene().find("Error_panel"), nullptr);
  // "YES" leads to the shop and closes the dialog.
  play("press button_shop_open\nframes 1");
  EXPECT_FALSE(active("Menu_no_money"));
  EXPECT_TRUE(active("Menu_shop"));
  EXPECT_EQ(text("Text_Name_Header_shop"), "Shop");
}

TEST_F(EconomyTest, CountsAndPricesComeBackAfterARestart) {
  boot();
  Game::opened_cats = 2;
  Game::money = 10000;
  play("press button_menu_addcat_open\nframes 1");
  for (int i = 0; i < 3; ++i) play("press button_money_buy_cat01\nframes 1");
  play("restart\nframes 1");
  Game::opened_cats = 2;
  play("press button_menu_addcat_open\nframes 1");
  EXPECT_EQ(text("Text_description_buy_cat_1"), "Purchased: 3");
  EXPECT_EQ(text("Text_description_buy_cat_2"), "Purchased: 0");
  EXPECT_EQ(text("Text_money_buy_cat_1"), "1.0K");
  for (int k = 1; k <= 5; ++k) {
    EXPECT_FALSE(pref("save_count_buy_cat_" + std::to_string(k)).is_null());
    EXPECT_FALSE(pref("price_money_buy_cat_" + std::to_string(k)).is_null());
  }
}

// Screen-space box of an object (pixels), from its rectangle and all scales above it.
struct ScreenBox {
  float left, right, top, bottom;
};
ScreenBox screen_box(pf::App& app, const pf::Object& o) {
  pf::Object::Box b = o.local_box();
  pf::Affine m = o.world_matrix();
  pf::Vec2 a = app.camera().world_to_screen(m.apply({b.x, b.y}));
  pf::Vec2 c = app.camera().world_to_screen(m.apply({b.x + b.w, b.y + b.h}));
  return {std::min(a.x, c.x), std::max(a.x, c.x), std::min(a.y, c.y), std::max(a.y, c.y)};
}

TEST_F(EconomyTest, MenusFitTheScreenAndTheirTextsFitTheirBoxes) {
  struct Case {
    int w, h;
    float scale;
  };
  for (Case c : {Case{1080, 1920, 1.0f}, Case{1170, 2532, 1.0f}, Case{1536, 2048, 0.8f}}) {
    for (const char* language : {"ENGLISH", "RUSSIAN"}) {
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + language);
      reset_class_wide_state();
      RunnerOptions opt;
      opt.width = c.w;
      opt.height = c.h;
      // A long price and a long count line, as after many buys.
      boot(std::string("pref Language text ") + language +
               "\npref price_money_buy_cat_5 float 123456\npref save_count_buy_cat_1 int 1234",
           opt);
      Game::opened_cats = 6;
      play(
          "press button_menu_addcat_open\nframes 1\npress button_menu_addcat_closed\nframes 1\n"
          "press button_shop_open\nframes 1\npress button_shop_closed\nframes 1");
      pf::App& app = runner_->app();
      pf::Scene& scene = app.scene();
      Buy_cats& buy = *scene.find("Main_screen_stage")->get<Buy_cats>();
      EXPECT_EQ(text("Text_money_buy_cat_5"), "123.5K");

      for (const char* form :
           {"Menu_addcat_childpanel", "Menu_no_money_childform", "panelUpgrade", "Menu_shop_childform"})
        EXPECT_EQ(scene.find(form)->local_scale, (pf::Vec3{c.scale, c.scale, c.scale})) << form;

      // Every form lies on the screen, every widget in its form, every text in its box.
      pf::FixedTextMeasure measure;
      auto check_form = [&](const char* menu, const char* form_name) {
        pf::Object* root = scene.find(menu);
        root->set_active(true);
        ScreenBox f = screen_box(app, *scene.find(form_name));
        EXPECT_GE(f.left, 0) << form_name;
        EXPECT_LE(f.right, c.w) << form_name;
        EXPECT_GE(f.top, 0) << form_name;
        EXPECT_LE(f.bottom, c.h) << form_name;
        scene.walk([&](pf::Object& o) {
          if (!o.is_descendant_of(*scene.find(form_name)) || !o.active_in_hierarchy()) return;
          ScreenBox b = screen_box(app, o);
          EXPECT_TRUE(b.left >= f.left - 0.5f && b.right <= f.right + 0.5f && b.top >= f.top - 0.5f &&
                      b.bottom <= f.bottom + 0.5f)
              << o.name() << " sticks out of " << form_name;
          if (auto* t = o.get<pf::Text>()) {
            pf::Object::Box lb = o.local_box();
            EXPECT_FALSE(pf::layout_text(t->text, t->font_size, lb.w, lb.h, t->wrap, measure).overflows)
                << o.name() << ": " << t->text;
          }
        });
        root->set_active(false);
      };
      check_form("Menu_addcat", "Menu_addcat_childpanel");
      check_form("menuUpgrade", "panelUpgrade");
      check_form("Menu_shop", "Menu_shop_childform");
      for (Currency cur : {Currency::Coins, Currency::Diamonds}) {
        buy.no_money.show(cur, text_language(app.prefs()));
        check_form("Menu_no_money", "Menu_no_money_childform");
      }
      // The open buttons sit inside the bottom row, clear of each other.
      std::vector<ScreenBox> openers;
      for (const char* name : {"button_menu_addcat_open", "button_open_upgrades_menu", "button_shop_open"})
        openers.push_back(screen_box(app, *scene.find(name)));
      for (size_t i = 0; i + 1 < openers.size(); ++i) EXPECT_LT(openers[i].right, openers[i + 1].left);
      EXPECT_GE(openers.front().left, 0);
    }
  }
}

// ---- Upgrades ----

TEST_F(EconomyTest, UpgradeMenuAtAFirstStart) {
  boot();
  play("press button_open_upgrades_menu\nframes 1");
  const char* lines[] = {"10s -> 9s", "0lvl -> 1lvl", "0% -> 10%", "0% -> 1%"};
  const char* coins[] = {"1K", "2K", "1K", "2K"};
  const char* diamonds[] = {"2", "3", "2", "3"};
  for (int k = 1; k <= 4; ++k) {
    std::string n = std::to_string(k);
    EXPECT_EQ(text("Text_description_upgrade_" + n), lines[k - 1]);
    EXPECT_EQ(text("Text_money_upgrade_" + n), coins[k - 1]);
    EXPECT_EQ(text("Text_diamond_upgrade_" + n), diamonds[k - 1]);
    EXPECT_TRUE(active("Button_money_upgrade_" + n));
    EXPECT_TRUE(active("Button_diamond_upgrade_" + n));
  }
  EXPECT_EQ(text("Text_Name_Header_upgrade"), "Upgrades");
  EXPECT_EQ(text("Text_name_upgrade_3"), "Increase earnings");
  for (const char* key : {"time_spawn_lvl", "upgrade_new_cats_lvl", "upgrade_money_lvl", "upgrade_lucky_lvl"})
    EXPECT_EQ(pref(key), 1) << key;
}

TEST_F(EconomyTest, RussianLevelLinesKeepTheirMixedLetters) {
  boot("pref Language text RUSSIAN");
  EXPECT_EQ(text("Text_description_upgrade_1"), "10\u0441 -> 9c");
  EXPECT_EQ(text("Text_description_upgrade_2"), "0\u0443\u0440 -> 1\u0443\u0440");
  EXPECT_EQ(text("Text_Name_Header_upgrade"), "Улучшения");
}

TEST_F(EconomyTest, UpgradeBuysMoveAlongThePriceRowsAndStoreAtOnce) {
  boot();
  Game::money = 1000;
  Game::diamond = 4;
  play("press button_open_upgrades_menu\nframes 1\npress button_upgrade_1_money\nframes 1");
  EXPECT_EQ(Upgrades::upgrade_time_spawn_lvl, 2.0f);
  EXPECT_EQ(Game::money, 0.0f);
  EXPECT_EQ(pref_float("save_money"), 0.0f);
  EXPECT_EQ(pref_float("time_spawn_lvl"), 2.0f);
  EXPECT_EQ(text("Text_money_upgrade_1"), "6K");
  EXPECT_EQ(text("Text_diamond_upgrade_1"), "4");
  EXPECT_EQ(text("Text_description_upgrade_1"), "9s -> 8s");

  play("press button_upgrade_1_diamond\nframes 1");
  EXPECT_EQ(Upgrades::upgrade_time_spawn_lvl, 3.0f);
  EXPECT_EQ(Game::diamond, 0.0f);
  EXPECT_EQ(pref_float("save_diamond"), 0.0f);
  EXPECT_EQ(pref_float("time_spawn_lvl"), 3.0f);
  EXPECT_EQ(text("Text_money_upgrade_1"), "30K");

  // Short: the dialog in the matching form, nothing else moves.
  play("press button_upgrade_1_diamond\nframes 1");
  EXPECT_TRUE(active("Menu_no_money"));
  EXPECT_EQ(text("Text_Name_Header_nomoney"), "No diamonds");
  EXPECT_EQ(pref_float("time_spawn_lvl"), 3.0f);

  // The level and the balance are stored, so a restart keeps them.
  play("restart\nframes 1");
  EXPECT_EQ(Upgrades::upgrade_time_spawn_lvl, 3.0f);
  EXPECT_EQ(text("Text_description_upgrade_1"), "8s -> 7s");
}

TEST_F(EconomyTest, LevelSixHidesBothButtonsAndShowsTheMaxLine) {
  struct Case {
    int k;
    const char* key;
    const char* coin_label_at_5;
    const char* max_line;
  };
  for (Case c :
       {Case{1, "time_spawn_lvl", "500K", "5s max"}, Case{2, "upgrade_new_cats_lvl", "1.5M", "5lvl max"},
        Case{3, "upgrade_money_lvl", "500\u041A", "50% max"},
        Case{4, "upgrade_lucky_lvl", "1.5M", "5% max"}}) {
    SCOPED_TRACE(c.key);
    reset_class_wide_state();
    boot(std::string("pref ") + c.key + " float 5");
    std::string n = std::to_string(c.k);
    EXPECT_EQ(text("Text_money_upgrade_" + n), c.coin_label_at_5);
    Game::money = 2000000;
    play("press button_open_upgrades_menu\nframes 1\npress button_upgrade_" + n + "_money\nframes 1");
    EXPECT_EQ(pref_float(c.key), 6.0f);
    EXPECT_FALSE(active("Button_money_upgrade_" + n));
    EXPECT_FALSE(active("Button_diamond_upgrade_" + n));
    EXPECT_EQ(text("Text_description_upgrade_" + n), c.max_line);
    EXPECT_EQ(text("Text_money_upgrade_" + n), c.coin_label_at_5);  // left as it was
    play_fails("press button_upgrade_" + n + "_diamond");
  }
}

TEST_F(EconomyTest, StoredLevelSixHidesTheButtonsAtCreation) {
  boot("pref upgrade_lucky_lvl float 6\npref upgrade_money_lvl float 6");
  play("press button_open_upgrades_menu\nframes 1");
  for (const char* b : {"Button_money_upgrade_4", "Button_diamond_upgrade_4", "Button_money_upgrade_3",
                        "Button_diamond_upgrade_3"})
    EXPECT_FALSE(active(b)) << b;
  EXPECT_TRUE(active("Button_money_upgrade_1"));
  EXPECT_EQ(text("Text_description_upgrade_4"), "5% max");
  // Reached anyway (the buttons are hidden): a log line, nothing else.
  Game::money = 1e7f;
  runner_->app().scene().find("Upgrades")->get<Upgrades>()->button_upgrade(4, Currency::Coins);
  nlohmann::json d = dump();
  EXPECT_EQ(d["log"], nlohmann::json::array({"max lvl"}));
  EXPECT_EQ(Game::money, 1e7f);
}

// ---- The income upgrade ----

TEST(IncomeTest, EachLevelAboveOneAddsATenth) {
  struct Case {
    float level;
    float factor;
  };
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 1.1f}, Case{3, 1.2f}, Case{5, 1.4f}, Case{6, 1.5f},
                 Case{9, 1.5f}, Case{-3, 1}, Case{std::numeric_limits<float>::quiet_NaN(), 1}}) {
    EXPECT_EQ(income_multiplier(c.level), c.factor) << "level " << c.level;
  }
  // Level 3 pays 1.2 times the table: a level-2 dog's 2.5 coins become 3.
  EXPECT_FLOAT_EQ(2.5f * income_multiplier(3), 3.0f);
}

TEST_F(EconomyTest, IncomeLevelIsSharedWithTheDogsAfterLoadAndBuy) {
  boot("pref upgrade_money_lvl float 2");
  EXPECT_EQ(Upgrades::income_lvl, 2.0f);
  Game::money = 6000;
  play("press button_open_upgrades_menu\nframes 1\npress button_upgrade_3_money\nframes 1");
  EXPECT_EQ(Upgrades::income_lvl, 3.0f);
  EXPECT_EQ(dump()["upgrades"]["upgrade_money_lvl"], 3);
  EXPECT_EQ(income_multiplier(Upgrades::income_lvl), 1.2f);
}

// ---- The diamond shop and the rewarded video ----

TEST_F(EconomyTest, AWatchedVideoGivesADiamondAndAFifteenSecondCooldown) {
  boot();
  play("frames 1");
  EXPECT_EQ(text("Text_button_free_diamond"), "Watch video");
  EXPECT_TRUE(runner_->ads().initialized());
  EXPECT_EQ(runner_->ads().game_id(), runner_->app().settings().ads_game_id);
  dump();
  play("press button_shop_open\nframes 1\npress button_free_diamond\nframes 2");
  EXPECT_EQ(Game::diamond, 1.0f);
  EXPECT_EQ(pref_float("save_diamond"), 1.0f);
  EXPECT_EQ(text("Text_button_free_diamond"), "Wait: 15");
  nlohmann::json d = dump();
  EXPECT_EQ(d["log"], nlohmann::json::array({"+1 diamond"}));
  EXPECT_EQ(runner_->ads().placement(), "rewardedVideo");

  // During the cooldown a press clicks and rewrites the shop's texts, nothing more.
  runner_->app().scene().find("Text_name_free_diamond")->get<pf::Text>()->text = "";
  play("press button_free_diamond\nframes 3");
  d = dump();
  EXPECT_EQ(Game::diamond, 1.0f);
  EXPECT_EQ(d["sounds"], nlohmann::json::array({"click"}));
  EXPECT_EQ(d["texts"]["Text_name_free_diamond"], "Free diamond");
  EXPECT_TRUE(d["log"].empty());

  play("wait 15\nframes 1");
  EXPECT_EQ(text("Text_button_free_diamond"), "Watch video");
}

TEST_F(EconomyTest, APressJustBeforeTheCooldownEndsIsAccepted) {
  boot();
  play("press button_shop_open\nframes 1");
  ads().timer = 0.45f;
  play("frames 1");
  EXPECT_EQ(text("Text_button_free_diamond"), "Wait: 1");
  play("press button_free_diamond\nframes 2");
  EXPECT_EQ(Game::diamond, 1.0f);
  // The reward came while about 0.4 s was left: the new cooldown is added on top.
  EXPECT_EQ(text("Text_button_free_diamond"), "Wait: 16");
}

TEST_F(EconomyTest, ARewardAddsFifteenToWhatIsLeft) {
  boot();
  ads().timer = 0.3f;
  ads().on_video_result(pf::AdResult::Finished);
  EXPECT_FLOAT_EQ(ads().timer, 15.3f);
}

TEST_F(EconomyTest, SkippedFailedAndUnavailableVideosGrantNothing) {
  struct Case {
    const char* setup;
    const char* label;
  };
  for (Case c : {Case{"set-ad skipped", "Watch video"}, Case{"set-ad failed", "Watch video"},
                 Case{"set-ads unready", "Not available"}, Case{"set-ads unsupported", "Not available"}}) {
    SCOPED_TRACE(c.setup);
    reset_class_wide_state();
    boot();
    play(std::string(c.setup) + "\npress button_shop_open\nframes 1\npress button_free_diamond\nframes 3");
    EXPECT_EQ(Game::diamond, 0.0f);
    EXPECT_NE(pref("save_diamond"), 1);
    EXPECT_EQ(text("Text_button_free_diamond"), c.label);
    EXPECT_EQ(ads().timer, 0.0f);
  }
}

TEST_F(EconomyTest, UnsupportedServiceIsNeverInitialised) {
  RunnerOptions opt;
  opt.ads = pf::AdAvailability::Unsupported;
  boot("", opt);
  EXPECT_FALSE(runner_->ads().initialized());
  EXPECT_EQ(text("Text_button_free_diamond"), "Not available");
}

TEST_F(EconomyTest, OtherLanguageCodesLeaveTheTextsAsBuilt) {
  boot("pref Language text KLINGON");
  play("press button_shop_open\nframes 1");
  EXPECT_EQ(text("Text_button_free_diamond"), "");
  EXPECT_EQ(text("Text_description_upgrade_1"), "");
  EXPECT_EQ(text("Text_description_buy_cat_1"), "");
  // The prices are numbers, not words: they are written whatever the code.
  EXPECT_EQ(text("Text_money_upgrade_1"), "1K");
  EXPECT_EQ(text("Text_money_buy_cat_1"), "600");
}

}  // namespace
