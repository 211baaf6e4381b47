// Pointer input: raw presses, moves and releases from a backend become press,
// click and drag events on the topmost object that catches rays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/services.h"

namespace pf {

class Object;
class Scene;

class PointerInput {
 public:
  // Raw events in screen pixels. Only one finger at a time makes a gesture.
  void push_down(Vec2 px, int finger = 0) { queue_.push_back({Raw::Down, px, finger}); }
  void push_move(Vec2 px, int finger = 0) { queue_.push_back({Raw::Move, px, finger}); }
  void push_up(Vec2 px, int finger = 0) { queue_.push_back({Raw::Up, px, finger}); }

  // Turns the queued raw events into events on scene objects.
  void dispatch(Scene& scene, const Camera& camera);
  // Forgets the gesture in progress (a new scene).
  void cancel();

  Vec2 position() const { return position_; }
  bool gesture_active() const { return down_; }
  // How many fingers have touched the screen so far: a change means a touch.
  uint64_t presses() const { return presses_; }
  // Movement past which a press becomes a drag: about 8 density-independent
  // pixels, as phones count a tap that slides under the thumb.
  static constexpr float kDragSlopDp = 8;
  // Screen pixels per density-independent pixel, from the backend's screen.
  void set_pixels_per_dp(float ppdp) { pixels_per_dp_ = ppdp > 0 ? ppdp : 1; }
  float drag_threshold() const { return kDragSlopDp * pixels_per_dp_; }

  // A button's touch area is at least this wide and tall, centred on it, as
  // phones ask of touch targets; a finger on a visible target still gets that.
  static constexpr float kMinTouchTargetDp = 44;
  float min_touch_target() const { return kMinTouchTargetDp * pixels_per_dp_; }

  // The topmost object in drawing order that catches a ray at this point.
  // With `min_target_px`, a point that lands on nothing that takes touches
  // but within that square around a button drawn above it reaches the button.
  static Object* raycast(const Scene& scene, const Camera& camera, Vec2 screen_px, float min_target_px = 0);
  // The object that receives events for a hit: the hit or its nearest
  // ancestor with a pointer-receiving component.
  static Object* receiver_for(Object* hit);

 private:
  struct Raw {
    enum Kind { Down, Move, Up } kind;
    Vec2 pos;
    int finger;
  };
  template <class F>
  void send(F&& f);

  std::vector<Raw> queue_;
  bool down_ = false;
  bool dragging_ = false;
  int finger_ = -1;
  Vec2 press_pos_, last_pos_, position_;
  uint32_t receiver_ = 0;
  uint64_t presses_ = 0;
  float pixels_per_dp_ = SystemServices::kDefaultPixelsPerDp;
};

}  // namespace pf
