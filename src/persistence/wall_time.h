// When the game last stored its moment, by the system's wall clock: every
// save writes it, and the next start counts the time away from it.
#pragma once

#include <optional>

namespace pf {
class App;
}

// Text, whole seconds since 1970 in decimal digits: a 32-bit number would
// run out in 2038, a 32-bit float is minutes off.
inline constexpr const char* kWallTimeKey = "save_wall_time";

void store_wall_time(pf::App& app);
// The stored time, or nullopt when absent or unreadable (then logged).
std::optional<double> stored_wall_time(pf::App& app);
