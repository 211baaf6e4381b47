/*
 * Runs two countdowns side by side: one plays the animation once, the other destroys the object
 * unless Endanimation does so first.
 */
#include "creatures/anim_dead.h"

#include "platform/object.h"
#include "platform/scene.h"

Anim_dead::Anim_dead() {
  expose("Endanimation", [this] { Endanimation(); });
}

void Anim_dead::start() {
  anim = object().get<pf::Animator>();
  offplay = false;
  // With a delay of 2 this is 5, since both count from the start.
  time_to_death = time_to_play + 3;
}

void Anim_dead::update(float dt) {
  if (time_to_death > 0)
    time_to_death -= dt;
  else
    scene().destroy(object());  // gone at the end of the frame; the rest still runs
  if (offplay) return;
  if (time_to_play > 0) {
    time_to_play -= dt;
  } else {
    if (anim && cur_anim) anim->play(cur_anim->name);
    offplay = true;
  }
}

void Anim_dead::Endanimation() { scene().destroy(object()); }
