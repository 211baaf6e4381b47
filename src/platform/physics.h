// 2D box colliders and the point test.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace pf {

class Object;
class Scene;

class BoxCollider2D : public Component {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vec2 box_size) : size(box_size) {}
  Vec2 size{100, 100};  // local units, centred on the object's origin plus offset
  Vec2 offset{0, 0};
};

// The collider at a world point: the topmost in drawing order when several
// overlap; switched-off colliders and inactive objects are never found.
BoxCollider2D* overlap_point(const Scene& scene, Vec2 world);

}  // namespace pf
