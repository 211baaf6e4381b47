#include "creatures/income_hook.h"

// The income upgrade is not wired to the dogs yet: every level earns the
// amounts of the level table as they are.
float dog_income_factor() { return 1; }
