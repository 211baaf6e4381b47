// The short vibrations of a merge and a discovery, and the player's switch
// for them in the settings (where the device has no motor, nothing happens).
#pragma once

namespace pf {
class App;
}

// Integer 1 (on) or 0 (off); absent counts as on and is written only when
// the player changes it.
inline constexpr const char* kVibrationKey = "Vibration";

enum class Buzz { Merge, Discovery };

bool vibration_on(pf::App& app);
void set_vibration(pf::App& app, bool on);
// Vibrates for the moment, unless the player has turned vibration off.
void buzz(pf::App& app, Buzz what);
