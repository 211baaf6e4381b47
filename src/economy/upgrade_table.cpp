#include "economy/upgrade_table.h"

// Rows by the current level: the price of the next level and its two labels.
// The labels are fixed texts of the row, the same in both languages.
namespace {
constexpr std::array<UpgradePriceRow, kUpgradePriceRows> kPricesOddUpgrades = {{
    {1000, 2, "1K", "2"},
    {6000, 4, "6K", "4"},
    {30000, 10, "30K", "10"},
    {120000, 18, "120K", "18"},
    {500000, 30, "500K", "30"},
}};
// The income upgrade's last coin label ends in a Cyrillic Ka (U+041A), unlike
// the spawn-interval one; both have always read that way in the menu.
constexpr std::array<UpgradePriceRow, kUpgradePriceRows> kPricesIncome = {{
    {1000, 2, "1K", "2"},
    {6000, 4, "6K", "4"},
    {30000, 10, "30K", "10"},
    {120000, 18, "120K", "18"},
    {500000, 30, "500\u041A", "30"},
}};
constexpr std::array<UpgradePriceRow, kUpgradePriceRows> kPricesEvenUpgrades = {{
    {2000, 3, "2K", "3"},
    {10000, 6, "10K", "6"},
    {50000, 19, "50K", "19"},
    {300000, 30, "300K", "30"},
    {1500000, 75, "1.5M", "75"},
}};
}  // namespace

const UpgradeHeader kUpgradeHeader = {"Улучшения", "Upgrades"};

// The Russian spawn-interval lines mix a Cyrillic Es (U+0441) after the first
// number with a Latin c at the end; they are kept exactly so.
const std::array<UpgradeInfo, kUpgrades> kUpgradeTable = {{
    {"time_spawn_lvl",
     "Время появления",
     "Appearance time",
     "Собаки появляются чаще",
     "Dogs appear more often",
     kPricesOddUpgrades,
     {"10с -> 9c", "9с -> 8c", "8с -> 7c", "7с -> 6c", "6с -> 5c", "5с. max"},
     {"10s -> 9s", "9s -> 8s", "8s -> 7s", "7s -> 6s", "6s -> 5s", "5s max"}},
    {"upgrade_new_cats_lvl",
     "Собака в коробке",
     "Dog in the box",
     "Уровень появляющихся собак",
     "The level of emerging dogs",
     kPricesEvenUpgrades,
     {"0ур -> 1ур", "1ур -> 2ур", "2ур -> 3ур", "3ур -> 4ур", "4ур -> 5ур", "5ур max"},
     {"0lvl -> 1lvl", "1lvl -> 2lvl", "2lvl -> 3lvl", "3lvl -> 4lvl", "4lvl -> 5lvl", "5lvl max"}},
    {"upgrade_money_lvl",
     "Увеличение дохода",
     "Increase earnings",
     "Собаки приносят больше монет",
     "Dogs earn more coins",
     kPricesIncome,
     {"0% -> 10%", "10% -> 20%", "20% -> 30%", "30% -> 40%", "40% -> 50%", "50% max"},
     {"0% -> 10%", "10% -> 20%", "20% -> 30%", "30% -> 40%", "40% -> 50%", "50% max"}},
    {"upgrade_lucky_lvl",
     "Удачное слияние",
     "Successful merge",
     "Шанс получить собаку на 1 ур. выше",
     "Chance to get the dog at level 1 higher",
     kPricesEvenUpgrades,
     {"0% -> 1%", "1% -> 2%", "2% -> 3%", "3% -> 4%", "4% -> 5%", "5% max"},
     {"0% -> 1%", "1% -> 2%", "2% -> 3%", "3% -> 4%", "4% -> 5%", "5% max"}},
}};
