// Audio sources on objects, and the mixer that applies the listener volume.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"

namespace pf {

class AudioOut;

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1;
  bool loop = false;

  // Starts the clip from the beginning, replacing what this source played.
  void play();
  void stop();
  bool playing() const;
};

class AudioMixer {
 public:
  explicit AudioMixer(AudioOut& out) : out_(&out) {}

  // The global listener volume scales every sound, music included.
  float listener_volume() const { return listener_; }
  void set_listener_volume(float v);

  void play(uint32_t source, const std::string& clip, float volume, bool loop);
  void stop(uint32_t source);
  // Only loops count as playing.
  bool playing(uint32_t source) const { return playing_.count(source) != 0; }
  void stop_all();
  // Stops loops whose object is gone.
  void stop_orphans();

  // The looping clip playing (the music), or empty.
  std::string music() const;
  // Clip names started since the last call.
  std::vector<std::string> take_started();

 private:
  struct Playing {
    std::string clip;
    float volume;
    bool loop;
  };
  AudioOut* out_;
  float listener_ = 1;
  std::map<uint32_t, Playing> playing_;
  std::vector<std::string> started_;
};

}  // namespace pf
