// The upgrades menu: four upgrades bought level by level up to 6.
#pragma once

#include "platform/component.h"

class Upgrades : public pf::Component {
 public:
  // Class-wide levels (whole numbers 1..6 in floats); 0 until the main
  // screen loads them, which readers treat as level 1.
  inline static float upgrade_time_spawn_lvl = 0;
  inline static float upgrade_lvl_new_creatures = 0;
  inline static float upgrade_lucky_lvl = 0;

  // The income upgrade's level belongs to the menu itself.
  float upgrade_money_lvl = 0;
};
