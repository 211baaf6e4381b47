// A numbered scene: owns its objects, creates them from templates and
// removes destroyed ones at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace pf {

class App;
class Component;

// Builds an object tree with its components onto a fresh root object.
struct Template {
  std::string name;
  std::function<void(Object& root)> build;
};

// A scene (or a template's copy) was built without a reference one of its
// components needs; what() names the object and the references.
class MissingReference : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Scene {
 public:
  Scene(App& app, int number);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  App& app() const { return *app_; }
  int number() const { return number_; }

  // A new empty object, at the end of the parent's children (or the root's).
  Object& create(std::string name, Object* parent = nullptr);
  // A new object tree from a template at a world position and rotation, at the root.
  Object& instantiate(const Template& t, Vec3 world_position = {}, float rotation = 0);
  // Marks the object and its subtree destroyed: from now on it is out of the
  // tree, of every query and of every frame; the memory goes at the end of the frame.
  void destroy(Object& o);

  // The hidden root whose children are the top-level objects.
  Object& root() { return *root_; }
  const Object& root() const { return *root_; }

  // First object with this name in scene order (active or not).
  Object* find(std::string_view name) const;
  // All active objects with this tag, in scene order.
  std::vector<Object*> find_with_tag(std::string_view tag) const;
  // Walks every live object depth first in drawing order (parents before children).
  void walk(const std::function<void(Object&)>& visit) const;

  // Scenes own the templates they define, so references between them stay valid.
  Template& add_template(std::string name, std::function<void(Object&)> build);

  // Asks every component from the `first` one created on for the references
  // it needs; throws MissingReference naming all that are missing. The
  // application checks each scene once it is built, instantiate each copy.
  void check_needs(size_t first = 0) const;

  // Engine internals.
  void register_component(Component* c);
  void collect_destroyed();
  std::vector<Component*>& components() { return components_; }
  std::vector<Component*>& pending_start() { return pending_start_; }

 private:
  App* app_;
  int number_;
  std::unique_ptr<Object> root_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Component*> components_;     // in creation order
  std::vector<Component*> pending_start_;  // created, not started yet
  std::vector<std::unique_ptr<Template>> templates_;
  bool has_destroyed_ = false;
};

}  // namespace pf
