// The little motions of the main scene, as animator states. They change only
// how things are drawn, never where the game thinks they are.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace anim {

using Clip = std::shared_ptr<const pf::AnimationClip>;

// Fully there until `start` of the way through (0..1), then fading to nothing
// over `length`, the rest of the way (written out, so the figures stay as
// each motion was tuned).
inline float fade_after(float n, float start, float length) {
  return n < start ? 1 : 1 - (n - start) / length;
}

Clip egg_moved();         // "egg_moved": the egg wobbles now and then
Clip squeeze_for_cat();   // "squeeze_for_cat": a squash when a dog pays out
Clip increase_anim();     // "increase_anim": the pop of a hatching dog
Clip button_add_cat_1();  // "button_add_cat_1": the countdown pulses while the field is full
Clip cat_walk();          // looping bob while the bool "cat_move" is true
Clip popup_rise();        // a pop-up swells in and fades over its one second
Clip bang_burst();        // the hatch burst grows and fades
Clip lucky_show();        // the lucky banner pops in, stays, fades and ends itself
Clip merge_burst();       // the burst at a merge point grows, turns and fades
Clip hint_glow();         // a dog of the dragged one's level glows softly
Clip hint_pulse();        // a pair that could merge pulses gently
Clip badge_pop();         // an era button's badge pops in and beats now and then
Clip dim_in();            // the veil behind a dialog fades in
Clip panel_in();          // a dialog's form grows into place with a little overshoot

// The states and the walking bool every dog's animator has.
void add_creature_states(pf::Animator& animator);

// Plays a state of its object's animator from the beginning whenever the
// object comes into view: at its first frame shown, and again each time it is
// shown after having been hidden. Put it before the animator on the object,
// so the state starts in the very frame the object appears.
class PlayOnShow : public pf::Component {
 public:
  explicit PlayOnShow(std::string state) : state_(std::move(state)) {}
  void update(float dt) override;

 private:
  std::string state_;
  uint64_t last_frame_ = 0;  // the last frame in which the object was shown
};

// Keeps its object drawn in front of its siblings, whatever else reorders
// them: the lucky banner lives on a field layer whose dogs are sorted by height.
class InFront : public pf::Component {
 public:
  void update(float) override { object().set_sibling_index(std::numeric_limits<int>::max()); }
};

// On a field layer: its dogs show only while the layer is the one in front.
// The others lie under it, but a dog at the field's border would show its
// feet past the edge. Drawing only: which dogs a touch reaches stays the
// field's business.
class FrontLayerOnly : public pf::CanvasGroup {
 public:
  void start() override;
  void update(float) override;

 private:
  std::vector<const pf::Object*> others_;  // the other layers of the field
};

// A dialog opens softly: its veil fades in and its form grows into place.
// Drawing only; its buttons answer at once where they stand.
void add_dialog_motion(pf::Object& veil, pf::Object& form);

}  // namespace anim
