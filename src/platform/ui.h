// User-interface widgets: images, texts, canvas groups, buttons, the canvas.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace pf {

// Something drawn in the object's rectangle. A graphic that is a ray target
// catches pointer rays (unless a canvas group above it lets them through).
class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycast_target = true;
};

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(std::string sprite_name) : sprite(std::move(sprite_name)) {}
  std::string sprite;  // empty: a plain rectangle in `color`
  // The picture looks the same at any turn (a round glow, a ring): it is
  // drawn upright, which is a plain copy rather than a turn to smooth.
  bool round = false;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Text : public Graphic {
 public:
  Text() { raycast_target = false; }
  Text(std::string t, float size) : text(std::move(t)), font_size(size) { raycast_target = false; }
  std::string text;
  float font_size = 40;  // canvas units
  HAlign halign = HAlign::Center;
  VAlign valign = VAlign::Middle;
  bool wrap = true;  // wraps inside the rectangle's width
  bool bold = true;
};

// Fades a subtree and decides whether it catches pointer rays.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool blocks_raycasts = true;
};

// A button bound to a handler by name; the object is usually named after it.
class Button : public Component {
 public:
  Button() = default;
  Button(std::string handler_name, std::function<void()> on_press)
      : handler(std::move(handler_name)), action(std::move(on_press)) {}
  std::string handler;
  std::function<void()> action;
  bool interactable = true;

  bool receives_pointer() const override { return true; }
  void on_click(const PointerEvent&) override {
    if (interactable && action) action();
  }
  // A finger that slid a little and lifts still inside the button presses
  // it, as on a phone; one that slid off lets it go.
  void on_end_drag(const PointerEvent& e) override {
    if (e.over_pressed) on_click(e);
  }
};

// The root of the user interface: 1920 canvas units tall whatever the screen,
// placed so that it spans the camera's 10 world units.
class Canvas : public Component {
 public:
  static constexpr float kReferenceHeight = 1920;
  static constexpr float kUnitsPerWorldUnit = kReferenceHeight / 10;
  // Screen pixels per canvas unit.
  float scale_factor() const;
  // Fits the canvas to the current screen (called at start and every frame).
  void fit();
  void start() override { fit(); }
  void update(float) override { fit(); }
};

}  // namespace pf
