// How fast the window runs. At 60 frames a second while the player is at it:
// a finger down, or less than two seconds since the last touch (what a touch
// sets going, a drag, a merge, a pop-up, a menu opening, plays out in that
// time). At 30 once two seconds have passed without one: the dogs wander on
// at half the cost. Every rule of the game counts the time between frames,
// so it keeps its pace at either rate. A hidden window runs no frames at all.
#pragma once

#include <SDL_events.h>

#include <cstdint>

namespace sdl {

class Pacing {
 public:
  static constexpr double kBusyRate = 60;
  static constexpr double kCalmRate = 30;
  static constexpr double kCalmAfterSeconds = 2;

  // The game starts as if just touched: a scene coming in plays at the full rate.
  Pacing(uint64_t ticks_per_second, uint64_t now) : per_second_(ticks_per_second), last_touch_(now) {}
  // A finger (or the mouse button) went down, moved while down, or lifted.
  void touched(uint64_t now) { last_touch_ = now; }
  // Whether a finger is down now: as long as it is, the rate stays up.
  void holding(bool down, uint64_t now) {
    if (down) touched(now);
  }
  double frames_per_second(uint64_t now) const;

 private:
  uint64_t per_second_;
  uint64_t last_touch_;
};

// Whether an event is the player touching the game.
bool is_touch(const SDL_Event& e);

// What an event says about the window being seen: hidden (minimised, or
// covered up by the system), shown again, or neither.
enum class Visibility { Unchanged, Hidden, Shown };
Visibility visibility(const SDL_Event& e);

// Sleeps `ms` milliseconds, but wakes within a 60th of a second for a touch
// that comes in meanwhile, so that the calm rate never delays an answer.
void sleep_until_touch(uint32_t ms);

}  // namespace sdl
