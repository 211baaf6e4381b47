// A coin or diamond pop-up: floats up one world unit a second and is gone after 1 s.
#pragma once

#include "platform/component.h"

class Monetka_dead_move : public pf::Component {
 public:
  Monetka_dead_move();
  void start() override;
  void update(float dt) override;
  void Destroystart();
};
