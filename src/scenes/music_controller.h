// Switches between the intro music and the gameplay music on request.
#pragma once

#include "platform/component.h"

class music_controller : public pf::Component {
 public:
  inline static bool intro_music_play = false;     // request: play the intro music
  inline static bool gameplay_music_play = false;  // request: play the gameplay music
};
