// The little motions of the main scene, as animator states. They change only
// how things are drawn, never where the game thinks they are.
#pragma once

#include <memory>

#include "platform/animator.h"

namespace anim {

using Clip = std::shared_ptr<const pf::AnimationClip>;

Clip egg_moved();         // "egg_moved": the egg wobbles now and then
Clip squeeze_for_cat();   // "squeeze_for_cat": a squash when a dog pays out
Clip increase_anim();     // "increase_anim": the pop of a hatching dog
Clip button_add_cat_1();  // "button_add_cat_1": the countdown pulses while the field is full
Clip cat_walk();          // looping bob while the bool "cat_move" is true
Clip popup_rise();        // a pop-up swells in and fades over its one second
Clip bang_burst();        // the hatch burst grows and fades
Clip lucky_show();        // the lucky banner pops in, stays, fades and ends itself

// The states and the walking bool every dog's animator has.
void add_creature_states(pf::Animator& animator);

}  // namespace anim
