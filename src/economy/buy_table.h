// The five dogs the buy menu sells: levels 1 to 5, for coins or diamonds.
#pragma once

#include <array>

struct BuyableDog {
  int level;              // creature level, also the template index + 1
  float initial_price;    // coins; grows by 1.2 with every coin buy
  float diamond_price;    // fixed (names come from the creature table)
  const char* count_key;  // integer: how many were bought, either currency
  const char* price_key;  // float: the current coin price
};

inline constexpr int kBuyableDogs = 5;

// Row k-1 describes buyable dog k.
extern const std::array<BuyableDog, kBuyableDogs> kBuyTable;

// Every coin buy makes the next one of the same dog this much dearer.
inline constexpr float kBuyPriceGrowth = 1.2f;

// The purchase counts stop here: the count line stays short, and no count
// read from a store can overflow on the next buy.
inline constexpr int kMaxBuyCount = 999999;
