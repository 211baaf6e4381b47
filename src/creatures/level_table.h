// What each of the fifteen dog levels is worth and where it lives: one row per
// level, in level order. Everything level-dependent reads this table.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct LevelRow {
  int level;        // 1..15
  const char* tag;  // the object tag that carries the level
  int layer;        // 1..3: the field layer Panel_center_1..3 the dog lives on
  // Creating such a dog asks for a discovery while Game::opened_cats is at
  // most this; level 1 is discovered when the first egg hatches instead.
  int discover_up_to;
  float money_to_click;  // coins of a tap reward
  float money_to_time;   // coins every income period
  int up_level;          // ordinary merge result
  int up_up_level;       // lucky merge result
};

inline constexpr int kNoDiscoveryAtCreation = -1;
inline constexpr int kMaxLevel = 15;

// clang-format off
inline constexpr std::array<LevelRow, kMaxLevel> kLevelTable = {{
  //  level  tag      layer  discover  click    per period  up  up-up
  {    1,   "cat01",   1,   kNoDiscoveryAtCreation, 3,    1,     2,  3},
  {    2,   "cat02",   1,    1,         6,       2.5f,     3,  4},
  {    3,   "cat03",   1,    2,        14,       5,        4,  5},
  {    4,   "cat04",   1,    3,        25,      10,        5,  6},
  {    5,   "cat05",   1,    4,        45,      15,        6,  7},
  {    6,   "cat06",   2,    5,        85,      25,        7,  8},
  {    7,   "cat07",   2,    6,       120,      40,        8,  9},
  {    8,   "cat08",   2,    7,       190,      60,        9, 10},
  {    9,   "cat09",   2,    8,       300,     100,       10, 11},
  {   10,   "cat10",   2,    9,       480,     160,       11, 12},
  {   11,   "cat11",   3,   10,       750,     250,       12, 13},
  {   12,   "cat12",   3,   11,      1200,     420,       13, 14},
  {   13,   "cat13",   3,   12,      2000,     800,       14, 15},
  {   14,   "cat14",   3,   13,      2800,    1500,       15, 15},
  // Level 15 is the top: its merge results are never used.
  {   15,   "cat15",   3,   14,      5000,    3000,       15, 15},
}};
// clang-format on

// The row of a level tag ("cat01".."cat15"), or nullptr for any other tag.
const LevelRow* level_row(std::string_view tag);
// The row of a level 1..15, or nullptr.
const LevelRow* level_row(int level);
