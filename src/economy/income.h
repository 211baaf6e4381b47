// What the income upgrade does: every level above 1 adds a tenth to each coin
// amount a dog earns, up to half again at level 6.
#pragma once

// The factor for coins from a dog (timed income and taps; never diamonds).
// Level 0 (upgrades not loaded yet) and anything below 1 count as level 1.
float income_multiplier(float upgrade_money_lvl);
