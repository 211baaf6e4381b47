// Who the dogs are: per level the sprite field of Game that holds its
// picture, and the rows of its name and description in the text table. The
// new-dog panel, the collection and the buy menu show these texts.
#pragma once

#include <array>

#include "creatures/level_table.h"
#include "state/texts.h"

struct CreatureRow {
  int level;  // 1..kMaxLevel
  // Game::sprite_cat[sprite_field] is the picture (the fields sprite_cat01..15).
  int sprite_field;
  TextId name;
  TextId description;
  // The name in English and Russian, as the text table has it.
  const char* name_en;
  const char* name_ru;
};

// A row of the table, its names read from the text table.
constexpr CreatureRow creature(int level, TextId name, TextId description) {
  return {level,
          level - 1,
          name,
          description,
          tr(name, language_of_code("ENGLISH")),
          tr(name, language_of_code("RUSSIAN"))};
}

// Row k-1 is level k.
// clang-format off
inline constexpr std::array<CreatureRow, kMaxLevel> kCreatureTable = {{
    creature(1, TextId::dog01_name, TextId::dog01_description),
    creature(2, TextId::dog02_name, TextId::dog02_description),
    creature(3, TextId::dog03_name, TextId::dog03_description),
    creature(4, TextId::dog04_name, TextId::dog04_description),
    creature(5, TextId::dog05_name, TextId::dog05_description),
    creature(6, TextId::dog06_name, TextId::dog06_description),
    creature(7, TextId::dog07_name, TextId::dog07_description),
    creature(8, TextId::dog08_name, TextId::dog08_description),
    creature(9, TextId::dog09_name, TextId::dog09_description),
    creature(10, TextId::dog10_name, TextId::dog10_description),
    creature(11, TextId::dog11_name, TextId::dog11_description),
    creature(12, TextId::dog12_name, TextId::dog12_description),
    creature(13, TextId::dog13_name, TextId::dog13_description),
    creature(14, TextId::dog14_name, TextId::dog14_description),
    creature(15, TextId::dog15_name, TextId::dog15_description),
}};
// clang-format on

constexpr bool creature_table_is_whole() {
  for (int i = 0; i < kMaxLevel; ++i)
    if (kCreatureTable[static_cast<size_t>(i)].level != i + 1) return false;
  return true;
}
static_assert(creature_table_is_whole(),
              "kCreatureTable needs one row per level 1..kMaxLevel, in level order");

// The row of a level 1..kMaxLevel, or nullptr.
const CreatureRow* creature_row(int level);
