// The three eras: per era the sprite field of Game that holds its picture,
// the size the era panel gives that picture, and the panel's header and
// description in both languages.
#pragma once

#include <array>

struct EraRow {
  int era;  // 1..3
  // Game::sprite_new_era[sprite_field] is the picture (sprite_new_era_1..3).
  int sprite_field;
  float width, height;  // of Image_new_era, canvas units
  const char* header_en;
  const char* header_ru;
  const char* description_en;
  const char* description_ru;
};

inline constexpr int kEras = 3;

// Row k-1 is era k.
extern const std::array<EraRow, kEras> kEraTable;

// The row of an era 1..3, or nullptr.
const EraRow* era_row(int era);
