// Who the fifteen dogs are: per level its tag, the sprite field of Game that
// holds its picture, and its name and description in both languages. The
// new-dog panel and the collection show these texts exactly as written.
#pragma once

#include <array>

struct CreatureRow {
  int level;        // 1..15
  const char* tag;  // "cat01".."cat15"
  // Game::sprite_cat[sprite_field] is the picture (the fields sprite_cat01..15).
  int sprite_field;
  const char* name_en;
  const char* name_ru;
  const char* description_en;
  const char* description_ru;
};

inline constexpr int kCreatureLevels = 15;

// Row k-1 is level k.
extern const std::array<CreatureRow, kCreatureLevels> kCreatureTable;

// The row of a level 1..15, or nullptr.
const CreatureRow* creature_row(int level);
