// Small helpers that scene builders use to lay out widgets, and the colours
// the scenes share. Every scene builds with these, so a helper lives here once.
#pragma once

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "state/texts.h"

namespace kit {

// The ink of texts on the light panels.
inline const pf::Color kInk{0.24f, 0.17f, 0.12f, 1};
// The warmer brown of the titles of the loading and the final screen.
inline const pf::Color kTitleInk{0.35f, 0.18f, 0.08f, 1};
// Texts on the coloured buttons and on the bar.
inline const pf::Color kOnButton{1, 1, 1, 1};

// An empty UI object at an anchored position with a size (canvas units).
pf::Object& node(pf::Scene& s, pf::Object& parent, std::string name, pf::Vec2 pos = {}, pf::Vec2 size = {});
// Makes an object fill its parent's rectangle (with an optional inset).
void stretch(pf::Object& o, float inset = 0);
// Anchors an object to a point of its parent (0..1 each way), e.g. {0.5, 1} top centre.
void anchor(pf::Object& o, pf::Vec2 at, pf::Vec2 pivot = {0.5f, 0.5f});
// A picture that lets touches through to what lies below it.
void no_rays(pf::Object& o);

pf::Object& image(pf::Scene& s, pf::Object& parent, std::string name, std::string sprite, pf::Vec2 pos,
                  pf::Vec2 size, pf::Color color = {1, 1, 1, 1});
// A text widget; an empty name makes a label no script refers to.
pf::Text& text(pf::Scene& s, pf::Object& parent, std::string name, std::string value, float font_size,
               pf::Vec2 pos, pf::Vec2 size, pf::Color color = kInk, pf::HAlign align = pf::HAlign::Center);
// The same, showing a text of the table in the language the scenes are built in.
pf::Text& text(pf::Scene& s, pf::Object& parent, std::string name, TextId value, float font_size,
               pf::Vec2 pos, pf::Vec2 size, pf::Color color = kInk, pf::HAlign align = pf::HAlign::Center);
// A button named after its handler (unless `name` is given), with an optional label.
pf::Object& button(pf::Scene& s, pf::Object& parent, const std::string& handler, std::function<void()> action,
                   std::string sprite, pf::Vec2 pos, pf::Vec2 size, const std::string& name = "");
// A close button in a form's top right corner.
pf::Object& close_button(pf::Scene& s, pf::Object& form, const std::string& handler,
                         std::function<void()> action);
// A full-screen dimmer that blocks rays to what lies below, named `name`,
// holding a form (`form_name`) of the given size in its centre. Shown, the
// veil fades in and the form grows into place (drawing only).
struct Dialog {
  pf::Object* root;
  pf::Object* form;
};
Dialog dialog(pf::Scene& s, pf::Object& parent, std::string name, std::string form_name, pf::Vec2 form_size,
              std::string form_sprite = "panel");

// The scene's music: the object "Music" with a looping source and the
// controller that plays the intro or the gameplay music on request.
pf::Object& music(pf::Scene& s);

}  // namespace kit
