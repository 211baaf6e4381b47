#include "platform/input.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace pf {

namespace {

bool catches_ray(const Object& o) {
  for (auto& c : o.components()) {
    auto* g = dynamic_cast<const Graphic*>(c.get());
    if (g && g->enabled && g->raycast_target) return true;
  }
  return false;
}

bool group_blocks(const Object& o) {
  for (auto& c : o.components())
    if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled && !g->blocks_raycasts)
      return false;
  return true;
}

bool contains(const Object& o, Vec2 world) {
  Affine m = o.world_matrix();
  // Shrunk to nothing (or squashed flat) it covers no spot; its inverse would
  // map every point of the screen onto its centre.
  if (m.a * m.d - m.b * m.c == 0) return false;
  Vec2 p = m.inverse().apply(world);
  Object::Box b = o.local_box();
  return p.x >= b.x && p.x <= b.x + b.w && p.y >= b.y && p.y <= b.y + b.h;
}

bool is_button(const Object& o) {
  for (auto& c : o.components())
    if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->enabled) return true;
  return false;
}

// Whether the point lies within the object's box grown to at least `min_px`
// screen pixels each way (`px_per_unit`: screen pixels per world unit).
bool near_enough(const Object& o, Vec2 world, float min_px, float px_per_unit) {
  Affine m = o.world_matrix();
  float sx = std::hypot(m.a, m.b) * px_per_unit, sy = std::hypot(m.c, m.d) * px_per_unit;
  if (sx <= 0 || sy <= 0) return false;
  Object::Box b = o.local_box();
  float grow_x = std::max(0.0f, (min_px / sx - b.w) / 2), grow_y = std::max(0.0f, (min_px / sy - b.h) / 2);
  if (grow_x == 0 && grow_y == 0) return false;
  Vec2 p = m.inverse().apply(world);
  return p.x >= b.x - grow_x && p.x <= b.x + b.w + grow_x && p.y >= b.y - grow_y && p.y <= b.y + b.h + grow_y;
}

struct Ray {
  Vec2 world;
  float min_px, px_per_unit;
  Object* hit = nullptr;   // the topmost object under the point
  Object* near = nullptr;  // a button above it whose touch area holds the point
};

void raycast_from(const Object& parent, bool blocking, Ray& ray) {
  for (Object* c : parent.children()) {
    if (!c->active_self()) continue;
    bool blocks = blocking && group_blocks(*c);
    if (blocks && catches_ray(*c)) {
      if (contains(*c, ray.world)) {
        ray.hit = c;
        ray.near = nullptr;  // covered by what is drawn over it
      } else if (ray.min_px > 0 && is_button(*c) && near_enough(*c, ray.world, ray.min_px, ray.px_per_unit)) {
        ray.near = c;
      }
    }
    raycast_from(*c, blocks, ray);
  }
}

bool receives(const Object& o) {
  for (auto& c : o.components())
    if (c->enabled && c->receives_pointer()) return true;
  return false;
}

}  // namespace

Object* PointerInput::raycast(const Scene& scene, const Camera& camera, Vec2 screen_px, float min_target_px) {
  Ray ray{camera.screen_to_world(screen_px), min_target_px, camera.pixels_per_unit()};
  raycast_from(scene.root(), true, ray);
  if (ray.near && !receiver_for(ray.hit)) return ray.near;
  return ray.hit;
}

Object* PointerInput::receiver_for(Object* hit) {
  for (Object* o = hit; o; o = o->parent())
    if (receives(*o)) return o;
  return nullptr;
}

template <class F>
void PointerInput::send(F&& f) {
  Object* o = Object::lookup(receiver_);
  // A button whose menu closed while the finger was down must not act on release.
  if (!o || !o->active_in_hierarchy()) return;
  // Copy: a handler may add components to its own object.
  std::vector<Component*> targets;
  for (auto& c : o->components())
    if (c->enabled && c->receives_pointer()) targets.push_back(c.get());
  for (Component* c : targets) {
    if (o->destroyed()) return;
    f(*c);
  }
}

void PointerInput::dispatch(Scene& scene, const Camera& camera) {
  std::vector<Raw> events;
  events.swap(queue_);
  for (const Raw& e : events) {
    if (down_ && e.finger != finger_) continue;  // a second finger is ignored
    switch (e.kind) {
      case Raw::Down: {
        if (down_) break;
        down_ = true;
        ++presses_;
        dragging_ = false;
        finger_ = e.finger;
        press_pos_ = last_pos_ = position_ = e.pos;
        Object* r = receiver_for(raycast(scene, camera, e.pos, min_touch_target()));
        receiver_ = r ? r->id() : 0;
        PointerEvent ev{e.pos, {}};
        send([&](Component& c) { c.on_press(ev); });
        break;
      }
      case Raw::Move: {
        position_ = e.pos;
        if (!down_) break;
        if (!dragging_ && (e.pos - press_pos_).length() > drag_threshold()) {
          dragging_ = true;
          PointerEvent ev{e.pos, {}};
          send([&](Component& c) { c.on_begin_drag(ev); });
        }
        if (dragging_) {
          // Screen y runs down; event deltas run up like world y.
          PointerEvent ev{e.pos, {e.pos.x - last_pos_.x, last_pos_.y - e.pos.y}};
          last_pos_ = e.pos;
          send([&](Component& c) { c.on_drag(ev); });
        }
        break;
      }
      case Raw::Up: {
        if (!down_) break;
        position_ = e.pos;
        PointerEvent ev{e.pos, {}};
        if (dragging_) {
          Object* under = receiver_for(raycast(scene, camera, e.pos, min_touch_target()));
          ev.over_pressed = under && under->id() == receiver_;
          send([&](Component& c) { c.on_end_drag(ev); });
        } else {
          send([&](Component& c) { c.on_click(ev); });
        }
        down_ = dragging_ = false;
        finger_ = -1;
        receiver_ = 0;
        break;
      }
    }
  }
}

void PointerInput::cancel() {
  queue_.clear();
  down_ = dragging_ = false;
  finger_ = -1;
  receiver_ = 0;
}

}  // namespace pf
