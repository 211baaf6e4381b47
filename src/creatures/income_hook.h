// The one place where the income upgrade reaches the dogs: every coin amount
// a dog earns (timed income and taps, never diamonds) is multiplied by it.
#pragma once

// 1 at income level 1 (and before the upgrades are loaded).
float dog_income_factor();
