#include "main_screen/collection_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/app.h"
#include "platform/object.h"

void Collection_scroll::drag_by(float pixels) {
  // Screen pixels to the window's own units: the canvas scale and every
  // scale above the window (a menu shown at 0.8 on tablets) both count.
  pf::Vec2 unit = object().world_matrix().apply_vector({0, 1});
  float pixels_per_unit = std::hypot(unit.x, unit.y) * app().camera().pixels_per_unit();
  if (pixels_per_unit <= 0) return;
  offset += pixels / pixels_per_unit;
  layout();
}

float Collection_scroll::max_offset() const { return std::max(0.0f, content->size().y - object().size().y); }

void Collection_scroll::layout() {
  offset = std::clamp(offset, 0.0f, max_offset());
  const float window = object().size().y;
  content->set_anchored_position({0, offset});
  // Only what has its middle inside the window shows and takes touches.
  for (pf::Object* slot : slots) {
    auto* group = slot->get<pf::CanvasGroup>();
    if (!group) continue;
    float middle = slot->anchored_position().y + offset;  // from the window's top edge, down is negative
    bool inside = middle <= 0 && middle >= -window;
    group->alpha = inside ? 1.0f : 0.0f;
    group->blocks_raycasts = inside;
  }
  if (handle->parent()) {
    // The handle is as long as the part in view, and travels the track.
    const float track = handle->parent()->size().y;
    const float whole = std::max(content->size().y, window);
    const float length = whole > 0 ? track * window / whole : track;
    handle->set_size({handle->size().x, length});
    const float travel = track - length;
    const float done = max_offset() > 0 ? offset / max_offset() : 0;
    handle->set_anchored_position({0, -travel * done});
  }
}

void Collection_scroll::forward_drag(pf::Object& from, const pf::PointerEvent& e) {
  for (pf::Object* o = from.parent(); o; o = o->parent())
    if (auto* scroll = o->get<Collection_scroll>()) {
      scroll->drag_by(e.delta.y);
      return;
    }
}
