#include "creatures/income_hook.h"

#include "economy/income.h"
#include "economy/upgrades.h"

float dog_income_factor() { return income_multiplier(Upgrades::income_lvl); }
