// A one-second effect (the hatch burst): gone 1 s after it appears.
#pragma once

#include "platform/component.h"

class Taxi_dead : public pf::Component {
 public:
  Taxi_dead();
  void start() override;
  void Destroystart();
};
