// The dogs the buy menu sells: levels 1 to 5, for coins or diamonds. A dog
// is for sale once the level above it has been discovered.
#pragma once

#include <array>

#include "creatures/level_table.h"

struct BuyableDog {
  int level;              // creature level, also the template index + 1
  float initial_price;    // coins; grows by 1.2 with every coin buy
  float diamond_price;    // fixed (names come from the creature table)
  const char* count_key;  // integer: how many were bought, either currency
  const char* price_key;  // float: the current coin price
};

inline constexpr int kBuyableDogs = 5;

// Row k-1 describes buyable dog k.
// clang-format off
inline constexpr std::array<BuyableDog, kBuyableDogs> kBuyTable = {{
    {1,   600, 1, "save_count_buy_cat_1", "price_money_buy_cat_1"},
    {2,  1700, 1, "save_count_buy_cat_2", "price_money_buy_cat_2"},
    {3,  5000, 2, "save_count_buy_cat_3", "price_money_buy_cat_3"},
    {4, 14000, 3, "save_count_buy_cat_4", "price_money_buy_cat_4"},
    {5, 50000, 4, "save_count_buy_cat_5", "price_money_buy_cat_5"},
}};
// clang-format on

// The rows sell levels 1, 2, ... in order, each below a level that exists
// (its discovery opens the row).
constexpr bool buy_table_is_whole() {
  for (int i = 0; i < kBuyableDogs; ++i) {
    const BuyableDog& dog = kBuyTable[static_cast<size_t>(i)];
    if (dog.level != i + 1 || dog.level + 1 > kMaxLevel || !dog.count_key || !dog.price_key) return false;
  }
  return true;
}
static_assert(buy_table_is_whole(),
              "kBuyTable needs one row per buyable dog 1..kBuyableDogs, each below a level of kLevelTable");

// Every coin buy makes the next one of the same dog this much dearer.
inline constexpr float kBuyPriceGrowth = 1.2f;

// The purchase counts stop here: the count line stays short, and no count
// read from a store can overflow on the next buy.
inline constexpr int kMaxBuyCount = 999999;
