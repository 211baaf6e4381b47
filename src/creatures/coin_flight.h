// Earned coins fly from their pop-up up to the balance in the bar (and a
// diamond to the diamonds). Drawing only: the balance already holds them.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

// The coin in flight: along an arc to its balance's icon, faster as it
// goes, and gone when it gets there.
class Coin_flight : public pf::Component {
 public:
  static constexpr float kDuration = 0.7f;  // seconds
  pf::Object* target = nullptr;             // the balance's icon in the bar

  void needs(pf::Needs& need) const override { need("target", target); }
  void start() override;
  void update(float dt) override;

 private:
  pf::Vec2 from_;
  float t_ = 0;
};

// On a pop-up: sends its coin off as it appears, from the pop-up's icon.
class Send_to_balance : public pf::Component {
 public:
  const pf::Template* flight = nullptr;  // a template carrying Coin_flight
  pf::Object* Effects = nullptr;         // drawn over the field and the bar, under the menus

  void needs(pf::Needs& need) const override;
  void start() override;
};
