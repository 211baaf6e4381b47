// How fast the window runs. At 60 frames a second while the player is at it:
// a finger down, or less than two seconds since the last touch (what a touch
// sets going, a drag, a merge, a pop-up, a menu opening, plays out in that
// time). At 30 once two seconds have passed without one: the dogs wander on
// at half the cost. At 20 once ten have (when the game, too, takes the
// player to be away and shows a merge it could make): a game left on the
// screen spends a third less again, its walks still smooth. Every rule of
// the game counts the time between frames, so it keeps its pace at any
// rate. A hidden window runs no frames at all. The page keeps the same pace.
#pragma once

#include <SDL_events.h>

#include <cstdint>

namespace sdl {

class Pacing {
 public:
  static constexpr double kBusyRate = 60;
  static constexpr double kCalmRate = 30;
  static constexpr double kCalmAfterSeconds = 2;
  static constexpr double kRestRate = 20;
  static constexpr double kRestAfterSeconds = 10;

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

// Whether an event is the player touching the game, or coming back to its
// window (shown again, or given the keyboard): either brings the full rate.
bool is_touch(const SDL_Event& e);

// What an event says about the window being seen: hidden (minimised, or
// covered up by the system), shown again, or neither.
enum class Visibility { Unchanged, Hidden, Shown };
Visibility visibility(const SDL_Event& e);

// Sleeps `ms` milliseconds, but wakes within a 60th of a second for a touch
// that comes in meanwhile, so that the calm rate never delays an answer.
void sleep_until_touch(uint32_t ms);

}  // namespace sdl
