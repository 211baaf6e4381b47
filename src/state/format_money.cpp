#include "state/format_money.h"

#include <cmath>
#include <cstdio>

std::string FormatMoney(float value, const MoneySuffixes& names) {
  size_t i = 0;
  while (i + 1 < names.size() && value > 1000) {
    value /= 1000;  // in 32-bit floats, like every amount of the game
    ++i;
  }
  // Halves round away from zero, judged on the float's exact value.
  double v = static_cast<double>(value);
  double rounded = std::floor(std::fabs(v) * 10 + 0.5) / 10;
  if (v < 0 && rounded != 0) rounded = -rounded;  // never "-0.0"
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
