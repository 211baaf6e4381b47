// The menus' click: the component's clip on the audio source of its object.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/object.h"

inline void play_click(pf::Object& owner, const std::string& clip) {
  if (auto* source = owner.get<pf::AudioSource>()) {
    source->clip = clip;
    source->play();
  }
}
