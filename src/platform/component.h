// The base of every behaviour attached to a scene object.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace pf {

class App;
class Object;
class Scene;

// The scene references a component cannot do without: needs() names each,
// and the scene checks them once it is built (a template's copy once it is
// made). One the builder forgot fails the build there, by its name, and the
// component's steps can take every one of them as given.
class Needs {
 public:
  void operator()(const char* name, const void* reference) {
    if (!reference) missing_.emplace_back(name);
  }
  void operator()(const char* name, const std::string& clip_or_sprite) {
    if (clip_or_sprite.empty()) missing_.emplace_back(name);
  }
  // Every entry of an array of references: "name[3]" names the fourth.
  template <class T, size_t N>
  void operator()(const char* name, const std::array<T, N>& references) {
    for (size_t i = 0; i < N; ++i) {
      Needs one;
      one(name, references[i]);
      if (!one.missing_.empty()) missing_.push_back(std::string(name) + "[" + std::to_string(i) + "]");
    }
  }
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  std::vector<std::string> missing_;
};

struct PointerEvent {
  Vec2 position;  // screen pixels, origin top left
  Vec2 delta;     // movement since the previous event of the gesture, pixels, y up
  // At the end of a drag: the finger lifted over the object it pressed.
  bool over_pressed = false;
};

class Component {
 public:
  virtual ~Component() = default;

  Object& object() const { return *object_; }
  Scene& scene() const;
  App& app() const;

  // A disabled component gets no per-frame step.
  bool enabled = true;
  bool started() const { return started_; }

  // Names the scene references this component needs (see Needs).
  virtual void needs(Needs&) const {}

  // Creation step: once, before the first frame in which the object is active.
  virtual void start() {}
  // Per-frame step, with the frame time in seconds.
  virtual void update(float /*dt*/) {}
  // The application quits (also when a phone puts the game away).
  virtual void on_quit() {}

  // Pointer events. Only components that answer true to receives_pointer()
  // get them; the event goes to the nearest such object above the hit.
  virtual bool receives_pointer() const { return false; }
  virtual void on_press(const PointerEvent&) {}
  virtual void on_click(const PointerEvent&) {}
  virtual void on_begin_drag(const PointerEvent&) {}
  virtual void on_drag(const PointerEvent&) {}
  virtual void on_end_drag(const PointerEvent&) {}

  // Methods callable by name: delayed calls and animation events.
  void expose(std::string name, std::function<void()> method);
  bool call(std::string_view name);

  // Calls the named method after `seconds` of game time (ends with the object).
  void invoke(std::string method, float seconds);
  // A timed routine step: runs `then` after `seconds` of game time, unless the
  // object is destroyed first.
  void after(float seconds, std::function<void()> then);

 private:
  friend class Object;
  friend class Scene;
  friend class App;
  Object* object_ = nullptr;
  bool started_ = false;
  std::vector<std::pair<std::string, std::function<void()>>> methods_;
};

}  // namespace pf
