/*
 * Finds an era's row, era 1 at index 0; outside 1..kEras gives nullptr.
 */
#include "main_screen/era_table.h"

#include <cstddef>

const EraRow* era_row(int era) {
  if (era < 1 || era > kEras) return nullptr;
  return &kEraTable[static_cast<size_t>(era - 1)];
}
