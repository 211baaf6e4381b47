// Reading stored values that a player, a crash or an older build may have
// left in any shape: a value that is missing, of the wrong type or not a
// finite number counts as absent, and a line names the key in the log.
#pragma once

#include <optional>
#include <string>

namespace pf {
class App;
}

// The stored float, or nullopt when absent or unusable (then logged).
std::optional<float> stored_float(pf::App& app, const std::string& key);
// The stored integer, or nullopt when absent or of another type (then logged).
std::optional<int> stored_int(pf::App& app, const std::string& key);

// The stored float; when absent or unusable, `fallback`, written under the key.
float load_float_or_write(pf::App& app, const std::string& key, float fallback);
// The stored integer clamped to lo..hi (a clamp is logged); when absent or
// unusable, `fallback`, written under the key.
int load_int_or_write(pf::App& app, const std::string& key, int fallback, int lo, int hi);

// The stored float when it is a whole number from lo to hi (a level); any
// other number is logged and, like an absent or unusable value, gives
// `fallback`, written under the key.
float load_whole_or_write(pf::App& app, const std::string& key, float fallback, int lo, int hi);
// The same for a value that must be above 0 (a price).
float load_positive_or_write(pf::App& app, const std::string& key, float fallback);
