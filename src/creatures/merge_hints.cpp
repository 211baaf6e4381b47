/*
 * Works out afresh each frame which dogs should be lit, then changes only the rings that differ
 * from the last frame. update resets or advances the idle time, choose fills wanted_ from the drag
 * or the idle pair, and the comparison with lit_ decides which rings show switches. Dogs are held
 * by handle between frames and looked up again before use, since a merge can destroy them.
 */
#include "creatures/merge_hints.h"

#include <algorithm>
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
  ring.set_active(true);
  if (auto* anim = ring.get<pf::Animator>())
    anim->play(look == Look::Glow ? "hint_glow" : "hint_pulse", 0, 0);
}

// A pair keeps pulsing only while both dogs still exist, match in level and sit on the front
// layer; otherwise choose looks for a new one.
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
  // Only levels below best are considered, so each pair found lowers it. Dogs of levels 3, 2, 3, 2
  // first give the pair of 3s, then the 2s replace it.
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

void Merge_hints::choose(std::vector<Lit>& wanted) {
  const pf::Object& front = *front_layer(Panel_center);
  if (app().input().gesture_active()) {
    // Only a finger on the screen can be dragging a dog.
    const DragDrop* dragged = nullptr;
    for_each_hatched_dog(front, [&](DragDrop& d) {
      if (d.interaction) dragged = &d;
    });
    if (dragged && can_merge(*dragged))
      for_each_hatched_dog(front, [&](DragDrop& d) {
        if (&d != dragged && d.level == dragged->level) wanted.push_back({&d.object(), Look::Glow});
      });
    return;
  }
  if (idle < kIdleBeforePulse) return;
  if (!pair_still_there(front)) choose_pair(front);
  for (const pf::Handle& h : pair_)
    if (h) wanted.push_back({h, Look::Pulse});
}

void Merge_hints::update(float dt) {
  const pf::PointerInput& input = app().input();
  // The press count also catches a tap that ended before this update.
  if (input.presses() != presses_seen_ || input.gesture_active()) {
    presses_seen_ = input.presses();
    idle = 0;
    pair_[0].reset();
    pair_[1].reset();
  } else {
    idle += dt;
  }

  wanted_.clear();
  choose(wanted_);
  auto same = [](const Lit& a, const Lit& b) { return a.dog.get() == b.dog.get() && a.look == b.look; };
  // Rings that go, then rings that come; a ring already lit stays as it is.
  for (const Lit& l : lit_)
    if (std::none_of(wanted_.begin(), wanted_.end(), [&](const Lit& w) { return same(w, l); }))
      if (DragDrop* d = dog_of(l.dog)) show(*d, Look::Off);
  // Coming last matters for a dog that goes from Pulse to Glow: Off would otherwise hide its new
  // ring.
  for (const Lit& w : wanted_)
    if (std::none_of(lit_.begin(), lit_.end(), [&](const Lit& l) { return same(w, l); }))
      if (DragDrop* d = dog_of(w.dog)) show(*d, w.look);
  lit_.swap(wanted_);

  highlighted = pulsing = 0;
  for (const Lit& l : lit_) (l.look == Look::Glow ? highlighted : pulsing) += 1;
}
