#include "scenes/music_controller.h"

#include "platform/audio.h"
#include "platform/object.h"

namespace {
// The gameplay loop runs under every tap and coin, so it sits lower.
constexpr float kIntroVolume = 1.0f;
constexpr float kGameplayVolume = 0.55f;
}  // namespace

void music_controller::void_intro_music_play() { play(intro_music, kIntroVolume); }

void music_controller::void_gameplay_music_play() { play(gameplay_music, kGameplayVolume); }

void music_controller::play(const std::string& clip, float volume) {
  auto* source = object().get<pf::AudioSource>();
  if (!source) return;
  source->clip = clip;
  source->volume = volume;
  source->play();
}

void music_controller::update(float) {
  // Two requests at once contradict each other: both wait until one of them
  // is withdrawn.
  if (intro_music_play && !gameplay_music_play) {
    void_intro_music_play();
    intro_music_play = false;
  }
  if (gameplay_music_play && !intro_music_play) {
    void_gameplay_music_play();
    gameplay_music_play = false;
  }
}
