// Sound through SDL_mixer: each audio source gets its own channel, loops
// repeat until stopped. Without a sound device the game plays on silently.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services.h"

struct Mix_Chunk;

namespace sdl {

class MixerAudio : public pf::AudioOut {
 public:
  using Log = std::function<void(const std::string&)>;
  // Opens the sound device; on failure every call is a no-op.
  MixerAudio(std::string sound_dir, Log log);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool open() const { return open_; }

  void play(uint32_t source, const std::string& clip, float volume, bool loop) override;
  void set_volume(uint32_t source, float volume) override;
  void stop(uint32_t source) override;
  void set_paused(bool paused) override;

  // The channel a source plays on, or -1 (for tests).
  int channel_of(uint32_t source) const;

 private:
  Mix_Chunk* chunk(const std::string& clip);
  int free_channel();

  std::string dir_;
  Log log_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> missing_;
  std::map<uint32_t, int> channel_;  // source -> channel
  std::vector<uint32_t> owner_;      // channel -> source (0: none)
};

}  // namespace sdl
