// Switches between the intro music and the gameplay music on request.
#pragma once

#include <string>

#include "platform/component.h"

class music_controller : public pf::Component {
 public:
  std::string intro_music;                         // clip of the intro story and the final screen
  std::string gameplay_music;                      // clip of the main game
  inline static bool intro_music_play = false;     // request: play the intro music
  inline static bool gameplay_music_play = false;  // request: play the gameplay music

  // Both start their clip from the beginning on the audio source of this object.
  void void_intro_music_play();
  void void_gameplay_music_play();

  void update(float dt) override;

 private:
  void play(const std::string& clip, float volume);
};
