/*
 * Picks the frame rate from the time since the last touch and sorts SDL events by what they mean
 * for that rate and for the window being seen. is_touch and visibility only read the event, so the
 * caller must report touches to Pacing itself.
 */
#include "backends/sdl/pacing.h"

#include <SDL.h>

#include <algorithm>

namespace sdl {

double Pacing::frames_per_second(uint64_t now) const {
  // Without this, a touch stamped after `now` would wrap the unsigned difference to a huge wait
  // and give the resting rate.
  if (now < last_touch_) return kBusyRate;
  double since = static_cast<double>(now - last_touch_) / static_cast<double>(per_second_);
  return since < kCalmAfterSeconds ? kBusyRate : since < kRestAfterSeconds ? kCalmRate : kRestRate;
}

bool is_touch(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
      return true;
    case SDL_MOUSEMOTION:
      return e.motion.state != 0;  // a drag, not the mouse passing over
    case SDL_WINDOWEVENT:
      return e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED ||
             e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
    default:
      return false;
  }
}

Visibility visibility(const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return Visibility::Unchanged;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      return Visibility::Hidden;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
      return Visibility::Shown;
    default:
      return Visibility::Unchanged;
  }
}

void sleep_until_touch(uint32_t ms) {
  // Whole milliseconds, so 16: a sleep of 40 runs as 16, 16 and 8.
  constexpr uint32_t kSlice = 1000 / 60;
  while (ms > 0) {
    uint32_t now = std::min(ms, kSlice);
    SDL_Delay(now);
    ms -= now;
    if (ms == 0) break;
    SDL_PumpEvents();
    // Only looks: the press stays queued for the event loop to handle.
    if (SDL_HasEvent(SDL_MOUSEBUTTONDOWN) || SDL_HasEvent(SDL_FINGERDOWN)) break;
  }
}

}  // namespace sdl
