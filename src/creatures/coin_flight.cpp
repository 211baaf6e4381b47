#include "creatures/coin_flight.h"

#include <cmath>

#include "creatures/field_view.h"
#include "platform/ui.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kArc = 0.6f;  // world units the flight bows out by, half way

}  // namespace

void Coin_flight::start() { from_ = object().world_position().xy(); }

void Coin_flight::update(float dt) {
  t_ += dt;
  const float k = pf::clampf(t_ / kDuration, 0, 1);
  // The target is looked up every frame: the bar keeps to the screen's edge.
  const pf::Vec2 to = world_centre(*target);
  const float e = k * k;
  pf::Vec2 p = from_ + (to - from_) * e;
  p.y += kArc * std::sin(kPi * k);
  object().set_world_position({p.x, p.y, 0});
  const float s = 1 - 0.35f * k;
  object().local_scale = {s, s, 1};
  if (k >= 1) scene().destroy(object());
}

void Send_to_balance::needs(pf::Needs& need) const {
  need("flight", flight);
  need("Effects", Effects);
}

namespace {

// Whether anything of the object shows: a dog on a field out of view earns
// with its pop-up faded away, and its coins stay out of view too.
bool shows(const pf::Object& o) {
  for (const pf::Object* p = &o; p; p = p->parent())
    if (auto* g = p->get<pf::CanvasGroup>(); g && g->enabled && g->alpha <= 0) return false;
  return true;
}

}  // namespace

void Send_to_balance::start() {
  if (!shows(object())) return;
  // From the pop-up's picture of the coin, beside its amount.
  pf::Vec2 at = object().world_position().xy();
  for (pf::Object* c : object().children())
    if (c->get<pf::Image>()) at = world_centre(*c);
  pf::Object& coin = scene().instantiate(*flight, {at.x, at.y, 0}, 0);
  coin.set_parent(Effects);
}
