#include "state/format_money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A non-negative amount in whole tenths, a half rounded up. The half is judged
// on the shortest decimal that reads back as the float, the number a player
// reads on a pop-up: 1650 coins are 1.65f thousands, 1.64999998 inside, and
// show as 1.7K like 1250 shows as 1.3K.
double rounded_tenths(float amount) {
  char buf[64];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(amount));
    if (std::strtof(buf, nullptr) == amount) break;
  }
  // Exponent forms are whole numbers here (or far below a tenth).
  if (std::strchr(buf, 'e')) return std::floor(static_cast<double>(amount) * 10 + 0.5);
  double tenths = std::floor(std::strtod(buf, nullptr)) * 10;
  if (const char* dot = std::strchr(buf, '.')) {
    if (dot[1]) tenths += dot[1] - '0';
    if (dot[1] && dot[2] >= '5') tenths += 1;
  }
  return tenths;
}

}  // namespace

std::string FormatMoney(float value, const MoneySuffixes& names) {
  size_t i = 0;
  while (i + 1 < names.size() && value > 1000) {
    value /= 1000;  // in 32-bit floats, like every amount of the game
    ++i;
  }
  // Halves round away from zero; never "-0.0".
  double rounded = rounded_tenths(std::fabs(value)) / 10;
  if (value < 0 && rounded != 0) rounded = -rounded;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", rounded);
  return buf + names[i];
}

std::string format_floor(float value) {
  char buf[64];
  // + 0.0 turns a negative zero (a store may hold one) into 0: no "x -0".
  std::snprintf(buf, sizeof buf, "%.0f", std::floor(static_cast<double>(value)) + 0.0);
  return buf;
}

std::string format_plain(float value) {
  if (value == 0) value = 0;  // a negative zero reads 0
  // Shortest text that reads back as the same float ("%g" with growing precision).
  char buf[64];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    float back = std::strtof(buf, nullptr);
    if (back == value) break;
  }
  std::string s = buf;
  // "%g" may choose exponent form for large values; amounts read better in full.
  if (s.find('e') != std::string::npos) {
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
    s = buf;
  }
  return s;
}
