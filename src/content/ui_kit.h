// Small helpers that scene builders use to lay out widgets.
#pragma once

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace kit {

// An empty UI object at an anchored position with a size (canvas units).
pf::Object& node(pf::Scene& s, pf::Object& parent, std::string name, pf::Vec2 pos = {}, pf::Vec2 size = {});
// Makes an object fill its parent's rectangle (with an optional inset).
void stretch(pf::Object& o, float inset = 0);
// Anchors an object to a point of its parent (0..1 each way), e.g. {0.5, 1} top centre.
void anchor(pf::Object& o, pf::Vec2 at, pf::Vec2 pivot = {0.5f, 0.5f});

pf::Object& image(pf::Scene& s, pf::Object& parent, std::string name, std::string sprite, pf::Vec2 pos,
                  pf::Vec2 size, pf::Color color = {1, 1, 1, 1});
pf::Text& text(pf::Scene& s, pf::Object& parent, std::string name, std::string value, float font_size,
               pf::Vec2 pos, pf::Vec2 size, pf::Color color = {0.2f, 0.16f, 0.12f, 1});
// A button named after its handler (unless `name` is given), with an optional label.
pf::Object& button(pf::Scene& s, pf::Object& parent, const std::string& handler, std::function<void()> action,
                   std::string sprite, pf::Vec2 pos, pf::Vec2 size, const std::string& name = "");
// A full-screen dimmer that blocks rays to what lies below, named `name`,
// holding a form (`form_name`) of the given size in its centre. Shown, the
// veil fades in and the form grows into place (drawing only).
struct Dialog {
  pf::Object* root;
  pf::Object* form;
};
Dialog dialog(pf::Scene& s, pf::Object& parent, std::string name, std::string form_name, pf::Vec2 form_size,
              std::string form_sprite = "panel");

}  // namespace kit
