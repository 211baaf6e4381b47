#include "economy/price_dimming.h"

#include "economy/balance.h"

void Price_dimming::needs(pf::Needs& need) const {
  need("menu", menu);
  for (const Price& p : prices) {
    need("a price button's fade", p.button);
    need("a price", p.price);
  }
}

void Price_dimming::update(float) {
  if (!menu->active_in_hierarchy()) return;
  for (const Price& p : prices) {
    // A balance equal to the price is enough, as for the buy itself.
    const float alpha = balance::of(p.currency) >= *p.price ? 1 : kDimmed;
    if (p.button->alpha != alpha) p.button->alpha = alpha;
  }
}
