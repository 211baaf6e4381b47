// The page's pace, as the window's: 60 frames a second while a finger is
// down or less than two seconds after a touch, 30 after that, none while
// the page is hidden. The browser calls for a frame at the display's rate;
// a calm page runs a game frame on every other call. Every rule of the game
// counts the time between frames, so it keeps its pace at either rate.
#pragma once

class WebPacing {
 public:
  static constexpr double kCalmAfterMs = 2000;
  static constexpr double kCalmPeriodMs = 1000.0 / 30;

  explicit WebPacing(double now_ms) : last_touch_(now_ms) {}
  void touched(double now_ms) { last_touch_ = now_ms; }
  // Whether the browser's frame at `now_ms` runs a game frame.
  bool due(double now_ms, bool finger_down) {
    if (finger_down) last_touch_ = now_ms;
    double period = now_ms - last_touch_ < kCalmAfterMs ? 0 : kCalmPeriodMs;
    // A call a little early for its period is on time: the display's own
    // frames are not exactly as long as ours.
    if (last_frame_ >= 0 && now_ms - last_frame_ < period - 4) return false;
    last_frame_ = now_ms;
    return true;
  }
  // The page was hidden: the next frame counts from when it is shown.
  void restart() { last_frame_ = -1; }

 private:
  double last_touch_;
  double last_frame_ = -1;
};
