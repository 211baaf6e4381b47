/*
 * Stores the wall clock as decimal text and reads it back through a strict check before
 * converting.
 */
#include "persistence/wall_time.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/app.h"

void store_wall_time(pf::App& app) {
  // "%.0f" rounds to nearest, so without the floor 99.7 would be stored as 100, ahead of the
  // clock.
  const double now = std::floor(app.wall_clock().now_seconds());
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", now);
  app.prefs().set_string(kWallTimeKey, digits);
}

std::optional<double> stored_wall_time(pf::App& app) {
  pf::PrefStore& prefs = app.prefs();
  if (!prefs.has(kWallTimeKey)) return std::nullopt;
  std::optional<std::string> text = prefs.get_string(kWallTimeKey);
  // Digits alone get through, 19 at most; a sign, point or exponent is refused.
  if (text && !text->empty() && text->size() < 20 &&
      text->find_first_not_of("0123456789") == std::string::npos)
    return std::strtod(text->c_str(), nullptr);
  app.log(std::string("stored ") + kWallTimeKey +
          " is no time in whole seconds; nothing is earned while away");
  return std::nullopt;
}
