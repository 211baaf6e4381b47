// The eras, one per field layer: per era the sprite field of Game that holds
// its picture, the size the era panel gives that picture, and the rows of the
// panel's header and description in the text table. Era k opens with the
// discovery of the first level on layer k.
#pragma once

#include <array>

#include "creatures/level_table.h"
#include "state/texts.h"

struct EraRow {
  int era;  // 1..3
  // Game::sprite_new_era[sprite_field] is the picture (sprite_new_era_1..3).
  int sprite_field;
  float width, height;  // of Image_new_era, canvas units
  TextId header;
  TextId description;
};

inline constexpr int kEras = 3;

// Row k-1 is era k.
// clang-format off
inline constexpr std::array<EraRow, kEras> kEraTable = {{
    {1, 0, 300, 300, TextId::era1_header, TextId::era1_description},
    {2, 1, 300, 300, TextId::era2_header, TextId::era2_description},
    {3, 2, 400, 275, TextId::era3_header, TextId::era3_description},
}};
// clang-format on

// Every era has its row, and every era its layer of levels.
constexpr bool era_table_is_whole() {
  for (int i = 0; i < kEras; ++i)
    if (kEraTable[static_cast<size_t>(i)].era != i + 1 || first_level_on_layer(i + 1) == 0) return false;
  return kLevelTable.back().layer == kEras;
}
static_assert(era_table_is_whole(),
              "kEraTable needs one row per era 1..kEras, and kLevelTable levels on every era's layer");

// The row of an era 1..3, or nullptr.
const EraRow* era_row(int era);
