/*
 * Builds widgets step by step: node makes a placed and sized object, image and text add a
 * component to it, button adds a press to an image, and dialog puts a form on a stretched veil.
 * The helpers keep no state of their own; they create objects in the given scene and return
 * references for the caller to store.
 */
#include "content/ui_kit.h"

#include "content/animations.h"
#include "platform/audio.h"
#include "scenes/music_controller.h"

namespace kit {

pf::Object& node(pf::Scene& s, pf::Object& parent, std::string name, pf::Vec2 pos, pf::Vec2 size) {
  pf::Object& o = s.create(std::move(name), &parent);
  o.set_anchored_position(pos);
  o.set_size(size);
  return o;
}

void stretch(pf::Object& o, float inset) {
  o.rect.anchor_min = {0, 0};
  o.rect.anchor_max = {1, 1};
  // With the anchors on the parent's corners, size_delta is the difference from the parent's size.
  // An inset of 10 gives -20 each way, 10 per side.
  o.rect.size_delta = {-2 * inset, -2 * inset};
  o.set_anchored_position({0, 0});
}

void anchor(pf::Object& o, pf::Vec2 at, pf::Vec2 pivot) {
  // The size is read before the anchors move and set again afterwards, because a rectangle's size
  // depends on its anchors.
  pf::Vec2 size = o.size();
  o.rect.anchor_min = o.rect.anchor_max = at;
  o.rect.pivot = pivot;
  o.set_size(size);
}

void no_rays(pf::Object& o) {
  // An object without an Image is left as it is.
  if (auto* img = o.get<pf::Image>()) img->raycast_target = false;
}

pf::Object& image(pf::Scene& s, pf::Object& parent, std::string name, std::string sprite, pf::Vec2 pos,
                  pf::Vec2 size, pf::Color color) {
  pf::Object& o = node(s, parent, std::move(name), pos, size);
  auto& img = o.add<pf::Image>(std::move(sprite));
  img.color = color;
  return o;
}

pf::Text& text(pf::Scene& s, pf::Object& parent, std::string name, std::string value, float font_size,
               pf::Vec2 pos, pf::Vec2 size, pf::Color color, pf::HAlign align) {
  pf::Object& o = node(s, parent, std::move(name), pos, size);
  auto& t = o.add<pf::Text>(std::move(value), font_size);
  t.color = color;
  t.halign = align;
  return t;
}

pf::Text& text(pf::Scene& s, pf::Object& parent, std::string name, TextId value, float font_size,
               pf::Vec2 pos, pf::Vec2 size, pf::Color color, pf::HAlign align) {
  return text(s, parent, std::move(name), std::string(built_text(value)), font_size, pos, size, color, align);
}

pf::Object& button(pf::Scene& s, pf::Object& parent, const std::string& handler, std::function<void()> action,
                   std::string sprite, pf::Vec2 pos, pf::Vec2 size, const std::string& name) {
  // Without a name the object takes the handler's, which lets callers find it by that string.
  pf::Object& o = image(s, parent, name.empty() ? handler : name, std::move(sprite), pos, size);
  o.add<pf::Button>(handler, std::move(action));
  return o;
}

pf::Object& close_button(pf::Scene& s, pf::Object& form, const std::string& handler,
                         std::function<void()> action) {
  pf::Vec2 size = form.size();
  // Centred 80 units in from both edges, the 120-unit button keeps a margin of 20. On an 820 x 640
  // form it sits at (330, 240).
  return button(s, form, handler, std::move(action), "close", {size.x / 2 - 80, size.y / 2 - 80}, {120, 120});
}

Dialog dialog(pf::Scene& s, pf::Object& parent, std::string name, std::string form_name, pf::Vec2 form_size,
              std::string form_sprite) {
  pf::Object& root = node(s, parent, std::move(name));
  stretch(root);
  root.add<pf::Image>().color = {0, 0, 0, 0.45f};
  // The form is a child of the veil, so switching the root on or off shows or hides both.
  pf::Object& form = image(s, root, std::move(form_name), std::move(form_sprite), {0, 0}, form_size);
  anim::add_dialog_motion(root, form);
  return {&root, &form};
}

pf::Object& music(pf::Scene& s) {
  pf::Object& o = s.create("Music");
  o.add<pf::AudioSource>().loop = true;
  auto& mc = o.add<music_controller>();
  mc.intro_music = "intro_music";
  mc.gameplay_music = "gameplay_music";
  return o;
}

}  // namespace kit
