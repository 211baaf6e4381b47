#include "economy/income.h"

#include <array>
#include <cmath>

#include "economy/upgrade_table.h"

namespace {
// Written out so each level's factor is the exact float its label promises.
constexpr std::array<float, kMaxUpgradeLevel> kIncomeByLevel = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f};
}  // namespace

float income_multiplier(float upgrade_money_lvl) {
  // A tampered store may hold anything; the menu never goes past level 6.
  if (!(upgrade_money_lvl >= 1)) return kIncomeByLevel.front();
  if (upgrade_money_lvl >= kMaxUpgradeLevel) return kIncomeByLevel.back();
  return kIncomeByLevel[static_cast<size_t>(std::floor(upgrade_money_lvl)) - 1];
}
