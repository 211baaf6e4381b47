#include "backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace sdl {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;

int mixer_volume(float v) { return static_cast<int>(std::lround(std::fmax(0.0f, std::fmin(1.0f, v)) * 128)); }
}  // namespace

MixerAudio::MixerAudio(std::string sound_dir, Log log) : dir_(std::move(sound_dir)), log_(std::move(log)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_(std::string("no sound: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  // Every sound of the game is mono and none is panned: a mono stream plays
  // the same on both speakers and holds each sound in half the memory (the
  // music is decoded whole: 1.4 MB instead of 2.8).
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
    log_(std::string("no sound device, playing silently: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  owner_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  if (missing_.count(clip)) return nullptr;
  std::string file = dir_ + "/" + clip + ".ogg";
  Mix_Chunk* c = Mix_LoadWAV(file.c_str());
  if (!c) {
    missing_.insert(clip);
    log_("missing sound " + clip + " (" + Mix_GetError() + ")");
    return nullptr;
  }
  chunks_[clip] = c;
  return c;
}

int MixerAudio::free_channel() {
  for (size_t ch = 0; ch < owner_.size(); ++ch) {
    if (Mix_Playing(static_cast<int>(ch))) continue;
    // A finished one-shot leaves its channel to whoever comes next.
    if (owner_[ch]) channel_.erase(owner_[ch]);
    owner_[ch] = 0;
    return static_cast<int>(ch);
  }
  if (owner_.size() < static_cast<size_t>(kMostChannels)) {
    int first_new = static_cast<int>(owner_.size());
    owner_.assign(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(owner_.size() * 2))), 0);
    // Reallocating keeps the playing channels; rebuild who owns them.
    for (auto& [src, ch] : channel_) owner_[static_cast<size_t>(ch)] = src;
    return first_new;
  }
  // Every channel busy: the oldest channel's sound gives way.
  Mix_HaltChannel(0);
  if (owner_[0]) channel_.erase(owner_[0]);
  owner_[0] = 0;
  return 0;
}

void MixerAudio::play(uint32_t source, const std::string& clip, float volume, bool loop) {
  if (!open_) return;
  Mix_Chunk* c = chunk(clip);
  int ch = channel_of(source);
  if (ch >= 0) Mix_HaltChannel(ch);  // a source restarts its clip from the beginning
  if (!c) return;
  if (ch < 0) ch = free_channel();
  channel_[source] = ch;
  owner_[static_cast<size_t>(ch)] = source;
  Mix_Volume(ch, mixer_volume(volume));
  Mix_PlayChannel(ch, c, loop ? -1 : 0);
}

void MixerAudio::set_volume(uint32_t source, float volume) {
  if (int ch = channel_of(source); ch >= 0) Mix_Volume(ch, mixer_volume(volume));
}

void MixerAudio::stop(uint32_t source) {
  int ch = channel_of(source);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  owner_[static_cast<size_t>(ch)] = 0;
  channel_.erase(source);
}

void MixerAudio::set_paused(bool paused) {
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

int MixerAudio::channel_of(uint32_t source) const {
  auto it = channel_.find(source);
  return it == channel_.end() ? -1 : it->second;
}

}  // namespace sdl
