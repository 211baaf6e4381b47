// The economy menus played in-process where a script cannot see what
// matters: the exact cooldown, the click of a refused press, a five-second
// video that ends after its scene or its process is gone, and whether every
// menu fits every screen.
// The player's stories themselves are the scripts in scripts/economy/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/runner.h"
#include "content/scenes.h"
#include "creatures/level_table.h"
#include "economy/buy_cats.h"
#include "economy/income.h"
#include "economy/language_pick.h"
#include "economy/reclam_controller.h"
#include "economy/upgrades.h"
#include "main_screen/game.h"
#include "platform/draw_list.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "state/class_wide.h"
#include "state/format_money.h"

namespace {

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_class_wide_state();
    Runner::scene_installer() = install_game_scenes;
  }
  void TearDown() override { Runner::scene_installer() = nullptr; }

  // The main scene of a returning player; `prefs` (script lines) are
  // written while the loading screen shows, before the main scene reads them.
  void boot(const std::string& prefs = "", RunnerOptions opt = {}) {
    opt.scene = 3;
    runner_ = std::make_unique<Runner>(opt);
    play("frames 1\npref look_intro int 1\npref first_start int 1\nrestart\n" + prefs + "\nwait 4.5");
    ASSERT_EQ(runner_->app().scene().number(), 3);
  }
  void play(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(runner_->run(in, out, err), 0) << err.str();
  }
  pf::Scene& scene() { return runner_->app().scene(); }
  std::string text(const std::string& name) { return runner_->snapshot()["texts"][name].get<std::string>(); }
  reclam_controller& ads() {
    for (pf::Component* c : scene().components())
      if (auto* r = dynamic_cast<reclam_controller*>(c)) return *r;
    ADD_FAILURE() << "no reclam_controller in the main scene";
    std::abort();
  }

  std::unique_ptr<Runner> runner_;
};

// ---- The income upgrade ----

TEST(IncomeTest, EachLevelAboveOneAddsATenthUpToHalf) {
  struct Case {
    float level;
    float factor;
  };
  for (Case c :
       {Case{0, 1}, Case{1, 1}, Case{2, 1.1f}, Case{3, 1.2f}, Case{4, 1.3f}, Case{5, 1.4f}, Case{6, 1.5f},
        // What a tampered store might hold.
        Case{9, 1.5f}, Case{-3, 1}, Case{2.5f, 1.1f}, Case{std::numeric_limits<float>::quiet_NaN(), 1}}) {
    EXPECT_EQ(income_multiplier(c.level), c.factor) << "level " << c.level;
  }
}

// Every coin amount of every level (tap, double tap, timed income) at every
// income level above 1: the credited float is the exact decimal, and the
// pop-up and the balance bar show that decimal.
TEST(IncomeTest, EveryRaisedAmountIsExactAndShownAsItIs) {
  auto decimal = [](long long cents) {
    std::string text = std::to_string(cents / 100);
    if (cents % 100 != 0) {
      char frac[4];
      std::snprintf(frac, sizeof frac, "%02lld", cents % 100);
      std::string f = frac;
      if (f.back() == '0') f.pop_back();
      text += "." + f;
    }
    return text;
  };
  int amounts = 0;
  for (const LevelRow& row : kLevelTable) {
    for (float base : {row.money_to_click, 2 * row.money_to_click, row.money_to_time}) {
      for (int level = 2; level <= 6; ++level) {
        SCOPED_TRACE(std::to_string(base) + " coins at income level " + std::to_string(level));
        const long long cents = std::llround(base * 100.0) * (9 + level) / 10;
        const float credited = raised_income(base, static_cast<float>(level));
        EXPECT_EQ(credited, static_cast<float>(static_cast<double>(cents) / 100));
        EXPECT_EQ(format_plain(credited), decimal(cents)) << "the pop-up";
        // The bar, on a balance of just this amount.
        const std::string bar = credited > 999 ? FormatMoney(credited) : format_floor(credited);
        long long tenths_of_k = (cents + 5000) / 10000;
        const std::string want =
            credited > 999 ? std::to_string(tenths_of_k / 10) + "." + std::to_string(tenths_of_k % 10) + "K"
                           : std::to_string(cents / 100);
        EXPECT_EQ(bar, want) << "the balance";
        ++amounts;
      }
    }
  }
  EXPECT_EQ(amounts, 225);
  // Level 1 and anything a store may hold below it leave the table amounts.
  for (float base : {1.0f, 2.5f, 190.0f, 5000.0f})
    for (float level : {0.0f, 1.0f, -3.0f}) EXPECT_EQ(raised_income(base, level), base);
  EXPECT_EQ(raised_income(190, 4), 247.0f);
  EXPECT_EQ(raised_income(1, 2), 1.1f);
  EXPECT_EQ(raised_income(2.5f, 2), 2.75f);
}

TEST_F(EconomyTest, TheDogsEarnByTheIncomeLevelFromLoadAndFromEachBuy) {
  boot("pref upgrade_money_lvl float 2\npref save_money float 6000");
  EXPECT_EQ(Upgrades::income_lvl, 2.0f);
  play("press button_open_upgrades_menu\nframes 1\npress button_upgrade_3_money\nframes 1");
  EXPECT_EQ(Upgrades::income_lvl, 3.0f);
  EXPECT_EQ(runner_->snapshot()["upgrades"]["upgrade_money_lvl"], 3);
  // A fresh run starts from zero again, which the dogs read as level 1.
  reset_class_wide_state();
  EXPECT_EQ(income_multiplier(Upgrades::income_lvl), 1.0f);
}

// ---- Upgrades ----

TEST_F(EconomyTest, ABuyAtTheTopLevelOnlyLogs) {
  boot("pref upgrade_lucky_lvl float 6\npref save_money float 10000000");
  Upgrades* up = nullptr;
  for (pf::Component* c : scene().components())
    if (auto* u = dynamic_cast<Upgrades*>(c)) up = u;
  ASSERT_NE(up, nullptr);
  runner_->dump();
  // The buttons are hidden at level 6; reached anyway, a line for the developer.
  up->button_upgrade(4, Currency::Coins);
  up->button_upgrade(4, Currency::Diamonds);
  nlohmann::json d = runner_->dump();
  EXPECT_EQ(d["log"], nlohmann::json::array({"max lvl", "max lvl"}));
  EXPECT_EQ(d["game"]["money"], 10000000);
  EXPECT_EQ(d["prefs"]["upgrade_lucky_lvl"], 6);
  EXPECT_FALSE(d["active"]["Menu_no_money"].get<bool>());
}

// ---- The rewarded video ----

TEST_F(EconomyTest, ARewardAddsFifteenSecondsToWhatIsLeft) {
  boot();
  ads().timer = 0.3f;
  play("press button_shop_open\nframes 1\npress button_free_diamond\nframes 1");
  // The press was taken (0.3 is under half a second) and the video shown; it
  // answers in the next frame, before that frame's countdown.
  float before_reward = ads().timer;
  EXPECT_FLOAT_EQ(before_reward, 0.3f - 2.0f / 60);
  play("frames 1");
  EXPECT_FLOAT_EQ(ads().timer, before_reward + 15 - 1.0f / 60);
  EXPECT_EQ(Game::diamond, 1.0f);

  ads().timer = 0.3f;
  ads().on_video_result(pf::AdResult::Finished);
  EXPECT_EQ(ads().timer, 0.3f + 15);
  ads().on_video_result(pf::AdResult::Skipped);
  ads().on_video_result(pf::AdResult::Failed);
  EXPECT_EQ(ads().timer, 0.3f + 15);
  EXPECT_EQ(Game::diamond, 2.0f);
}

TEST_F(EconomyTest, APressDuringTheCooldownOnlyClicks) {
  boot();
  play("press button_shop_open\nframes 1\npress button_free_diamond\nframes 2\nwait 3");
  ASSERT_EQ(Game::diamond, 1.0f);
  runner_->dump();
  play("press button_free_diamond\nframes 2");
  nlohmann::json d = runner_->dump();
  EXPECT_EQ(d["sounds"], nlohmann::json::array({"click"}));
  EXPECT_TRUE(d["log"].empty());
  EXPECT_EQ(d["game"]["diamond"], 1);
  EXPECT_FALSE(runner_->ads().showing());
}

TEST_F(EconomyTest, AVideoEndingAfterARestartGrantsNothing) {
  RunnerOptions opt;
  opt.ad_duration = 5;  // the player watches for five seconds
  boot("", opt);
  EXPECT_TRUE(runner_->ads().initialized());
  EXPECT_EQ(runner_->ads().game_id(), runner_->app().settings().ads_game_id);
  play("press button_shop_open\nframes 1\npress button_free_diamond\nframes 1");
  ASSERT_TRUE(runner_->ads().showing());
  EXPECT_EQ(runner_->ads().placement(), "rewardedVideo");
  // The game is ended and started again while the advert still runs: the
  // answer belongs to a process that is gone.
  play("restart\nwait 6");
  EXPECT_FALSE(runner_->ads().showing());
  EXPECT_EQ(Game::diamond, 0.0f);
  EXPECT_EQ(runner_->app().prefs().get_float("save_diamond"), 0.0f);
}

TEST_F(EconomyTest, AVideoEndingOnTheFinalScreenStillPays) {
  RunnerOptions opt;
  opt.ad_duration = 5;
  boot("pref game_over int 1\npref opened_cats int 15\npref Era int 3", opt);
  play("press button_shop_open\nframes 1\npress button_free_diamond\nframes 1");
  ASSERT_TRUE(runner_->ads().showing());
  // The player leaves for the final screen while the advert still runs.
  play("press button_shop_closed\nframes 1\npress button_to_game_over\nframes 1");
  ASSERT_EQ(scene().number(), 4);
  play("wait 5");
  ASSERT_FALSE(runner_->ads().showing());
  EXPECT_EQ(Game::diamond, 1.0f);
  EXPECT_EQ(runner_->app().prefs().get_float("save_diamond"), 1.0f);
  EXPECT_EQ(runner_->dump()["log"], nlohmann::json::array({"+1 diamond"}));
  // Back in the main game: the diamond, and a cooldown of nothing.
  play("wait 2\npress Back_to_game\nframes 2");
  ASSERT_EQ(scene().number(), 3);
  EXPECT_EQ(Game::diamond, 1.0f);
  EXPECT_EQ(ads().timer, 0.0f);
}

// ---- Layout ----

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
               "\npref opened_cats int 6\npref Era int 2\npref price_money_buy_cat_5 float 123456"
               "\npref save_count_buy_cat_1 int 1234",
           opt);
      play(
          "press button_menu_addcat_open\nframes 1\npress button_menu_addcat_closed\nframes 1\n"
          "press button_shop_open\nframes 1\npress button_shop_closed\nframes 1");
      pf::App& app = runner_->app();
      EXPECT_EQ(text("Text_money_buy_cat_5"), "123.5K");

      for (const char* form :
           {"Menu_addcat_childpanel", "Menu_no_money_childform", "panelUpgrade", "Menu_shop_childform"})
        EXPECT_EQ(scene().find(form)->local_scale, (pf::Vec3{c.scale, c.scale, c.scale})) << form;

      // Every form lies on the screen, every widget in its form, every text in its box.
      pf::FixedTextMeasure measure;
      auto check_form = [&](const char* menu, const char* form_name) {
        pf::Object* root = scene().find(menu);
        pf::Object* form = scene().find(form_name);
        root->set_active(true);
        ScreenBox f = screen_box(app, *form);
        EXPECT_GE(f.left, 0) << form_name;
        EXPECT_LE(f.right, static_cast<float>(c.w)) << form_name;
        EXPECT_GE(f.top, 0) << form_name;
        EXPECT_LE(f.bottom, static_cast<float>(c.h)) << form_name;
        scene().walk([&](pf::Object& o) {
          if (!o.is_descendant_of(*form) || !o.active_in_hierarchy()) return;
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
      Buy_cats& buy = *scene().find("Main_screen")->get<Buy_cats>();
      for (Currency cur : {Currency::Coins, Currency::Diamonds}) {
        buy.no_money.show(cur, text_language(app));
        check_form("Menu_no_money", "Menu_no_money_childform");
      }
      // The open buttons sit inside the bottom row, clear of each other.
      ScreenBox row = screen_box(app, *scene().find("Bottom_bar"));
      std::vector<ScreenBox> openers;
      for (const char* name : {"button_menu_addcat_open", "button_open_upgrades_menu", "button_shop_open"})
        openers.push_back(screen_box(app, *scene().find(name)));
      for (size_t i = 0; i + 1 < openers.size(); ++i) EXPECT_LT(openers[i].right, openers[i + 1].left);
      for (const ScreenBox& b : openers) {
        EXPECT_GE(b.left, row.left);
        EXPECT_GE(b.top, row.top - 0.5f);
        EXPECT_LE(b.bottom, row.bottom + 0.5f);
      }
    }
  }
}

}  // namespace
