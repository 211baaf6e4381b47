// Sound in the browser through the Web Audio API. Browsers start audio only
// after the player touches the page (the start card asks for that touch);
// loops asked for before then start with it, or when their clip arrives,
// and one-shot sounds from before it are dropped.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services.h"

class WebAudio : public pf::AudioOut {
 public:
  WebAudio();
  // Fetches every clip (after the first frame: the start waits for none).
  void load_all();
  void play(uint32_t source, const std::string& clip, float volume, bool loop) override;
  void set_volume(uint32_t source, float volume) override;
  void stop(uint32_t source) override;
  // Holds every sound where it is (the page is hidden), or lets them go on.
  void set_paused(bool paused) override;
};
