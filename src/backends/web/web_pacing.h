// The page's pace: 60 frames a second while a finger is down or less than
// two seconds after a touch, 30 after that, as the window runs. Left alone
// longer (ten seconds without a touch) the page runs 20 frames a second, and
// 12 while nothing on its picture moved in the last frame: the browser
// paints less, and a phone left on the table spends less. None while the
// page is hidden. The browser calls for a frame at the display's rate; a
// slower pace runs a game frame on some calls only. Every rule of the game
// counts the time between frames, and no pace leaves more than the longest
// frame the game counts (0.1 s) between two, so the game's clock, its walks
// and its rocking keep their time at any pace. Between two frames of a slow
// pace the page asks the browser for none (`rest_ms`): every frame the
// browser makes costs it a round of work, even one the game draws nothing in.
#pragma once

class WebPacing {
 public:
  static constexpr double kCalmAfterMs = 2000;
  static constexpr double kCalmPeriodMs = 1000.0 / 30;
  static constexpr double kRestAfterMs = 10000;
  static constexpr double kRestPeriodMs = 1000.0 / 20;
  static constexpr double kStillPeriodMs = 1000.0 / 12;
  // A call a little early for its period is on time: the display's own
  // frames are not exactly as long as ours.
  static constexpr double kEarlyMs = 4;
  // Asking for frames again this long before one is due, and resting only
  // when a display frame (at 60 Hz) comes before that.
  static constexpr double kWakeEarlyMs = 8;
  static constexpr double kDisplayFrameMs = 1000.0 / 60;

  explicit WebPacing(double now_ms) : last_touch_(now_ms) {}
  void touched(double now_ms) {
    last_touch_ = now_ms;
    still_ = false;
  }
  // Whether the last game frame changed the picture.
  void moved(bool changed) { still_ = !changed; }
  // Whether the browser's frame at `now_ms` runs a game frame.
  bool due(double now_ms, bool finger_down) {
    if (finger_down) touched(now_ms);
    double period = period_at(now_ms);
    if (last_frame_ >= 0 && now_ms - last_frame_ < period - kEarlyMs) return false;
    last_frame_ = now_ms;
    return true;
  }
  // The page was hidden: the next frame counts from when it is shown.
  void restart() { last_frame_ = -1; }
  // How long after `now_ms` (the clock as the browser's frame at `frame_ms`
  // ends) the page may ask the browser for no frames: until a little before
  // the next game frame falls due, when it asks again, so that the request
  // reaches the browser before that display frame begins. 0 when no display
  // frame lies before then: the page then takes every frame. A touch ends
  // the wait at once.
  double rest_ms(double frame_ms, double now_ms) const {
    if (last_frame_ < 0) return 0;
    double wake = last_frame_ + period_at(frame_ms) - kEarlyMs - kWakeEarlyMs;
    if (wake < frame_ms + kDisplayFrameMs) return 0;
    return wake - now_ms > 1 ? wake - now_ms : 1;
  }

 private:
  double period_at(double now_ms) const {
    double calm = now_ms - last_touch_;
    if (calm < kCalmAfterMs) return 0;
    if (calm < kRestAfterMs) return kCalmPeriodMs;
    return still_ ? kStillPeriodMs : kRestPeriodMs;
  }

  double last_touch_;
  double last_frame_ = -1;
  bool still_ = false;
};
