// What each dog level is worth and where it lives: one row per level, in
// level order. Everything level-dependent reads this table, and every table
// with a row per level is checked against kMaxLevel when it is compiled: a
// level added here without its row elsewhere does not build.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The number of dog levels, and the highest one.
inline constexpr int kMaxLevel = 15;
static_assert(kMaxLevel >= 3 && kMaxLevel <= 99,
              "level tags and names carry two digits; three layers need levels");

// The two digits of a level in its tag and in every name counted by level:
// "01" .. "15" (tags "cat01", keys "save_count_cats01", sprites "dog01").
std::string level_digits(int level);
// The object tag that carries a level: "cat01" .. "cat15".
std::string level_tag(int level);
// The level a tag carries, 1..kMaxLevel, or 0 for any other tag (an egg's).
int level_of_tag(std::string_view tag);

// A merge result that does not exist: the top level never merges, and the
// level below it has no lucky merge (nothing lies two levels up).
inline constexpr int kNoMerge = 0;
inline constexpr int kNoDiscoveryAtCreation = -1;

struct LevelRow {
  int level;  // 1..kMaxLevel
  int layer;  // 1..3: the field layer Panel_center_1..3 the dog lives on
  // Creating such a dog asks for a discovery while Game::opened_cats is at
  // most this; level 1 is discovered when the first egg hatches instead.
  int discover_up_to;
  float money_to_click;  // coins of a tap reward
  float money_to_time;   // coins every income period
  int up_level;          // ordinary merge result, or kNoMerge: never merges
  int up_up_level;       // lucky merge result, or kNoMerge: no lucky draw
};

// clang-format off
inline constexpr std::array<LevelRow, kMaxLevel> kLevelTable = {{
  //  level  layer  discover                 click    per period   up        up-up
  {    1,     1,    kNoDiscoveryAtCreation,      3,       1,         2,        3},
  {    2,     1,     1,                          6,       2.5f,      3,        4},
  {    3,     1,     2,                         14,       5,         4,        5},
  {    4,     1,     3,                         25,      10,         5,        6},
  {    5,     1,     4,                         45,      15,         6,        7},
  {    6,     2,     5,                         85,      25,         7,        8},
  {    7,     2,     6,                        120,      40,         8,        9},
  {    8,     2,     7,                        190,      60,         9,       10},
  {    9,     2,     8,                        300,     100,        10,       11},
  {   10,     2,     9,                        480,     160,        11,       12},
  {   11,     3,    10,                        750,     250,        12,       13},
  {   12,     3,    11,                       1200,     420,        13,       14},
  {   13,     3,    12,                       2000,     800,        14,       15},
  {   14,     3,    13,                       2800,    1500,        15, kNoMerge},
  {   15,     3,    14,                       5000,    3000,  kNoMerge, kNoMerge},
}};
// clang-format on

// Every level has its row, at its place: a level added to kMaxLevel without
// a row reads as a row of zeros, and this fails.
constexpr bool level_table_is_whole() {
  for (int i = 0; i < kMaxLevel; ++i)
    if (kLevelTable[static_cast<size_t>(i)].level != i + 1) return false;
  return true;
}
static_assert(level_table_is_whole(), "kLevelTable needs one row per level 1..kMaxLevel, in level order");

// Layers go from front to back with the levels and end on the third; merges
// go up one level (two when lucky) and stop at the top; a dog of level k
// discovers level k from level 2 on.
constexpr bool level_table_is_consistent() {
  for (int i = 0; i < kMaxLevel; ++i) {
    const LevelRow& row = kLevelTable[static_cast<size_t>(i)];
    const int k = i + 1;
    if (row.layer < 1 || row.layer > 3) return false;
    if (i > 0 && row.layer < kLevelTable[static_cast<size_t>(i - 1)].layer) return false;
    if (row.discover_up_to != (k == 1 ? kNoDiscoveryAtCreation : k - 1)) return false;
    if (row.up_level != (k < kMaxLevel ? k + 1 : kNoMerge)) return false;
    if (row.up_up_level != (k + 2 <= kMaxLevel ? k + 2 : kNoMerge)) return false;
  }
  return kLevelTable.back().layer == 3;
}
static_assert(level_table_is_consistent(),
              "kLevelTable: layers 1..3 in level order, merges to the next level (lucky: the one after) "
              "and none from the top");

// The row of a level tag ("cat01".."cat15"), or nullptr for any other tag.
const LevelRow* level_row(std::string_view tag);
// The row of a level 1..kMaxLevel, or nullptr.
const LevelRow* level_row(int level);
// The first level that lives on a field layer (1..3): the era of that layer
// opens with its discovery.
constexpr int first_level_on_layer(int layer) {
  for (const LevelRow& row : kLevelTable)
    if (row.layer == layer) return row.level;
  return 0;
}
