// The main screen: the bar, the spawn countdown, discovery and eras, the
// collection, help and settings. Owns the state every part of the game shares.
#pragma once

#include <string>

#include "platform/component.h"
#include "state/format_money.h"

class Game : public pf::Component {
 public:
  // Class-wide state: zero at application start, kept across scenes.
  inline static float money = 0;    // coin balance
  inline static float diamond = 0;  // diamond balance
  inline static const MoneySuffixes& names = kMoneySuffixes;
  inline static int Era = 0;          // 0 until the first discovery is confirmed, then 1..3
  inline static int opened_cats = 0;  // discovered levels, 0..15 (also the highest one)
  inline static bool ratio_phone = false;       // tall phone screen
  inline static bool open_new_cat = false;      // request: announce a discovery
  inline static bool max_cats_onscene = false;  // state: the field is full
  inline static bool pause_start_game = false;  // state: first start, no timed eggs yet
  inline static bool spawn_first_cat = false;   // request: place the very first egg

  static std::string FormatMoney(float value) { return ::FormatMoney(value, names); }
};
