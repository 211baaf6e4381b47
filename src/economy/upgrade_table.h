// The four upgrades: per upgrade what it does (its role), its key, its
// picture, its texts and its price rows. Row k-1 is upgrade k, whose scene
// objects carry the number k (Text_name_upgrade_k, button_upgrade_k_money).
#pragma once

#include <array>

#include "state/texts.h"

inline constexpr int kUpgrades = 4;
inline constexpr int kMaxUpgradeLevel = 6;                      // buttons hidden from here
inline constexpr int kUpgradePriceRows = kMaxUpgradeLevel - 1;  // levels 1..5 have a next level

// What an upgrade's level changes, and so which level field holds it.
enum class UpgradeRole {
  SpawnInterval,  // Upgrades::upgrade_time_spawn_lvl: the time between two spawns
  SpawnLevel,     // Upgrades::upgrade_lvl_new_creatures: the level of a spawned dog
  Income,         // Upgrades::upgrade_money_lvl: the coins a dog earns
  LuckyMerge,     // Upgrades::upgrade_lucky_lvl: the chance of a lucky merge
};

struct UpgradePriceRow {
  float coins;
  float diamonds;
  TextId coin_label;
  TextId diamond_label;
};

struct UpgradeInfo {
  UpgradeRole role;
  const char* field;  // the level's field in Upgrades, as a dump names it
  const char* key;    // float: the level, 1..6
  const char* icon;   // the picture in its row of the menu
  TextId name;
  TextId explanation;
  std::array<UpgradePriceRow, kUpgradePriceRows> prices;  // index = current level - 1
  std::array<TextId, kMaxUpgradeLevel> lines;             // index = current level - 1
};

// Rows by the current level: the price of the next level and its two labels.
namespace upgrade_prices {
using T = TextId;
inline constexpr std::array<UpgradePriceRow, kUpgradePriceRows> kPricesOddUpgrades = {{
    {1000, 2, T::price_1k, T::price_2},
    {6000, 4, T::price_6k, T::price_4},
    {30000, 10, T::price_30k, T::price_10},
    {120000, 18, T::price_120k, T::price_18},
    {500000, 30, T::price_500k, T::price_30},
}};
// The income upgrade's last coin label ends in a Cyrillic Ka, unlike the
// spawn-interval one; both have always read that way in the menu.
inline constexpr std::array<UpgradePriceRow, kUpgradePriceRows> kPricesIncome = {{
    {1000, 2, T::price_1k, T::price_2},
    {6000, 4, T::price_6k, T::price_4},
    {30000, 10, T::price_30k, T::price_10},
    {120000, 18, T::price_120k, T::price_18},
    {500000, 30, T::price_500k_cyrillic_ka, T::price_30},
}};
inline constexpr std::array<UpgradePriceRow, kUpgradePriceRows> kPricesEvenUpgrades = {{
    {2000, 3, T::price_2k, T::price_3},
    {10000, 6, T::price_10k, T::price_6},
    {50000, 19, T::price_50k, T::price_19},
    {300000, 30, T::price_300k, T::price_30},
    {1500000, 75, T::price_1_5m, T::price_75},
}};
}  // namespace upgrade_prices

// Row k-1 is upgrade k: 1 spawn interval, 2 spawn level, 3 income, 4 lucky merge.
// clang-format off
inline constexpr std::array<UpgradeInfo, kUpgrades> kUpgradeTable = {{
    {UpgradeRole::SpawnInterval, "upgrade_time_spawn_lvl", "time_spawn_lvl", "timer",
     TextId::interval_upgrade_name, TextId::interval_upgrade_explanation, upgrade_prices::kPricesOddUpgrades,
     {TextId::interval_upgrade_level1, TextId::interval_upgrade_level2, TextId::interval_upgrade_level3,
      TextId::interval_upgrade_level4, TextId::interval_upgrade_level5, TextId::interval_upgrade_level6}},
    {UpgradeRole::SpawnLevel, "upgrade_lvl_new_creatures", "upgrade_new_cats_lvl", "egg",
     TextId::spawn_level_upgrade_name, TextId::spawn_level_upgrade_explanation, upgrade_prices::kPricesEvenUpgrades,
     {TextId::spawn_level_upgrade_level1, TextId::spawn_level_upgrade_level2, TextId::spawn_level_upgrade_level3,
      TextId::spawn_level_upgrade_level4, TextId::spawn_level_upgrade_level5, TextId::spawn_level_upgrade_level6}},
    {UpgradeRole::Income, "upgrade_money_lvl", "upgrade_money_lvl", "coin",
     TextId::income_upgrade_name, TextId::income_upgrade_explanation, upgrade_prices::kPricesIncome,
     {TextId::income_upgrade_level1, TextId::income_upgrade_level2, TextId::income_upgrade_level3,
      TextId::income_upgrade_level4, TextId::income_upgrade_level5, TextId::income_upgrade_level6}},
    {UpgradeRole::LuckyMerge, "upgrade_lucky_lvl", "upgrade_lucky_lvl", "lucky",
     TextId::lucky_upgrade_name, TextId::lucky_upgrade_explanation, upgrade_prices::kPricesEvenUpgrades,
     {TextId::lucky_upgrade_level1, TextId::lucky_upgrade_level2, TextId::lucky_upgrade_level3,
      TextId::lucky_upgrade_level4, TextId::lucky_upgrade_level5, TextId::lucky_upgrade_level6}},
}};
// clang-format on

// The order the levels are read in when the menu is created.
inline constexpr std::array<UpgradeRole, kUpgrades> kUpgradeLoadOrder = {
    UpgradeRole::Income, UpgradeRole::SpawnInterval, UpgradeRole::SpawnLevel, UpgradeRole::LuckyMerge};

// Every row does its own thing, and the load order reads each row once.
constexpr bool upgrade_table_is_whole() {
  for (int i = 0; i < kUpgrades; ++i) {
    const UpgradeInfo& u = kUpgradeTable[static_cast<size_t>(i)];
    if (!u.field || !u.key || !u.icon) return false;
    int rows = 0, reads = 0;
    for (const UpgradeInfo& other : kUpgradeTable) rows += other.role == u.role;
    for (UpgradeRole role : kUpgradeLoadOrder) reads += role == u.role;
    if (rows != 1 || reads != 1) return false;
  }
  return true;
}
static_assert(
    upgrade_table_is_whole(),
    "kUpgradeTable needs one row per upgrade, each with its own role, and kUpgradeLoadOrder each role once");
