#include "persistence/save_load.h"

#include "creatures/drag_drop.h"
#include "creatures/egg_placement.h"
#include "economy/balance.h"
#include "main_screen/game.h"
#include "persistence/wall_time.h"
#include "platform/app.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "state/stored_values.h"

std::string Save_load::count_key(int level) { return "save_count_cats" + level_digits(level); }
std::string Save_load::egg_key(int level) { return "save_count_eggs" + level_digits(level); }

void Save_load::needs(pf::Needs& need) const {
  need("cats_prefabs", cats_prefabs);
  need("Panel_center_1", Panel_center_1);
}

void Save_load::start() {
  save_data_bool = false;
  Load_data();
  schedule_balance_save();
}

void Save_load::update(float) {
  if (!save_data_bool) return;
  save_data_bool = false;
  // At the end of this frame, once every dog has been paid for it: the
  // store then holds the field and the balances of one and the same moment.
  after(0, [this] { Save_data(); });
}

void Save_load::on_quit() { Save_data(); }

void Save_load::Load_data() {
  pf::App& a = app();
  balance::restore(Currency::Coins, load_float_or_write(a, "save_money", 0));
  balance::restore(Currency::Diamonds, load_float_or_write(a, "save_diamond", 0));

  for (int k = 1; k <= kMaxLevel; ++k) {
    count_save_cats[k - 1] = stored_int(a, count_key(k)).value_or(0);
    count_save_eggs[k - 1] = stored_int(a, egg_key(k)).value_or(0);
  }

  // Never more than the field holds, whatever the store says. The places go
  // to the most valuable first: dogs from the highest level down, then eggs,
  // and whatever is left out is named in the log.
  std::array<int, kMaxLevel> dogs{}, eggs{};
  int budget = kMaxRestored;
  auto take = [&](int wanted, const std::string& key) {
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
  for (int k = kMaxLevel; k >= 1; --k) dogs[k - 1] = take(count_save_cats[k - 1], count_key(k));
  for (int k = kMaxLevel; k >= 1; --k) eggs[k - 1] = take(count_save_eggs[k - 1], egg_key(k));

  // Created from the lowest level up, dogs before eggs.
  for (int k = 1; k <= kMaxLevel; ++k) {
    const pf::Template* t = cats_prefabs[k - 1];
    for (int i = 0; i < dogs[k - 1]; ++i) {
      float x = a.random().range(-2.7f, 2.7f);
      float y = a.random().range(-3.6f, 4.0f);
      random_pos = {x, y, 0};
      // The dog moves under its level's layer by itself when it comes to life.
      scene().instantiate(*t, random_pos, object().local_rotation);
    }
  }
  for (int k = 1; k <= kMaxLevel; ++k) {
    const pf::Template* t = cats_prefabs[k - 1];
    for (int i = 0; i < eggs[k - 1]; ++i) place_egg(scene(), *t, object(), *Panel_center_1);
  }
}

void Save_load::Save_data() { save_moment(scene()); }

void Save_load::save_moment(pf::Scene& scene) {
  std::array<int, kMaxLevel> dogs{}, eggs{};
  for (int k = 1; k <= kMaxLevel; ++k)
    dogs[k - 1] = static_cast<int>(scene.find_with_tag(level_tag(k)).size());
  for (pf::Object* o : scene.find_with_tag(DragDrop::kEggTag)) {
    auto* d = o->get<DragDrop>();
    if (d && d->level >= 1 && d->level <= kMaxLevel) ++eggs[d->level - 1];
  }
  pf::PrefStore& prefs = scene.app().prefs();
  for (int k = 1; k <= kMaxLevel; ++k) {
    prefs.set_int(count_key(k), dogs[k - 1]);
    prefs.set_int(egg_key(k), eggs[k - 1]);
  }
  // The balances with the field they go with: an egg just bought comes back
  // with the balance that paid for it, never with the coins from before.
  write_balances(scene.app());
}

void Save_load::Save_money_diamond() { write_balances(app()); }

void Save_load::write_balances(pf::App& app) {
  pf::PrefStore& prefs = app.prefs();
  prefs.set_float("save_money", Game::money);
  prefs.set_float("save_diamond", Game::diamond);
  // The time away at the next start counts from the last moment stored.
  store_wall_time(app);
}

void Save_load::schedule_balance_save() {
  after(2, [this] {
    Save_money_diamond();
    schedule_balance_save();
  });
}
