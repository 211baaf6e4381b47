/*
 * Loads numbers from the preferences and replaces unusable ones with a fallback. The two readers
 * at the top turn a bad value into nullopt; the loaders build on them and store the fallback, so
 * the next load finds a value.
 */
#include "state/stored_values.h"

#include <cmath>
#include <cstdio>

#include "platform/app.h"

std::optional<float> stored_float(pf::App& app, const std::string& key) {
  // Checked first so that a missing key, normal on a first run, is not logged as a wrong type.
  if (!app.prefs().has(key)) return std::nullopt;
  std::optional<float> v = app.prefs().get_float(key);
  if (!v) {
    app.log("stored " + key + " is not a float; using its default");
    return std::nullopt;
  }
  if (!std::isfinite(*v)) {
    app.log("stored " + key + " is not a finite number; using its default");
    return std::nullopt;
  }
  return v;
}

std::optional<int> stored_int(pf::App& app, const std::string& key) {
  if (!app.prefs().has(key)) return std::nullopt;
  std::optional<int32_t> v = app.prefs().get_int(key);
  if (!v) {
    app.log("stored " + key + " is not an integer; using its default");
    return std::nullopt;
  }
  return *v;
}

float load_float_or_write(pf::App& app, const std::string& key, float fallback) {
  if (auto v = stored_float(app, key)) return *v;
  app.prefs().set_float(key, fallback);
  return fallback;
}

int load_int_or_write(pf::App& app, const std::string& key, int fallback, int lo, int hi) {
  if (auto v = stored_int(app, key)) {
    if (*v < lo || *v > hi) {
      int clamped = *v < lo ? lo : hi;
      app.log("stored " + key + " = " + std::to_string(*v) + " is out of range; using " +
              std::to_string(clamped));
      // The store keeps the out-of-range number: with 0 to 6, a stored 9 gives 6 and is logged
      // again at the next load.
      return clamped;
    }
    return *v;
  }
  app.prefs().set_int(key, fallback);
  return fallback;
}

namespace {

// A stored float that breaks its rule counts as absent: the fallback is used
// and written back, and the log names the key and what was wrong.
float load_float_if(pf::App& app, const std::string& key, float fallback, bool (*keeps_rule)(float, int, int),
                    int lo, int hi, const std::string& rule) {
  if (auto v = stored_float(app, key)) {
    if (keeps_rule(*v, lo, hi)) return *v;
    char shown[32];
    // Nine significant digits tell any two floats apart: the float just below 3 shows as
    // 2.99999976, not 3.
    std::snprintf(shown, sizeof shown, "%.9g", static_cast<double>(*v));
    char used[32];
    std::snprintf(used, sizeof used, "%.9g", static_cast<double>(fallback));
    app.log("stored " + key + " = " + shown + " is not " + rule + "; using " + used);
  }
  // The fallback is not tested against the rule; one that breaks it would be logged and rewritten
  // at each load.
  app.prefs().set_float(key, fallback);
  return fallback;
}

}  // namespace

float load_whole_or_write(pf::App& app, const std::string& key, float fallback, int lo, int hi) {
  // Must capture nothing: only then does the lambda convert to the function pointer load_float_if
  // takes, so the bounds travel as arguments.
  auto whole_in_range = [](float v, int l, int h) {
    return std::floor(v) == v && v >= static_cast<float>(l) && v <= static_cast<float>(h);
  };
  return load_float_if(app, key, fallback, whole_in_range, lo, hi,
                       "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
}

float load_positive_or_write(pf::App& app, const std::string& key, float fallback) {
  auto positive = [](float v, int, int) { return v > 0; };
  return load_float_if(app, key, fallback, positive, 0, 0, "above 0");
}
