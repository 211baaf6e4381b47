#include "creatures/merge_hints.h"

#include <array>

#include "platform/animator.h"
#include "platform/app.h"

namespace {

bool can_merge(const DragDrop& d) { return d.level >= 1 && d.level < kMaxLevel; }

DragDrop* dog_of(const pf::Handle& h) {
  pf::Object* o = h.get();
  return o ? o->get<DragDrop>() : nullptr;
}

}  // namespace

void Merge_hints::show(DragDrop& dog, Look look) {
  pf::Object& ring = *dog.Merge_hint;
  if (look == Look::Off) {
    if (ring.active_self()) ring.set_active(false);
    return;
  }
  const char* state = look == Look::Glow ? "hint_glow" : "hint_pulse";
  auto* anim = ring.get<pf::Animator>();
  if (ring.active_self() && anim && anim->current_state() == state) return;
  ring.set_active(true);
  if (anim) anim->play(state, 0, 0);
}

bool Merge_hints::pair_still_there(const pf::Object& front) const {
  DragDrop* a = dog_of(pair_[0]);
  DragDrop* b = dog_of(pair_[1]);
  return a && b && !a->egg_stage && !b->egg_stage && a->level == b->level && can_merge(*a) &&
         a->object().parent() == &front && b->object().parent() == &front;
}

void Merge_hints::choose_pair(const pf::Object& front) {
  pair_[0].reset();
  pair_[1].reset();
  // The lowest level that has two: the merge a new player learns first.
  std::array<DragDrop*, kMaxLevel> first{};
  int best = kMaxLevel;
  for_each_hatched_dog(front, [&](DragDrop& d) {
    if (!can_merge(d) || d.level >= best) return;
    DragDrop*& seen = first[static_cast<size_t>(d.level - 1)];
    if (!seen) {
      seen = &d;
      return;
    }
    best = d.level;
    pair_[0] = &seen->object();
    pair_[1] = &d.object();
  });
}

void Merge_hints::update(float dt) {
  const pf::PointerInput& input = app().input();
  if (input.presses() != presses_seen_ || input.gesture_active()) {
    presses_seen_ = input.presses();
    idle = 0;
  } else {
    idle += dt;
  }

  pf::Object* front = front_layer(Panel_center);
  const DragDrop* dragged = nullptr;
  for_each_hatched_dog(*front, [&](DragDrop& d) {
    if (d.interaction) dragged = &d;
  });

  if (!dragged && idle >= kIdleBeforePulse) {
    if (!pair_still_there(*front)) choose_pair(*front);
  } else {
    pair_[0].reset();
    pair_[1].reset();
  }

  highlighted = pulsing = 0;
  const pf::Object* pair[2] = {pair_[0].get(), pair_[1].get()};
  for (pf::Object* layer : Panel_center) {
    for_each_hatched_dog(*layer, [&](DragDrop& d) {
      Look look = Look::Off;
      if (layer == front && dragged && &d != dragged && d.level == dragged->level && can_merge(d)) {
        look = Look::Glow;
        ++highlighted;
      } else if (pair[0] && (&d.object() == pair[0] || &d.object() == pair[1])) {
        look = Look::Pulse;
        ++pulsing;
      }
      show(d, look);
    });
  }
}
