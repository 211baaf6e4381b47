// The one place where the income upgrade reaches the dogs: every coin amount
// a dog earns (timed income and taps, never diamonds) is raised by it.
#pragma once

// The coins a dog pays for `base` at the current income level (the base
// itself at level 1, and before the upgrades are loaded).
float dog_income(float base);
