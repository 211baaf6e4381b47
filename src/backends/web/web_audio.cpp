/*
 * Forwards each audio call straight to a JavaScript function of the page, keeping no state on this
 * side. Flags cross as 0 or 1 and source numbers as signed ints.
 */
#include "backends/web/web_audio.h"

#include <emscripten.h>

namespace {

// The page's side of these is JavaScript, in web/lib/web_audio.js.
extern "C" void pfw_audio_init();

extern "C" void pfw_audio_load_all();

extern "C" void pfw_audio_play(int source, const char* clip, float volume, int loop);

extern "C" void pfw_audio_volume(int source, float volume);

extern "C" void pfw_audio_stop(int source);

extern "C" void pfw_audio_pause(int paused);

}  // namespace

WebAudio::WebAudio() { pfw_audio_init(); }

void WebAudio::load_all() { pfw_audio_load_all(); }

void WebAudio::play(uint32_t source, const std::string& clip, float volume, bool loop) {
  // The clip's pointer belongs to the caller's string, so it is good only while that string lives
  // unchanged.
  pfw_audio_play(static_cast<int>(source), clip.c_str(), volume, loop ? 1 : 0);
}

void WebAudio::set_volume(uint32_t source, float volume) {
  pfw_audio_volume(static_cast<int>(source), volume);
}

void WebAudio::stop(uint32_t source) { pfw_audio_stop(static_cast<int>(source)); }

void WebAudio::set_paused(bool paused) { pfw_audio_pause(paused ? 1 : 0); }
