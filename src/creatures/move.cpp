/*
 * Runs a small cycle on each update: count down the idle time, pick a target, step towards it,
 * then idle again. The flags move_set_stats and move_to_point carry the phase from frame to frame,
 * and start must run first to fill the pointers. Eggs neither count down nor walk.
 */
#include "creatures/move.h"

#include <cmath>

#include "creatures/drag_drop.h"
#include "platform/animator.h"
#include "platform/app.h"
#include "platform/object.h"

void Move::start() {
  anim = object().get<pf::Animator>();
  rectTransform = &object();
  dog_ = object().get<DragDrop>();
  max_wait = 10;
  time_to_move = app().random().range(1, 4);
  move_set_stats = move_to_point = false;
}

void Move::set_walking(bool on) {
  // The second flag lets the very first call through, although walking_shown_ already equals false
  // then.
  if (!anim || (walking_shown_ == on && started_walking_bool_)) return;
  anim->set_bool(kWalkBool, on);
  walking_shown_ = on;
  started_walking_bool_ = true;
}

void Move::update(float dt) {
  bool dragged = dog_ && dog_->interaction;
  bool egg = dog_ && dog_->egg_stage;
  pf::Random& random = app().random();
  const float longest_idle = 0.7f * max_wait;

  // Only the first dragged frame gets in, because stop is cleared here and set again once the dog
  // is free.
  if (dragged && !egg && stop) {
    move_set_stats = move_to_point = false;
    // With max_wait at 10 the new idle time lies between 3 and 7.
    time_to_move = random.range(3, longest_idle);
    stop = false;
  }
  if (!dragged && !egg) stop = true;
  time_to_move = pf::clampf(time_to_move, 0, max_wait);
  bool roaming = !dragged && !egg;
  if (!move_to_point && roaming) time_to_move -= dt;
  if (!move_to_point && time_to_move <= 0 && roaming) {
    move_set_stats = true;
    // Drawn now: the idle time does not run while walking, so after arriving
    // the dog idles for all of it.
    time_to_move = random.range(3, longest_idle);
  }
  if (roaming && move_set_stats) {
    x_coord = random.range(-2.7f, 2.7f);
    y_coord = random.range(-3.6f, 4);
    Pos2 = {x_coord, y_coord, 0};
    move_set_stats = false;
    move_to_point = true;
  }
  if (roaming && move_to_point) {
    pf::Vec3 p = rectTransform->world_position();
    float dx = x_coord - p.x, dy = y_coord - p.y;
    float dist = std::sqrt(dx * dx + dy * dy);
    float step = dt * kSpeed;
    // Landing exactly on the target when it is within one step prevents overshooting, and the zero
    // test prevents a division by zero.
    pf::Vec3 next = dist <= step || dist == 0 ? pf::Vec3{x_coord, y_coord, 0}
                                              : pf::Vec3{p.x + dx / dist * step, p.y + dy / dist * step, 0};
    rectTransform->set_world_position(next);
    set_walking(true);
    float ndx = x_coord - next.x, ndy = y_coord - next.y;
    // The walk ends within one unit of the target, so a target 5 units away takes about 4 seconds.
    if (std::sqrt(ndx * ndx + ndy * ndy) < 1) {
      set_walking(false);
      move_to_point = false;
    }
  } else {
    set_walking(false);
  }
}
