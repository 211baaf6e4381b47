// What the components of every screen share at run time: the click (a clip
// on the audio source of the component's own object) and the scale of the
// menus' inner forms.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/object.h"

// Plays a clip on the owner's own audio source; an object without one stays silent.
inline void play_clip(pf::Object& owner, const std::string& clip) {
  if (auto* source = owner.get<pf::AudioSource>()) {
    source->clip = clip;
    source->play();
  }
}

// Inner forms of menus and dialogs keep their design size on tall phones and
// shrink to 0.8 on squarer screens.
inline pf::Vec3 menu_scale(bool tall_phone) {
  const float s = tall_phone ? 1.0f : 0.8f;
  return {s, s, s};
}
