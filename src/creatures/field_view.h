// What the player sees of the field: the three layers lie on top of each
// other and only the one in front shows (the era buttons bring one there).
#pragma once

#include <array>

#include "creatures/drag_drop.h"
#include "platform/object.h"

using FieldLayers = std::array<pf::Object*, 3>;  // Panel_center_1..3

// The layer drawn on top: the highest sibling index.
inline pf::Object* front_layer(const FieldLayers& layers) {
  pf::Object* front = layers[0];
  for (pf::Object* l : layers)
    if (l->sibling_index() > front->sibling_index()) front = l;
  return front;
}

// The middle of an object's rectangle in world units.
inline pf::Vec2 world_centre(const pf::Object& o) {
  pf::Object::Box b = o.local_box();
  return o.world_matrix().apply({b.x + b.w / 2, b.y + b.h / 2});
}

// Calls `visit` with every hatched dog on a layer, in drawing order.
template <class Visit>
void for_each_hatched_dog(const pf::Object& layer, Visit&& visit) {
  for (pf::Object* o : layer.children())
    if (auto* d = o->get<DragDrop>(); d && !d->egg_stage && d->level >= 1) visit(*d);
}
