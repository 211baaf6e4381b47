/*
 * Holds the fixed data of the four upgrades: role, keys, texts and prices. Each kUpgradeTable
 * entry takes in one of the price tables above it, so the price tables have to be defined first.
 * Five price rows lead through six levels, which is why each entry has six level texts.
 */
#include "economy/upgrade_table.h"

// Rows by the current level: the price of the next level and its two labels.
namespace {
using T = TextId;
// Used by the spawn-interval upgrade. The first row takes level 1 to level 2 for 1000 coins or 2
// diamonds. Amounts and labels are separate entries, so a changed price needs a matching label
// too. The income table repeats these amounts and must be edited as well if the two are to stay
// equal.
constexpr std::array<UpgradePriceRow, kUpgradePriceRows> kPricesOddUpgrades = {{
    {1000, 2, T::price_1k, T::price_2},
    {6000, 4, T::price_6k, T::price_4},
    {30000, 10, T::price_30k, T::price_10},
    {120000, 18, T::price_120k, T::price_18},
    {500000, 30, T::price_500k, T::price_30},
}};
// The income upgrade's last coin label ends in a Cyrillic Ka, unlike the
// spawn-interval one; both have always read that way in the menu.
constexpr std::array<UpgradePriceRow, kUpgradePriceRows> kPricesIncome = {{
    {1000, 2, T::price_1k, T::price_2},
    {6000, 4, T::price_6k, T::price_4},
    {30000, 10, T::price_30k, T::price_10},
    {120000, 18, T::price_120k, T::price_18},
    {500000, 30, T::price_500k_cyrillic_ka, T::price_30},
}};
// Shared by the spawn-level and lucky-merge upgrades, so an edit here changes the price of both.
// At level 3 the third row applies: 50000 coins or 19 diamonds.
constexpr std::array<UpgradePriceRow, kUpgradePriceRows> kPricesEvenUpgrades = {{
    {2000, 3, T::price_2k, T::price_3},
    {10000, 6, T::price_10k, T::price_6},
    {50000, 19, T::price_50k, T::price_19},
    {300000, 30, T::price_300k, T::price_30},
    {1500000, 75, T::price_1_5m, T::price_75},
}};
}  // namespace

// clang-format off
const std::array<UpgradeInfo, kUpgrades> kUpgradeTable = {{
    {UpgradeRole::SpawnInterval, "upgrade_time_spawn_lvl", "time_spawn_lvl", "timer",
     T::interval_upgrade_name, T::interval_upgrade_explanation, kPricesOddUpgrades,
     {T::interval_upgrade_level1, T::interval_upgrade_level2, T::interval_upgrade_level3,
      T::interval_upgrade_level4, T::interval_upgrade_level5, T::interval_upgrade_level6}},
    {UpgradeRole::SpawnLevel, "upgrade_lvl_new_creatures", "upgrade_new_cats_lvl", "egg",
     T::spawn_level_upgrade_name, T::spawn_level_upgrade_explanation, kPricesEvenUpgrades,
     {T::spawn_level_upgrade_level1, T::spawn_level_upgrade_level2, T::spawn_level_upgrade_level3,
      T::spawn_level_upgrade_level4, T::spawn_level_upgrade_level5, T::spawn_level_upgrade_level6}},
    {UpgradeRole::Income, "upgrade_money_lvl", "upgrade_money_lvl", "coin",
     T::income_upgrade_name, T::income_upgrade_explanation, kPricesIncome,
     {T::income_upgrade_level1, T::income_upgrade_level2, T::income_upgrade_level3,
      T::income_upgrade_level4, T::income_upgrade_level5, T::income_upgrade_level6}},
    {UpgradeRole::LuckyMerge, "upgrade_lucky_lvl", "upgrade_lucky_lvl", "lucky",
     T::lucky_upgrade_name, T::lucky_upgrade_explanation, kPricesEvenUpgrades,
     {T::lucky_upgrade_level1, T::lucky_upgrade_level2, T::lucky_upgrade_level3,
      T::lucky_upgrade_level4, T::lucky_upgrade_level5, T::lucky_upgrade_level6}},
}};
// clang-format on
