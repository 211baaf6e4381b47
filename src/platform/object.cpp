/*
 * Implements the object tree: links between parents and children, activity, placement and the end
 * of an object's life. Sizes and matrices are worked out on demand by walking up the parents,
 * while activity is stored and pushed down the subtree whenever a link or flag changes. A
 * process-wide table maps ids to live objects, and an id leaves it as soon as its object is marked
 * destroyed, before the memory goes.
 */
#include "platform/object.h"

#include <algorithm>
#include <unordered_map>

#include "platform/component.h"
#include "platform/scene.h"

namespace pf {

namespace {
// Live objects by id, across scenes, so that a handle can test whether its
// object still exists. Ids are never reused within a process.
std::unordered_map<uint32_t, Object*>& registry() {
  // Built on first use, so it is ready even for an object created during static initialisation.
  static std::unordered_map<uint32_t, Object*> live;
  return live;
}
// Starts at 1 because Handle uses 0 for "no object".
uint32_t next_id = 1;
}  // namespace

Object::Object(Scene& scene, std::string name) : scene_(&scene), id_(next_id++), name_(std::move(name)) {
  registry()[id_] = this;
}

// The id is usually gone already through mark_destroyed; erasing a missing key does nothing.
Object::~Object() { registry().erase(id_); }

Object* Object::lookup(uint32_t id) {
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second;
}

App& Object::app() const { return scene_->app(); }

void Object::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_hierarchy_activity();
}

// An object's own flag survives a parent's switch-off: a child turned off itself stays off when
// the parent comes back.
void Object::refresh_hierarchy_activity() {
  bool parent_active = parent_ ? parent_->active_in_hierarchy_ : true;
  bool now = parent_active && active_self_;
  active_in_hierarchy_ = now;
  for (Object* c : children_) c->refresh_hierarchy_activity();
}

Object* Object::parent() const {
  if (!parent_ || parent_ == &scene_->root()) return nullptr;
  return parent_;
}

int Object::sibling_index() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Object::set_sibling_index(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the removal, when the list is one shorter: moving A to 2 in A, B, C leaves B, C
  // and inserts at the end, giving B, C, A.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Object::set_parent(Object* parent, bool keep_world_position) {
  Object* target = parent ? parent : &scene_->root();
  // Linking an object under itself or its own descendant would close a loop, and the walks up the
  // parents would never end.
  if (target == parent_ || target == this || target->is_descendant_of(*this)) return;
  // Must be read before the link changes, since it depends on the old parent chain.
  Vec3 world = world_position();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
  }
  parent_ = target;
  target->children_.push_back(this);
  refresh_hierarchy_activity();
  // Only the position is preserved; rotation and scale now combine with the new parent's.
  if (keep_world_position) set_world_position(world);
  // A popup given to a dog merged away earlier in the frame goes with the
  // dog; left alive it would outlive the parent it points to.
  if (target->destroyed_) scene_->destroy(*this);
}

bool Object::is_descendant_of(const Object& other) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

Object* Object::find_descendant(std::string_view name) const {
  for (Object* c : children_) {
    if (c->name_ == name) return c;
    if (Object* d = c->find_descendant(name)) return d;
  }
  return nullptr;
}

Vec2 Object::parent_size() const { return parent_ ? parent_->size() : Vec2{}; }

Vec2 Object::size() const {
  Vec2 ps = parent_size();
  // With both anchors equal, size_delta is the size itself; with anchors 0 and 1 in a parent 400
  // wide, a size_delta of -20 gives 380.
  return {ps.x * (rect.anchor_max.x - rect.anchor_min.x) + rect.size_delta.x,
          ps.y * (rect.anchor_max.y - rect.anchor_min.y) + rect.size_delta.y};
}

void Object::set_size(Vec2 s) {
  Vec2 ps = parent_size();
  rect.size_delta = {s.x - ps.x * (rect.anchor_max.x - rect.anchor_min.x),
                     s.y - ps.y * (rect.anchor_max.y - rect.anchor_min.y)};
}

Object::Box Object::local_box() const {
  Vec2 s = size();
  // The pivot is the local origin: size 100 by 40 with pivot (0.5, 0) starts at (-50, 0).
  return {-rect.pivot.x * s.x, -rect.pivot.y * s.y, s.x, s.y};
}

Vec2 Object::anchor_reference() const {
  if (!parent_) return {};
  Box pb = parent_->local_box();
  // The pivot also picks the point between the two anchors: anchors 0 and 0.5 with pivot 0.5 give
  // 0.25 of the parent's width.
  float ax = rect.anchor_min.x + (rect.anchor_max.x - rect.anchor_min.x) * rect.pivot.x;
  float ay = rect.anchor_min.y + (rect.anchor_max.y - rect.anchor_min.y) * rect.pivot.y;
  return {pb.x + pb.w * ax, pb.y + pb.h * ay};
}

Affine Object::local_matrix() const {
  Vec2 t = anchor_reference() + anchored_position();
  return Affine::trs(t, local_rotation, {local_scale.x, local_scale.y});
}

Affine Object::world_matrix() const {
  Affine m = local_matrix();
  // Goes from the nearest parent outward, each multiplied on the left, so the outermost map is
  // applied last.
  for (const Object* p = parent_; p; p = p->parent_) m = p->local_matrix() * m;
  return m;
}

Vec3 Object::world_position() const {
  Affine m = world_matrix();
  float z = local_position_.z;
  // Depth simply adds up; scale and rotation do not touch it.
  for (const Object* p = parent_; p; p = p->parent_) z += p->local_position_.z;
  return {m.tx, m.ty, z};
}

void Object::set_world_position(Vec3 p) {
  Affine parent_world = parent_ ? parent_->world_matrix() : Affine{};
  Vec2 local = parent_world.inverse().apply({p.x, p.y});
  Vec2 anchored = local - anchor_reference();
  float parent_z = 0;
  for (const Object* q = parent_; q; q = q->parent_) parent_z += q->local_position_.z;
  local_position_ = {anchored.x, anchored.y, p.z - parent_z};
}

void Object::translate_self(Vec2 delta) {
  Affine w = world_matrix();
  // Dividing by the scale gives axes of length one; a collapsed axis falls back to the world axis,
  // avoiding a division by zero.
  float sx = w.scale_x(), sy = w.scale_y();
  // Direction from the object's own axes, length in world units.
  Vec2 ax = sx > 0 ? Vec2{w.a / sx, w.b / sx} : Vec2{1, 0};
  Vec2 ay = sy > 0 ? Vec2{w.c / sy, w.d / sy} : Vec2{0, 1};
  Vec3 p = world_position();
  set_world_position({p.x + ax.x * delta.x + ay.x * delta.y, p.y + ax.y * delta.x + ay.y * delta.y, p.z});
}

void Object::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Registered last, once the component knows its object and is owned by it.
  scene_->register_component(raw);
}

bool Object::call_method(std::string_view method) {
  bool found = false;
  // The call stands left of the ||, so later components are still called after one has answered.
  for (auto& c : components_) found = c->call(method) || found;
  return found;
}

void Object::mark_destroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  registry().erase(id_);
  for (Object* c : children_) c->mark_destroyed();
}

}  // namespace pf
