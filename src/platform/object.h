// Scene objects: a tree of named, tagged objects with a 2D transform, an
// optional UI rectangle and a list of components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace pf {

class App;
class Component;
class Scene;

// Unity-style rectangle: anchors relative to the parent's rectangle, a pivot
// inside the own rectangle, and the anchored position of the pivot.
struct RectTransform {
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size_delta{0, 0};
};

class Object {
 public:
  Object(Scene& scene, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  std::string tag;
  // Objects made from a template (not named parts of the scene layout).
  bool is_clone = false;

  Scene& scene() const { return *scene_; }
  App& app() const;

  // Activity. An object takes part in frames, drawing and pointer rays only
  // while it and all its ancestors are active.
  bool active_self() const { return active_self_; }
  void set_active(bool active);
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Marked by Scene::destroy; the memory goes at the end of the frame.
  bool destroyed() const { return destroyed_; }

  // Hierarchy. parent() is nullptr for an object at the scene's root.
  Object* parent() const;
  const std::vector<Object*>& children() const { return children_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  Object* child(int i) const { return children_.at(static_cast<size_t>(i)); }
  int sibling_index() const;
  // Indices past the last position mean the last position.
  void set_sibling_index(int index);
  void set_parent(Object* parent, bool keep_world_position = true);
  bool is_descendant_of(const Object& other) const;
  // First descendant (depth first) with this name.
  Object* find_descendant(std::string_view name) const;

  // Transform. The local position is the anchored position of the pivot
  // relative to the anchor point in the parent's rectangle (z kept aside).
  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) { local_position_ = p; }
  Vec2 anchored_position() const { return local_position_.xy(); }
  void set_anchored_position(Vec2 p) { local_position_.x = p.x, local_position_.y = p.y; }
  Vec3 local_scale{1, 1, 1};
  float local_rotation = 0;  // degrees, counter-clockwise

  Affine local_matrix() const;
  Affine world_matrix() const;
  Vec3 world_position() const;
  void set_world_position(Vec3 p);
  // Moves along the object's own axes by a distance in world units.
  void translate_self(Vec2 delta);

  RectTransform rect;
  Vec2 size() const;
  void set_size(Vec2 size);
  // The own rectangle in local units: left, bottom, width, height.
  struct Box {
    float x, y, w, h;
  };
  Box local_box() const;

  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Calls a method exposed by name on any of the components; false if none has it.
  bool call_method(std::string_view method);

  // Looks up a live object by id (nullptr once it is destroyed).
  static Object* lookup(uint32_t id);

 private:
  friend class Scene;
  void attach(std::unique_ptr<Component> c);
  void refresh_hierarchy_activity();
  void mark_destroyed();
  Vec2 anchor_reference() const;
  Vec2 parent_size() const;

  Scene* scene_;
  uint32_t id_;
  std::string name_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroyed_ = false;
  Object* parent_ = nullptr;  // the scene's hidden root for top-level objects
  std::vector<Object*> children_;
  Vec3 local_position_{};
  std::vector<std::unique_ptr<Component>> components_;
};

// A non-owning reference that tests as gone once its object is destroyed.
class Handle {
 public:
  Handle() = default;
  Handle(Object* o) : id_(o ? o->id() : 0) {}  // NOLINT: implicit by design
  Object* get() const { return id_ ? Object::lookup(id_) : nullptr; }
  Object* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { id_ = 0; }

 private:
  uint32_t id_ = 0;
};

}  // namespace pf
