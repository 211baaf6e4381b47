/*
 * Finds a level's row by index, refusing level 0 before the cast wraps.
 */
#include "main_screen/creature_table.h"

#include <cstddef>

const CreatureRow* creature_row(int level) {
  if (level < 1 || level > kMaxLevel) return nullptr;
  return &kCreatureTable[static_cast<size_t>(level - 1)];
}
