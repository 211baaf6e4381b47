/*
 * Passes the base amount and the shared income level to raised_income.
 */
#include "creatures/income_hook.h"

#include "economy/income.h"
#include "economy/upgrades.h"

float dog_income(float base) { return raised_income(base, Upgrades::income_lvl); }
