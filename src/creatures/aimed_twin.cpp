/*
 * Scans the siblings of the dragged dog for those with its tag, measures how far the point lies
 * outside each collider, and keeps the nearest within reach.
 */
#include "creatures/aimed_twin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "creatures/drag_drop.h"
#include "creatures/move.h"
#include "platform/object.h"
#include "platform/physics.h"

pf::Object* aimed_twin(const DragDrop& dragged, pf::Vec2 world) {
  const pf::Object& self = dragged.object();
  const pf::Object* layer = self.parent();
  // Level 0 marks a tag without a level row, so there is no twin to look for.
  if (!layer || dragged.level < 1) return nullptr;
  const float reach = Move::kSpeed * kAimLagSeconds;  // world units
  pf::Object* best = nullptr;
  float best_gap = std::numeric_limits<float>::infinity(), best_centre = best_gap;
  for (pf::Object* o : layer->children()) {
    if (o == &self || !o->active_in_hierarchy() || o->tag != self.tag) continue;
    auto* dog = o->get<DragDrop>();
    auto* box = o->get<pf::BoxCollider2D>();
    if (!dog || dog->egg_stage || !box || !box->enabled) continue;
    pf::Affine m = o->world_matrix();
    float sx = m.scale_x(), sy = m.scale_y();
    if (m.a * m.d - m.b * m.c == 0) continue;  // shrunk to nothing
    // Measured from the collider's centre: 70 off in a box 100 wide at scale 0.01 gives a gap of
    // 0.2.
    pf::Vec2 p = m.inverse().apply(world) - box->offset;
    // From the point to the collider's edge, in world units (0 inside).
    float gx = std::max(0.0f, std::fabs(p.x) - box->size.x / 2) * sx;
    float gy = std::max(0.0f, std::fabs(p.y) - box->size.y / 2) * sy;
    float gap = std::hypot(gx, gy), centre = std::hypot(p.x * sx, p.y * sy);
    if (gap > reach) continue;
    // Inside overlapping colliders both gaps are 0, so the nearer centre decides.
    if (gap < best_gap || (gap == best_gap && centre < best_centre)) {
      best = o;
      best_gap = gap;
      best_centre = centre;
    }
  }
  return best;
}
