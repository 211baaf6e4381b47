/*
 * Reaches the scene and app through the owning object, and keeps a list of named methods that
 * delayed calls search when they fire.
 */
#include "platform/component.h"

#include "platform/app.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace pf {

Scene& Component::scene() const { return object_->scene(); }
App& Component::app() const { return object_->app(); }

void Component::expose(std::string name, std::function<void()> method) {
  methods_.emplace_back(std::move(name), std::move(method));
}

bool Component::call(std::string_view name) {
  // The first match wins, so a name exposed twice keeps running the earlier method.
  for (auto& [n, m] : methods_)
    if (n == name) {
      m();
      return true;
    }
  return false;
}

void Component::invoke(std::string method, float seconds) {
  after(seconds, [this, method = std::move(method)] { call(method); });
}

void Component::after(float seconds, std::function<void()> then) {
  app().schedule(object_->id(), seconds, std::move(then));
}

}  // namespace pf
