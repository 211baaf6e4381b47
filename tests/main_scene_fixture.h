// The main scene in the headless runner, for tests that first arrange the
// field (dogs and eggs where a test wants them), then play taps, drags and
// time as a player would.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/runner.h"
#include "content/scenes.h"
#include "creatures/drag_drop.h"
#include "creatures/egg_placement.h"
#include "creatures/level_table.h"
#include "main_screen/collection_menu.h"
#include "main_screen/game.h"
#include "main_screen/help_menu.h"
#include "main_screen/settings_menu.h"
#include "platform/app.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "state/class_wide.h"

class MainSceneTest : public ::testing::Test {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    reset_class_wide_state();
    Runner::scene_installer() = install_game_scenes;
  }
  void TearDown() override {
    runner_.reset();
    Runner::scene_installer() = nullptr;
    reset_class_wide_state();
  }

  // A fresh player's main scene after its first frame (the first egg is on the field).
  void boot(uint64_t seed = 1, int width = 1080, int height = 1920) {
    RunnerOptions opt;
    opt.scene = 3;
    opt.seed = seed;
    opt.width = width;
    opt.height = height;
    runner_ = std::make_unique<Runner>(opt);
    frames(1);
    for (pf::Object* egg : children())
      if (auto* d = egg->get<DragDrop>()) cats_ = d->cats;
  }

  // The same, with the field emptied: the first-start pause holds, so the
  // countdown places nothing and the test has the field to itself.
  void boot_empty(uint64_t seed = 1, int width = 1080, int height = 1920) {
    boot(seed, width, height);
    clear_field();
  }

  // Builds the main scene again on the store as it is (a later start).
  void reload() {
    app().load_scene(3);
    frames(2);
  }

  void clear_field() {
    for (pf::Object* o : children()) scene().destroy(*o);
    frames(1);
  }

  void frames(int n) { runner_->run_frames(n); }
  void seconds(double s) { runner_->run_seconds(s); }

  // Plays script lines; the test fails with the runner's message on an error.
  void play(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(runner_->run(in, out, err), 0) << err.str();
  }

  pf::App& app() { return runner_->app(); }
  pf::Scene& scene() { return app().scene(); }
  Game& game() { return *scene().find("Main_screen")->get<Game>(); }
  Collection_menu& collection() { return *scene().find("Main_screen")->get<Collection_menu>(); }
  Help_menu& help() { return *scene().find("Main_screen")->get<Help_menu>(); }
  Settings_menu& settings() { return *scene().find("Main_screen")->get<Settings_menu>(); }
  pf::Object& layer(int i) { return *scene().find("Panel_center_" + std::to_string(i)); }
  pf::Object& named(const std::string& name) {
    pf::Object* o = scene().find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }

  // Everything on the three field layers.
  std::vector<pf::Object*> children() {
    std::vector<pf::Object*> out;
    for (int i = 1; i <= 3; ++i)
      for (pf::Object* c : layer(i).children()) out.push_back(c);
    return out;
  }
  int count(const std::string& tag) {
    int n = 0;
    for (pf::Object* c : children()) n += c->tag == tag;
    return n;
  }
  std::vector<pf::Object*> with_tag(const std::string& tag) {
    std::vector<pf::Object*> out;
    for (pf::Object* c : children())
      if (c->tag == tag) out.push_back(c);
    return out;
  }

  const pf::Template& tmpl(int level) { return *cats_.at(static_cast<size_t>(level - 1)); }

  // A hatched dog at a world point, made the way a restored dog is made.
  pf::Object& put_dog(int level, pf::Vec2 at) {
    pf::Object& o = scene().instantiate(tmpl(level), {at.x, at.y, 0});
    return o;
  }
  // An egg at a world point, placed like a timed spawn and then moved there.
  pf::Object& put_egg(int level, pf::Vec2 at) {
    pf::Object& o = place_egg(scene(), tmpl(level), named("Main_screen"), layer(1));
    o.set_world_position({at.x, at.y, 0});
    return o;
  }
  static DragDrop& dog(pf::Object& o) { return *o.get<DragDrop>(); }

  // Brings the field layer of a level to the front, as the era buttons do.
  void show_layer_of(int level) {
    switch (level_row(level)->layer) {
      case 1:
        game().button_era_1();
        break;
      case 2:
        game().button_era_2();
        break;
      default:
        game().button_era_3();
        break;
    }
  }

  static std::string at(pf::Vec2 p) {
    std::ostringstream s;
    s << "@" << p.x << "," << p.y;
    return s.str();
  }
  static pf::Vec2 xy(const pf::Object& o) { return o.world_position().xy(); }

  std::unique_ptr<Runner> runner_;
  std::array<const pf::Template*, kMaxLevel> cats_{};
};

inline ::testing::AssertionResult Near(pf::Vec2 got, pf::Vec2 want, float tolerance = 0.02f) {
  if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "at (" << got.x << ", " << got.y << "), expected (" << want.x << ", " << want.y << ")";
}
