#include "platform/physics.h"

#include "platform/object.h"
#include "platform/scene.h"

namespace pf {

namespace {
void search(const Object& parent, Vec2 world, BoxCollider2D*& hit) {
  for (Object* o : parent.children()) {
    if (!o->active_self()) continue;
    Affine m = o->world_matrix();
    // A collider scaled to nothing covers no point (its inverse would map
    // every point onto its centre).
    bool flat = m.a * m.d - m.b * m.c == 0;
    for (auto& c : o->components()) {
      auto* box = dynamic_cast<BoxCollider2D*>(c.get());
      if (!box || !box->enabled || flat) continue;
      Vec2 p = m.inverse().apply(world) - box->offset;
      if (p.x >= -box->size.x / 2 && p.x <= box->size.x / 2 && p.y >= -box->size.y / 2 &&
          p.y <= box->size.y / 2)
        hit = box;
    }
    search(*o, world, hit);
  }
}
}  // namespace

BoxCollider2D* overlap_point(const Scene& scene, Vec2 world) {
  BoxCollider2D* hit = nullptr;
  search(scene.root(), world, hit);
  return hit;
}

}  // namespace pf
