// Keeps the field and the balances across restarts: restores them when the
// main screen is created, writes the balances every 2 s, and the number of
// dogs (and of eggs) per level together with the balances after every change
// of the field, when the main screen is left and at quit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "creatures/level_table.h"
#include "platform/component.h"
#include "platform/math.h"

namespace pf {
class App;
class Object;
class PrefStore;
class Scene;
struct Template;
}  // namespace pf

class Save_load : public pf::Component {
 public:
  inline static bool save_data_bool = false;  // request: write the counts of dogs per level

  // The field never holds more; a store that says otherwise was tampered with.
  static constexpr int kMaxRestored = 12;

  // Creature templates, index = level - 1.
  std::array<const pf::Template*, kMaxLevel> cats_prefabs{};
  // The field layer that eggs are placed on (levels 1 to 5).
  pf::Object* Panel_center_1 = nullptr;

  // Counts read at the restore, index = level - 1.
  std::array<int, kMaxLevel> count_save_cats{};
  std::array<int, kMaxLevel> count_save_eggs{};
  pf::Vec3 random_pos;

  void needs(pf::Needs& need) const override;
  void start() override;
  void update(float dt) override;
  void on_quit() override;

  void Load_data();
  // The field and both balances, one moment of the game in one store flush.
  void Save_data();
  void Save_money_diamond();
  // The same for a main scene that is about to be left: the final screen and
  // the way back must find exactly what the player had.
  static void save_moment(pf::Scene& scene);

  static std::string count_key(int level);  // "save_count_cats01" ...
  static std::string egg_key(int level);    // "save_count_eggs01" ...

 private:
  // Both balances, and when this moment was by the wall clock.
  static void write_balances(pf::App& app);
  void schedule_balance_save();
};
