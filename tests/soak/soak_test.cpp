// Long play: the random player plays the whole game for hours of game time
// (24 in `make stress`, fewer in `make test`; PAWFUSE_SOAK_HOURS sets it),
// starting from the loading screen of a new player. Every frame the balances
// must move only as the game lets them and the field may hold no more than
// twelve; every ten minutes of game time the scene's objects, components,
// timed routines and the live heap are sampled, and once the game has settled
// they must stop growing. A second run plays several seeds with restarts in
// between, each of which must bring back exactly the field and the balances.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/bot.h"
#include "backends/headless/runner.h"
#include "content/scenes.h"
#include "creatures/drag_drop.h"
#include "economy/upgrades.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "state/class_wide.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAWFUSE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PAWFUSE_ASAN 1
#endif

#ifdef PAWFUSE_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace {

constexpr int kMainScene = 3;
constexpr float kFrameTime = 1.0f / 60;
// Saved balances may lag the game's by the 2 s of the save routine.
constexpr int kBalanceWindow = 2 * 60 + 2;

// Bytes the program has allocated and not freed.
size_t live_heap_bytes() {
#ifdef PAWFUSE_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

double soak_hours() {
  const char* v = std::getenv("PAWFUSE_SOAK_HOURS");
  return v ? std::atof(v) : 1.0;
}

struct Sample {
  double hour;
  size_t objects, components, routines, heap;
};

struct Progress {
  float time_spawn = 0, new_creatures = 0, lucky = 0;
  int era = 0, opened = 0;
};

Progress progress() {
  return {Upgrades::upgrade_time_spawn_lvl, Upgrades::upgrade_lvl_new_creatures, Upgrades::upgrade_lucky_lvl,
          Game::Era, Game::opened_cats};
}

bool whole(float v) { return std::floor(v) == v; }

// The dogs and eggs on the three field layers of the scene now (a lucky
// banner is a child of a layer too, but no creature).
class FieldWatch {
 public:
  int creatures(pf::App& app) {
    if (!layers_[0] || !layers_[1] || !layers_[2]) {
      for (int i = 0; i < 3; ++i) layers_[i] = app.scene().find("Panel_center_" + std::to_string(i + 1));
    }
    int n = 0;
    for (const pf::Handle& layer : layers_)
      if (pf::Object* l = layer.get())
        for (pf::Object* c : l->children()) n += c->get<DragDrop>() != nullptr;
    return n;
  }

 private:
  std::array<pf::Handle, 3> layers_;
};

// What a restart must bring back: the dogs and the eggs of each level (an
// egg comes back as an egg), and the balances.
struct Kept {
  std::array<int, 15> dogs{}, eggs{};
  float money = 0, diamond = 0;
  bool operator==(const Kept&) const = default;
};

Kept kept(pf::App& app) {
  Kept k;
  for (int level = 1; level <= 15; ++level) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "cat%02d", level);
    k.dogs[static_cast<size_t>(level - 1)] = static_cast<int>(app.scene().find_with_tag(tag).size());
  }
  for (pf::Object* o : app.scene().find_with_tag(DragDrop::kEggTag))
    if (auto* d = o->get<DragDrop>(); d && d->level >= 1 && d->level <= 15)
      ++k.eggs[static_cast<size_t>(d->level - 1)];
  k.money = Game::money;
  k.diamond = Game::diamond;
  return k;
}

std::string describe(const Kept& k) {
  std::ostringstream out;
  out << "dogs by level";
  for (int n : k.dogs) out << ' ' << n;
  out << ", eggs";
  for (int n : k.eggs) out << ' ' << n;
  out << ", coins " << k.money << ", diamonds " << k.diamond;
  return out.str();
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override { reset_class_wide_state(); }
  void TearDown() override { reset_class_wide_state(); }
};

TEST_F(Soak, HoursOfRandomPlayStayWithinTheGamesRules) {
  const double hours = soak_hours();
  const long long frames = static_cast<long long>(hours * 3600 / kFrameTime);
  Runner::scene_installer() = install_game_scenes;
  RunnerOptions opt;
  opt.scene = 0;  // a new player: loading screen, intro, then the main game
  opt.seed = 11;
  opt.frame_time = kFrameTime;
  Bot bot(11);
  // The runner's recording sound output keeps every voice it was asked to
  // play, which a test inspects; hours of play would pile them up, so the
  // sounds go nowhere here.
  pf::SilentAudio silence;
  Runner runner(opt, &bot, RunnerServices{nullptr, nullptr, &silence});
  pf::App* app = &runner.app();

  std::vector<Sample> samples;
  std::deque<float> recent_money, recent_diamonds;
  long long frames_in_main = 0, releases_seen = bot.stats().releases;
  float money = Game::money, diamond = Game::diamond;
  Progress was = progress();
  int scene_before = app->scene().number();
  const long long sample_every = static_cast<long long>(600 / kFrameTime);
  FieldWatch field;

  for (long long f = 1; f <= frames; ++f) {
    // A finger lifted after the last frame lands in this one, and any tap
    // may hit a button (a dog under an open menu, a stray tap).
    const bool pressed = bot.stats().releases != releases_seen;
    releases_seen = bot.stats().releases;
    runner.run_frames(1);
    app = &runner.app();
    const int scene = app->scene().number();
    const bool in_main = scene == kMainScene && scene_before == kMainScene;
    scene_before = scene;
    if (in_main) {
      ++frames_in_main;
      ASSERT_TRUE(std::isfinite(Game::money) && Game::money >= 0)
          << "coins " << Game::money << " at frame " << f;
      ASSERT_TRUE(whole(Game::diamond) && Game::diamond >= 0)
          << "diamonds " << Game::diamond << " at frame " << f;
      ASSERT_LE(field.creatures(*app), 12) << "at frame " << f;
      // Only a purchase spends, and only the player's press makes one.
      if (Game::money < money) {
        ASSERT_TRUE(pressed) << "coins fell from " << money << " to " << Game::money << " at frame " << f;
      }
      if (Game::diamond < diamond) {
        ASSERT_TRUE(pressed) << "diamonds fell from " << diamond << " to " << Game::diamond << " at frame "
                             << f;
      }
      const Progress now = progress();
      ASSERT_GE(now.time_spawn, was.time_spawn);
      ASSERT_GE(now.new_creatures, was.new_creatures);
      ASSERT_GE(now.lucky, was.lucky);
      ASSERT_GE(now.era, was.era);
      ASSERT_GE(now.opened, was.opened);
      for (float lvl : {now.time_spawn, now.new_creatures, now.lucky})
        ASSERT_TRUE(lvl >= 1 && lvl <= 6) << lvl;
      ASSERT_TRUE(now.era >= 0 && now.era <= 3) << now.era;
      ASSERT_TRUE(now.opened >= 0 && now.opened <= 15) << now.opened;

      // The stored balances are ones the player had within the last 2 s.
      recent_money.push_back(Game::money);
      recent_diamonds.push_back(Game::diamond);
      if (recent_money.size() > kBalanceWindow) recent_money.pop_front(), recent_diamonds.pop_front();
      if (recent_money.size() == kBalanceWindow) {
        auto saved_money = app->prefs().get_float("save_money");
        auto saved_diamond = app->prefs().get_float("save_diamond");
        ASSERT_TRUE(saved_money && saved_diamond);
        ASSERT_NE(std::find(recent_money.begin(), recent_money.end(), *saved_money), recent_money.end())
            << "saved coins " << *saved_money << " are older than 2 s at frame " << f;
        ASSERT_NE(std::find(recent_diamonds.begin(), recent_diamonds.end(), *saved_diamond),
                  recent_diamonds.end())
            << "saved diamonds " << *saved_diamond << " are older than 2 s at frame " << f;
      }
    } else {
      recent_money.clear();
      recent_diamonds.clear();
    }
    money = Game::money, diamond = Game::diamond;
    was = progress();

    if (f % sample_every == 0) {
      // What a watching test reads: the dump empties the sound and log
      // lists, and the privacy page addresses the settings menu opened are seen.
      (void)runner.dump();
      runner.system().opened_urls.clear();
      size_t objects = 0;
      app->scene().walk([&](pf::Object&) { ++objects; });
      samples.push_back({static_cast<double>(f) * kFrameTime / 3600, objects,
                         app->scene().components().size(), app->routine_count(), live_heap_bytes()});
    }
  }

  ASSERT_GE(samples.size(), 4u) << "too short a soak to judge growth";
  // The first quarter is the game filling up; after it nothing may keep growing.
  const size_t settled = samples.size() / 4;
  auto most = [&](size_t from, size_t to, size_t Sample::*field) {
    size_t m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, samples[i].*field);
    return m;
  };
  const size_t half = samples.size() / 2;
  for (auto [field, name, slack] : {std::tuple{&Sample::objects, "objects", size_t{64}},
                                    std::tuple{&Sample::components, "components", size_t{64}},
                                    std::tuple{&Sample::routines, "routines", size_t{32}},
                                    std::tuple{&Sample::heap, "heap bytes", size_t{64} << 10}}) {
    const size_t early = most(settled, half, field), late = most(half, samples.size(), field);
    EXPECT_LE(late, early + early / 10 + slack) << name << " grew from " << early << " to " << late;
  }

  // A slow leak hides in the ups and downs of what is on the field; the
  // trend of the live heap over the settled hours shows it.
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = settled; i < samples.size(); ++i) {
    const double x = samples[i].hour, y = static_cast<double>(samples[i].heap);
    n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double bytes_per_hour = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  EXPECT_LT(bytes_per_hour, 8 * 1024) << "the live heap grows by " << bytes_per_hour / 1024 << " KiB an hour";

  const BotStats& s = bot.stats();
  std::cout << "soak: " << hours << " h of game time, " << frames_in_main * 100 / frames
            << " % in the main game, " << s.egg_taps << " egg taps, " << s.dog_taps << " dog taps, "
            << s.merge_drags << " merge drags, " << s.presses << " presses, levels found "
            << Game::opened_cats << ", era " << Game::Era << ", live heap trend " << bytes_per_hour / 1024
            << " KiB an hour\n";
  std::cout << "  buttons pressed:";
  for (const auto& [handler, n] : s.by_handler) std::cout << ' ' << handler << ' ' << n;
  std::cout << '\n';
  for (const Sample& x : samples)
    std::cout << "  " << x.hour << " h: " << x.objects << " objects, " << x.components << " components, "
              << x.routines << " routines, " << x.heap / 1024 << " KiB live\n";
  EXPECT_GT(frames_in_main, frames / 2) << "the bot spent most of its time outside the main game";
}

// Several random players, each on its own store, with the game ended and
// started again every few minutes of play: the field never holds more than
// twelve, and each start brings back the field (dogs and eggs of every level)
// and the balances exactly as they were when the game ended.
TEST_F(Soak, RestartsBringBackTheFieldAndTheBalances) {
  const double minutes_per_seed = std::max(15.0, soak_hours() * 5);
  // The first stretch is left whole: seed 9 buys a dog in the frame right
  // after the egg that makes twelve about 7.5 minutes in.
  constexpr long long kFirstRestart = static_cast<long long>(8.5 * 60 / kFrameTime);
  Runner::scene_installer() = install_game_scenes;
  long long restarts = 0, frames_checked = 0;
  for (uint64_t seed : {9u, 14u, 3u, 21u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    reset_class_wide_state();
    RunnerOptions opt;
    opt.scene = kMainScene;  // a first start, straight into the main game
    opt.seed = seed;
    opt.frame_time = kFrameTime;
    Bot bot(seed);
    pf::SilentAudio silence;
    Runner runner(opt, &bot, RunnerServices{nullptr, nullptr, &silence});
    // Seen, so that every start after a restart goes straight to the game.
    runner.app().prefs().set_int("look_intro", 1);
    pf::Random when(seed);
    FieldWatch field;
    const long long frames = static_cast<long long>(minutes_per_seed * 60 / kFrameTime);
    long long next_restart = kFirstRestart;
    for (long long f = 1; f <= frames; ++f) {
      runner.run_frames(1);
      pf::App& app = runner.app();
      if (app.scene().number() != kMainScene) continue;
      ++frames_checked;
      ASSERT_LE(field.creatures(app), 12) << "at frame " << f;
      if (f < next_restart) continue;

      const Kept before = kept(app);
      std::istringstream script("restart\n");
      std::ostringstream out, err;
      ASSERT_EQ(runner.run(script, out, err), 0) << err.str();
      ++restarts;
      // The loading screen, then the main screen's first frame: the restore,
      // before the player's finger lands (a tap there would be paid at once).
      for (int guard = 0; guard < 600 && runner.app().scene().number() != kMainScene; ++guard)
        runner.run_frames(1);
      ASSERT_EQ(runner.app().scene().number(), kMainScene);
      runner.app().input().cancel();
      runner.run_frames(1);
      const Kept after = kept(runner.app());
      ASSERT_EQ(after, before) << "before: " << describe(before) << "\nafter:  " << describe(after);
      next_restart = f + when.range_int(600, 18000);
    }
  }
  std::cout << "restarts: " << restarts << " in " << frames_checked * kFrameTime / 3600
            << " h of main game over 4 seeds, nothing lost\n";
  EXPECT_GT(restarts, 8);
}

}  // namespace
