// The four upgrades: their keys, texts, level lines and price rows.
#pragma once

#include <array>

inline constexpr int kUpgrades = 4;
inline constexpr int kMaxUpgradeLevel = 6;                      // buttons hidden from here
inline constexpr int kUpgradePriceRows = kMaxUpgradeLevel - 1;  // levels 1..5 have a next level

struct UpgradePriceRow {
  float coins;
  float diamonds;
  const char* coin_label;
  const char* diamond_label;
};

struct UpgradeInfo {
  const char* key;  // float: the level, 1..6
  const char* name_ru;
  const char* name_en;
  const char* explanation_ru;
  const char* explanation_en;
  std::array<UpgradePriceRow, kUpgradePriceRows> prices;  // index = current level - 1
  std::array<const char*, kMaxUpgradeLevel> line_ru;      // index = current level - 1
  std::array<const char*, kMaxUpgradeLevel> line_en;
};

struct UpgradeHeader {
  const char* ru;
  const char* en;
};

extern const UpgradeHeader kUpgradeHeader;
// Row k-1 is upgrade k: 1 spawn interval, 2 spawn level, 3 income, 4 lucky merge.
extern const std::array<UpgradeInfo, kUpgrades> kUpgradeTable;
