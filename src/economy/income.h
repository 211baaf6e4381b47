// What the income upgrade does: every level above 1 adds a tenth to each coin
// amount a dog earns, up to half again at level 6.
#pragma once

// The factor for coins from a dog (timed income and taps; never diamonds).
// Level 0 (upgrades not loaded yet) and anything below 1 count as level 1.
float income_multiplier(float upgrade_money_lvl);

// A dog's coin amount raised by the income level: base x (9 + level) / 10,
// rounded to the cent, so that the amount credited is the amount its pop-up
// shows (190 at level 4 is 247, 2.5 at level 2 is 2.75).
float raised_income(float base, float upgrade_money_lvl);
