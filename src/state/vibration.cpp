#include "state/vibration.h"

#include "platform/app.h"
#include "state/stored_values.h"

namespace {

// Milliseconds: a tick for a merge, a longer hum for a new dog.
constexpr int kMergeMs = 30;
constexpr int kDiscoveryMs = 80;

}  // namespace

bool vibration_on(pf::App& app) { return stored_int(app, kVibrationKey).value_or(1) != 0; }

void set_vibration(pf::App& app, bool on) { app.prefs().set_int(kVibrationKey, on ? 1 : 0); }

void buzz(pf::App& app, Buzz what) {
  if (vibration_on(app)) app.haptics().vibrate(what == Buzz::Merge ? kMergeMs : kDiscoveryMs);
}
