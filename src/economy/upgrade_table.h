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

// Row k-1 is upgrade k: 1 spawn interval, 2 spawn level, 3 income, 4 lucky merge.
extern const std::array<UpgradeInfo, kUpgrades> kUpgradeTable;

// The order the levels are read in when the menu is created.
inline constexpr std::array<UpgradeRole, kUpgrades> kUpgradeLoadOrder = {
    UpgradeRole::Income, UpgradeRole::SpawnInterval, UpgradeRole::SpawnLevel, UpgradeRole::LuckyMerge};
