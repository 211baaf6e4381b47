// From SDL events to the game: mouse and touch become pointer input in
// pixels, the advert swallows touches while it covers the screen, and the
// system's quit, background and foreground events become what the loop does.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <map>

namespace pf {
class App;
class SimulatedAds;
}  // namespace pf

namespace sdl {

class EventRouter {
 public:
  enum class Outcome { None, Quit, Background, Foreground, Resized, Redraw, DeviceReset, FullScreen };

  // The window's size in points (mouse coordinates) and its drawable size in
  // pixels (the screen the game sees); they differ on high-density displays.
  void set_sizes(int window_w, int window_h, int pixels_w, int pixels_h);

  // Sends pointer events, keys and wheel turns to the game (or to the
  // advert while it shows) and says what else the event asks of the loop
  // (FullScreen: F11 or Alt+Enter was pressed).
  Outcome route(const SDL_Event& e, pf::App& app, pf::SimulatedAds* ads);

 private:
  void key(const SDL_KeyboardEvent& e, pf::App& app, pf::SimulatedAds* ads, Outcome& out);
  void pointer(int kind, float x, float y, int finger, pf::App& app, pf::SimulatedAds* ads);
  int finger_number(SDL_FingerID id);

  float scale_x_ = 1, scale_y_ = 1;
  int pixels_w_ = 540, pixels_h_ = 960;
  std::map<SDL_FingerID, int> fingers_;
  int next_finger_ = 1;  // 0 is the mouse
};

// Holds the frame rate: after each frame, how long to sleep so that frames
// start a fixed period apart. A frame that ran late starts the next at once;
// one far behind (a stall, a debugger) forgets the lost time instead of
// rushing frames to catch up.
class FramePacer {
 public:
  FramePacer(uint64_t ticks_per_second, double frames_per_second);
  // Whole milliseconds to sleep after a frame that ended at tick `now`.
  uint32_t sleep_ms(uint64_t now);

 private:
  uint64_t per_second_;
  uint64_t period_;
  uint64_t next_ = 0;
  bool started_ = false;
};

// Seconds between two frames, capped so that a stall does not make the game
// jump (timers, movements) by more than a tenth of a second in one frame.
float frame_seconds(uint64_t ticks, uint64_t ticks_per_second);
constexpr float kLongestFrame = 0.1f;

}  // namespace sdl
