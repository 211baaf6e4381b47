/*
 * Turns levels into tags and back, and looks up table rows by either; unknown input gives 0 or
 * nullptr.
 */
#include "creatures/level_table.h"

#include <cstdio>

std::string level_digits(int level) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", level);
  return digits;
}

std::string level_tag(int level) { return "cat" + level_digits(level); }

int level_of_tag(std::string_view tag) {
  // Exactly "cat" and two digits: "cat1", "cat015" and "cat00" carry no level.
  if (tag.size() != 5 || tag.substr(0, 3) != "cat") return 0;
  const char tens = tag[3], ones = tag[4];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  // "cat12" gives 1 * 10 + 2 = 12; "cat16" gives 16, above kMaxLevel, so 0 is returned.
  const int level = (tens - '0') * 10 + (ones - '0');
  return level >= 1 && level <= kMaxLevel ? level : 0;
}

// A tag of no level becomes 0, which the overload below answers with nullptr.
const LevelRow* level_row(std::string_view tag) { return level_row(level_of_tag(tag)); }

const LevelRow* level_row(int level) {
  if (level < 1 || level > kMaxLevel) return nullptr;
  return &kLevelTable[static_cast<size_t>(level - 1)];
}
