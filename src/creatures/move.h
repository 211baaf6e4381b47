// Wandering: a hatched dog idles a few seconds, walks in a straight line to a
// random point of the field, idles again. A drag cancels the walk.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace pf {
class Animator;
class Object;
}  // namespace pf
class DragDrop;

class Move : public pf::Component {
 public:
  float x_coord = 0, y_coord = 0;  // the walk target, world units
  pf::Vec3 Pos2{};
  bool move_set_stats = false;  // a new target must be chosen
  bool move_to_point = false;   // walking
  float time_to_move = 0;       // idle time left
  float max_wait = 10;
  bool stop = false;  // armed while free; the first dragged frame resets the walk once
  pf::Animator* anim = nullptr;
  pf::Object* rectTransform = nullptr;

  static constexpr float kSpeed = 1;  // world units per second
  static constexpr const char* kWalkBool = "cat_move";

  void start() override;
  void update(float dt) override;

 private:
  void set_walking(bool on);
  DragDrop* dog_ = nullptr;
  // What "cat_move" was last set to (only this component sets it).
  bool walking_shown_ = false;
  bool started_walking_bool_ = false;
};
