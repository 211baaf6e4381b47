// The upgrades menu: four upgrades bought level by level up to 6.
#pragma once

#include <array>
#include <string>

#include "economy/currency.h"
#include "economy/no_money_dialog.h"
#include "economy/upgrade_table.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

class Upgrades : public pf::Component {
 public:
  // Class-wide levels (whole numbers 1..6 in floats); 0 until the main
  // screen loads them, which readers treat as level 1.
  inline static float upgrade_time_spawn_lvl = 0;
  inline static float upgrade_lvl_new_creatures = 0;
  inline static float upgrade_lucky_lvl = 0;

  // The income upgrade's level belongs to the menu itself.
  float upgrade_money_lvl = 0;
  // The dogs earn by it, so it is mirrored class-wide for them; written only
  // together with upgrade_money_lvl (see income.h for its effect).
  inline static float income_lvl = 0;

  // Scene references; index k-1 is upgrade k.
  std::string click = "click";
  pf::Object* menuUpgrade = nullptr;
  pf::Object* panelUpgrade = nullptr;  // scaled at creation
  pf::Text* Text_Name_Header_upgrade = nullptr;
  std::array<pf::Text*, kUpgrades> Text_name_upgrade{};
  std::array<pf::Text*, kUpgrades> Text_description_upgrade{};  // the level line
  std::array<pf::Text*, kUpgrades> Text_small_description_upgrade{};
  std::array<pf::Text*, kUpgrades> Text_money_upgrade{};
  std::array<pf::Text*, kUpgrades> Text_diamond_upgrade{};
  std::array<pf::Object*, kUpgrades> Button_money_upgrade{};
  std::array<pf::Object*, kUpgrades> Button_diamond_upgrade{};
  NoMoneyDialog no_money;
  // A voice of its own for the sound of an upgrade bought, beside the click.
  pf::Object* Sound_upgrade = nullptr;
  std::string upgrade = "upgrade";

  // The price of the next level of upgrade k, set from its price row.
  std::array<float, kUpgrades> price_money_upgrade{};
  std::array<float, kUpgrades> price_diamond_upgrade{};

  void needs(pf::Needs& need) const override;
  void start() override;
  void InsertAllText();

  void button_open_upgrades_menu();
  void button_close_upgrades_menu();
  // The eight buy buttons (button_upgrade_1_money.., button_upgrade_1_diamond..)
  // are this one operation, k = 1..4.
  void button_upgrade(int k, Currency currency);

  // The level field of an upgrade by its role, and of upgrade k (1..4).
  float& level(UpgradeRole role);
  float& level(int k);
  // The class-wide level field of a role, or nullptr for the income upgrade,
  // whose level is the menu's own.
  static float* class_wide_level(UpgradeRole role);
};
