#include "creatures/level_table.h"

const LevelRow* level_row(std::string_view tag) {
  for (const LevelRow& row : kLevelTable)
    if (tag == row.tag) return &row;
  return nullptr;
}

const LevelRow* level_row(int level) {
  if (level < 1 || level > kMaxLevel) return nullptr;
  return &kLevelTable[static_cast<size_t>(level - 1)];
}
