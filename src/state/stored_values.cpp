#include "state/stored_values.h"

#include <cmath>

#include "platform/app.h"

std::optional<float> stored_float(pf::App& app, const std::string& key) {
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
      return clamped;
    }
    return *v;
  }
  app.prefs().set_int(key, fallback);
  return fallback;
}
