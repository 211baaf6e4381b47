// A short-lived notice: plays one animation after a delay and is gone at the
// latest 3 s after that, or at once when told (Endanimation).
#pragma once

#include <memory>

#include "platform/animator.h"
#include "platform/component.h"

class Anim_dead : public pf::Component {
 public:
  Anim_dead();

  bool offplay = false;  // the animation has been started
  pf::Animator* anim = nullptr;
  std::shared_ptr<const pf::AnimationClip> cur_anim;  // scene setting: the state to play, by its name
  float time_to_play = 0;                             // scene setting: delay before playing
  float time_to_death = 0;

  void start() override;
  void update(float dt) override;
  // Also called by name from the animation's last frame.
  void Endanimation();
};
