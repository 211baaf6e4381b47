#include "economy/income.h"

#include <array>
#include <cmath>

#include "economy/upgrade_table.h"

namespace {

// Written out so each level's factor is the exact float its label promises.
constexpr std::array<float, kMaxUpgradeLevel> kIncomeByLevel = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f};

// The whole level 1..6 a level field stands for. A tampered store may hold
// anything; the menu never goes past level 6.
int whole_level(float upgrade_money_lvl) {
  if (!(upgrade_money_lvl >= 1)) return 1;
  if (upgrade_money_lvl >= kMaxUpgradeLevel) return kMaxUpgradeLevel;
  return static_cast<int>(std::floor(upgrade_money_lvl));
}

}  // namespace

float income_multiplier(float upgrade_money_lvl) {
  return kIncomeByLevel[static_cast<size_t>(whole_level(upgrade_money_lvl)) - 1];
}

float raised_income(float base, float upgrade_money_lvl) {
  // In doubles and in tenths: a 32-bit product such as 190 x 1.3f lands on
  // 246.99998, which the pop-up would show and the balance would floor to 246.
  double tenths = 9 + whole_level(upgrade_money_lvl);
  double amount = static_cast<double>(base) * tenths / 10;
  return static_cast<float>(std::round(amount * 100) / 100);
}
