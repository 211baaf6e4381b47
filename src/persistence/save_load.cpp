#include "persistence/save_load.h"

#include <cstdio>

#include "creatures/drag_drop.h"
#include "creatures/egg_placement.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "state/stored_values.h"

namespace {

std::string level_key(const char* prefix, int level) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%02d", prefix, level);
  return buf;
}

std::string level_tag(int level) { return level_key("cat", level); }

}  // namespace

std::string Save_load::count_key(int level) { return level_key("save_count_cats", level); }
std::string Save_load::egg_key(int level) { return level_key("save_count_eggs", level); }

void Save_load::start() {
  save_data_bool = false;
  Load_data();
  schedule_balance_save();
}

void Save_load::update(float) {
  if (!save_data_bool) return;
  Save_data();
  save_data_bool = false;
}

void Save_load::on_quit() {
  // The balances go too: coins earned in the last seconds, or an egg bought
  // just before the phone put the game away, are not lost.
  Save_data();
  Save_money_diamond();
}

void Save_load::Load_data() {
  pf::App& a = app();
  Game::money = load_float_or_write(a, "save_money", 0);
  Game::diamond = load_float_or_write(a, "save_diamond", 0);

  for (int k = 1; k <= kLevels; ++k) {
    count_save_cats[k - 1] = stored_int(a, count_key(k)).value_or(0);
    count_save_eggs[k - 1] = stored_int(a, egg_key(k)).value_or(0);
  }

  // Dogs first, level by level, then eggs; never more than the field holds,
  // whatever the store says.
  int budget = kMaxRestored;
  auto clip = [&](int wanted, const std::string& key) {
    if (wanted < 0) a.log("stored " + key + " = " + std::to_string(wanted) + " is negative; restoring none");
    int n = wanted < 0 ? 0 : wanted;
    if (n > budget) {
      a.log("stored " + key + " = " + std::to_string(wanted) + " exceeds the field; restoring " +
            std::to_string(budget));
      n = budget;
    }
    budget -= n;
    return n;
  };
  for (int k = 1; k <= kLevels; ++k) {
    int n = clip(count_save_cats[k - 1], count_key(k));
    const pf::Template* t = cats_prefabs[k - 1];
    for (int i = 0; i < n && t; ++i) {
      float x = a.random().range(-2.7f, 2.7f);
      float y = a.random().range(-3.6f, 4.0f);
      random_pos = {x, y, 0};
      // The dog moves under its level's layer by itself when it comes to life.
      scene().instantiate(*t, random_pos, object().local_rotation);
    }
  }
  for (int k = 1; k <= kLevels; ++k) {
    int n = clip(count_save_eggs[k - 1], egg_key(k));
    const pf::Template* t = cats_prefabs[k - 1];
    for (int i = 0; i < n && t && Panel_center_1; ++i) place_egg(scene(), *t, object(), *Panel_center_1);
  }
}

void Save_load::Save_data() {
  std::array<int, kLevels> dogs{}, eggs{};
  for (int k = 1; k <= kLevels; ++k)
    dogs[k - 1] = static_cast<int>(scene().find_with_tag(level_tag(k)).size());
  for (pf::Object* o : scene().find_with_tag(DragDrop::kEggTag)) {
    auto* d = o->get<DragDrop>();
    if (d && d->level >= 1 && d->level <= kLevels) ++eggs[d->level - 1];
  }
  for (int k = 1; k <= kLevels; ++k) {
    app().prefs().set_int(count_key(k), dogs[k - 1]);
    app().prefs().set_int(egg_key(k), eggs[k - 1]);
  }
}

void Save_load::Save_money_diamond() {
  app().prefs().set_float("save_money", Game::money);
  app().prefs().set_float("save_diamond", Game::diamond);
}

void Save_load::schedule_balance_save() {
  after(2, [this] {
    Save_money_diamond();
    schedule_balance_save();
  });
}
