/*
 * Keeps objects alive in one flat owning list while raw pointers link them into a tree, and drops
 * them in two steps. create hangs an object under the hidden root or a given parent; instantiate
 * adds a template's build to it and then checks the new components' references. destroy only marks
 * and unlinks, so the memory lasts until collect_destroyed purges the component lists and frees
 * the objects. The searches follow the child lists down from the root, so they cannot reach an
 * unlinked subtree.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/component.h"

namespace pf {

Scene::Scene(App& app, int number) : app_(&app), number_(number) {
  root_ = std::make_unique<Object>(*this, "");
}

Scene::~Scene() {
  // Children before parents does not matter: objects hold no ownership of each other.
  components_.clear();
  pending_start_.clear();
  objects_.clear();
}

Object& Scene::create(std::string name, Object* parent) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object& o = *objects_.back();
  o.parent_ = root_.get();
  root_->children_.push_back(&o);
  if (parent) o.set_parent(parent, false);
  o.refresh_hierarchy_activity();
  return o;
}

Object& Scene::instantiate(const Template& t, Vec3 world_position, float rotation) {
  Object& o = create(t.name);
  o.is_clone = true;
  o.set_world_position(world_position);
  o.local_rotation = rotation;
  // register_component appends, so whatever build registers sits from this index on, and the check
  // leaves earlier components alone.
  const size_t first = components_.size();
  if (t.build) t.build(o);
  check_needs(first);
  return o;
}

void Scene::check_needs(size_t first) const {
  std::string report;
  for (size_t i = first; i < components_.size(); ++i) {
    const Component* c = components_[i];
    Needs needs;
    c->needs(needs);
    if (needs.missing().empty()) continue;
    report += report.empty() ? "" : "; ";
    report += "object \"" + c->object().name() + "\" lacks";
    for (const std::string& name : needs.missing()) report += " " + name;
  }
  if (!report.empty())
    throw MissingReference("scene " + std::to_string(number_) + " was built without references: " + report);
}

void Scene::destroy(Object& o) {
  // Without the first test, a second call would search for an object already unlinked and hand
  // end() to erase, which is undefined.
  if (o.destroyed_ || &o == root_.get()) return;
  o.mark_destroyed();
  if (o.parent_) {
    auto& s = o.parent_->children_;
    s.erase(std::find(s.begin(), s.end(), &o));
  }
  has_destroyed_ = true;
}

void Scene::collect_destroyed() {
  if (!has_destroyed_) return;
  has_destroyed_ = false;
  auto dead = [](Component* c) { return c->object().destroyed(); };
  // Both component lists are purged before objects_, because the test reads each component's
  // object, which the last erase frees.
  components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
  pending_start_.erase(std::remove_if(pending_start_.begin(), pending_start_.end(), dead),
                       pending_start_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; }),
                 objects_.end());
}

namespace {
void walk_from(const Object& o, const std::function<void(Object&)>& visit) {
  for (Object* c : o.children()) {
    visit(*c);
    walk_from(*c, visit);
  }
}
}  // namespace

void Scene::walk(const std::function<void(Object&)>& visit) const { walk_from(*root_, visit); }

Object* Scene::find(std::string_view name) const {
  Object* found = nullptr;
  // Depth-first search stops descending once found.
  std::function<bool(const Object&)> search = [&](const Object& o) {
    // A child's whole subtree is searched before its next sibling: if A holds an X and a second X
    // follows A, the one inside A is found.
    for (Object* c : o.children()) {
      if (c->name() == name) {
        found = c;
        return true;
      }
      if (search(*c)) return true;
    }
    return false;
  };
  search(*root_);
  return found;
}

std::vector<Object*> Scene::find_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  walk([&](Object& o) {
    if (o.active_in_hierarchy() && o.tag == tag) out.push_back(&o);
  });
  return out;
}

Template& Scene::add_template(std::string name, std::function<void(Object&)> build) {
  // Held by pointer, so the returned reference survives when the vector grows.
  templates_.push_back(std::make_unique<Template>(Template{std::move(name), std::move(build)}));
  return *templates_.back();
}

void Scene::register_component(Component* c) {
  components_.push_back(c);
  pending_start_.push_back(c);
}

}  // namespace pf
