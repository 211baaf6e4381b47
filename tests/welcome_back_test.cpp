// Coins earned while away, played as a player comes back: the game quits
// with a field of dogs, the wall clock moves on (the script's `away`), and
// the next start credits the dogs' timed income at half rate, for whole
// minutes, from five minutes up to two hours.
#include <memory>
#include <string>

#include "main_scene_fixture.h"

namespace {

struct AwayCase {
  const char* name;
  std::string store;   // pref lines: the field and upgrades the player leaves
  std::string before;  // lines between the quit and the time away (a tampered clock)
  double away;         // seconds
  float amount;        // coins credited; 0: no welcome back
  int minutes;
  const char* log;  // a line the game writes, or empty
};

// Two level-1 dogs and a level-3 dog: 1 + 1 + 5 coins every 3 s while played,
// so 70 coins a minute at half rate.
const std::string kField =
    "pref save_count_cats01 int 2\npref save_count_cats03 int 1\npref opened_cats int 3\n";

const AwayCase kCases[] = {
    {"AnHour", kField, "", 3600, 4200, 60, "welcome back after 60 min: +4200 coins"},
    {"TheIncomeUpgrade", kField + "pref upgrade_money_lvl float 3\n", "", 3600, 5040, 60, ""},
    {"FiveMinutes", kField, "", 300, 350, 5, ""},
    {"UnderFiveMinutes", kField, "", 290, 0, 0, ""},
    {"TwoMinutes", kField, "", 120, 0, 0, ""},
    {"TwoHoursAtMost", kField, "", 86400, 8400, 120, ""},
    {"AClockSetFarForward", kField, "", 3e9, 8400, 120, ""},
    {"AClockGoneBack", kField, "pref save_wall_time text 1800000000\n", 3600, 0, 0, "behind the last save"},
    {"AnUnreadableTime", kField, "pref save_wall_time text soon\n", 3600, 0, 0, "no time in whole seconds"},
    {"EggsEarnNothing", "pref save_count_eggs01 int 3\npref opened_cats int 1\n", "", 3600, 0, 0, ""},
};

class WelcomeBackTest : public MainSceneTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(WelcomeBackTest, TheDogsOnTheFieldEarnWhileThePlayerIsAway) {
  const AwayCase& c = GetParam();
  RunnerOptions opt;
  opt.seed = 7;
  runner_ = std::make_unique<Runner>(opt);
  // Played a moment, then closed: the quit stores the moment and its time.
  play("pref first_start int 1\npref look_intro int 1\npref Era int 1\n" + c.store +
       "restart\nwait 4.05\nexpect scene == 3\nexpect game.money == 0\nquit\n" + c.before + "away " +
       std::to_string(c.away) + "\nrestart\nwait 4.05\nexpect scene == 3\n");
  nlohmann::json d = runner_->dump();
  EXPECT_EQ(d["active"]["Menu_welcome_back"], c.amount > 0);
  EXPECT_EQ(d["welcome_back"]["amount"], c.amount);
  EXPECT_EQ(d["welcome_back"]["minutes_away"], c.minutes);
  EXPECT_EQ(d["game"]["money"], c.amount);
  // Stored at once, long before the next timed save of the balances.
  EXPECT_EQ(d["prefs"]["save_money"], c.amount);
  if (*c.log) {
    bool said = false;
    for (const auto& line : d["log"]) said = said || line.get<std::string>().find(c.log) != std::string::npos;
    EXPECT_TRUE(said) << d["log"].dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Away, WelcomeBackTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
