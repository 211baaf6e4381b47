// Prices the player cannot afford are drawn dimmed, in the buy menu and the
// upgrades menu, and light up as soon as the balance reaches them. Drawing
// only: a dimmed price still answers a press with the no-money dialog.
#pragma once

#include <vector>

#include "economy/currency.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

class Price_dimming : public pf::Component {
 public:
  static constexpr float kDimmed = 0.45f;

  struct Price {
    pf::CanvasGroup* button;  // the price button's fade
    Currency currency;
    const float* price;  // the price the menu's component charges now
  };
  pf::Object* menu = nullptr;  // the prices show only while it is open
  std::vector<Price> prices;

  void needs(pf::Needs& need) const override;
  void update(float dt) override;
};
