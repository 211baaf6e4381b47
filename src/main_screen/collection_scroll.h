// The collection grid's window: when the slots are taller than the window,
// a drag moves them up and down (within their ends) and the scroll bar's
// handle follows. Slots whose middle lies outside the window are hidden and
// let touches through, since nothing clips what lies beyond its edges.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

namespace pf {
class Object;
}

class Collection_scroll : public pf::Component {
 public:
  // Filled when the scene is built.
  pf::Object* content = nullptr;   // holds the slots; hangs from the window's top edge
  pf::Object* handle = nullptr;    // the scroll bar's handle, inside its track (its parent)
  std::vector<pf::Object*> slots;  // each carries a CanvasGroup

  // How far the content is moved up from its top position, canvas units of the window.
  float offset = 0;

  void needs(pf::Needs& need) const override {
    need("content", content);
    need("handle", handle);
  }
  bool receives_pointer() const override { return true; }
  void on_drag(const pf::PointerEvent& e) override { drag_by(e.delta.y); }
  void start() override { layout(); }
  void update(float) override { layout(); }

  // Moves the content by a drag of `pixels` on the screen (up is positive).
  void drag_by(float pixels);
  // The largest offset: how much taller the content is than the window.
  float max_offset() const;
  // Places the content, the handle and the slots' visibility for `offset`.
  void layout();

  // Sends a drag that began on an object inside a scrolled window to that window.
  static void forward_drag(pf::Object& from, const pf::PointerEvent& e);
};

// A slot's button: a tap presses it, a drag scrolls the grid it sits in.
class ScrollButton : public pf::Button {
 public:
  using pf::Button::Button;
  void on_drag(const pf::PointerEvent& e) override { Collection_scroll::forward_drag(object(), e); }
  // A finger that scrolled the grid opens no slot where it lifts.
  void on_end_drag(const pf::PointerEvent&) override {}
};
