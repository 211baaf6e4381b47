/*
 * Turns the scene tree into a flat list of screen-space commands in the order they are to be
 * painted. The walk starts at the root and carries a matrix and an alpha downwards; an object's
 * own images and texts are added before its children's, so children land on top. World boxes
 * become pixels through the camera, and texts are broken into lines at their final pixel size,
 * giving one command a line. The commands keep plain pointers to their objects, so the list must
 * not outlive the scene it came from.
 */
#include "platform/draw_list.h"

#include <cmath>

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace pf {

TextLayout layout_text(const std::string& text, float font_px, float width, float height, bool wrap,
                       const TextMeasure& measure) {
  // Sizes here are pixels. The half pixel added to each limit below keeps rounding in the measured
  // widths from breaking a line or reporting an overflow.
  TextLayout out;
  out.line_height = measure.line_height(font_px);
  size_t start = 0;
  // The test is <= so that an empty text, or one ending in a newline, still gives a last empty
  // line: "a\n" yields "a" and "".
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!wrap) {
      if (measure.text_width(para, font_px) > width + 0.5f) out.overflows = true;
      out.lines.push_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        // A word too wide for the box still gets a line to itself, because an empty line takes
        // whatever comes; the check after this marks the overflow.
        if (!line.empty() && measure.text_width(candidate, font_px) > width + 0.5f) {
          out.lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (measure.text_width(word, font_px) > width + 0.5f) out.overflows = true;
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      out.lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (static_cast<float>(out.lines.size()) * out.line_height > height + 0.5f) out.overflows = true;
  return out;
}

namespace {

struct Walker {
  const Camera& camera;
  const TextMeasure& measure;
  std::vector<DrawCommand>& out;

  void visit(const Object& parent, const Affine& parent_draw, float parent_alpha) {
    for (const Object* o : parent.children()) {
      if (!o->active_self()) continue;
      // The pose is multiplied in after the local matrix, so it acts in the object's own space and
      // its children move and fade with it.
      Affine m = parent_draw * o->local_matrix();
      float alpha = parent_alpha;
      for (auto& c : o->components()) {
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled) alpha *= g->alpha;
        if (auto* a = dynamic_cast<const Animator*>(c.get())) {
          Pose p = a->pose();
          m = m * Affine::trs(p.offset, p.rotation, p.scale);
          alpha *= p.alpha;
        }
      }
      emit(*o, m, alpha);
      visit(*o, m, alpha);
    }
  }

  void emit(const Object& o, const Affine& m, float alpha) {
    Object::Box b = o.local_box();
    Vec2 centre_world = m.apply({b.x + b.w / 2, b.y + b.h / 2});
    float ppu = camera.pixels_per_unit();
    Vec2 centre = camera.world_to_screen(centre_world);
    Vec2 size{b.w * m.scale_x() * ppu, b.h * m.scale_y() * ppu};
    float rot = m.rotation_degrees();
    for (auto& c : o.components()) {
      if (!c->enabled) continue;
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        DrawCommand d;
        d.kind = img->sprite.empty() ? DrawCommand::Rect : DrawCommand::Sprite;
        d.center = centre;
        d.size = size;
        d.rotation = img->round ? 0 : rot;
        d.color = img->color;
        d.color.a *= alpha;
        d.sprite = img->sprite;
        d.source = &o;
        if (d.color.a > 0.001f) out.push_back(std::move(d));
      } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
        emit_text(o, *t, m, alpha, b);
      }
    }
  }

  void emit_text(const Object& o, const Text& t, const Affine& m, float alpha, Object::Box b) {
    if (t.text.empty()) return;
    float ppu = camera.pixels_per_unit();
    float sy = m.scale_y() * ppu, sx = m.scale_x() * ppu;
    float font_px = t.font_size * sy;
    // This also keeps the division by sy below away from zero, since a zero scale gives a zero
    // font size.
    if (font_px < 1) return;
    TextLayout lay = layout_text(t.text, font_px, b.w * sx, b.h * sy, t.wrap, measure);
    float total = lay.line_height * static_cast<float>(lay.lines.size());
    // Line centres in local units, from the top of the box down.
    float box_h = b.h * sy;
    float top_px;
    switch (t.valign) {
      case VAlign::Top:
        top_px = 0;
        break;
      case VAlign::Bottom:
        top_px = box_h - total;
        break;
      default:
        // With a box of 100 px and two lines of 30, top_px is 20 and the line centres fall at 35
        // and 65. Text taller than the box gives a negative top and sticks out equally at both
        // ends.
        top_px = (box_h - total) / 2;
    }
    for (size_t i = 0; i < lay.lines.size(); ++i) {
      float line_centre_px = top_px + lay.line_height * (static_cast<float>(i) + 0.5f);
      // Local y points up, so the distance from the top is subtracted, after going back from
      // pixels to local units. Applying the full matrix then keeps the lines stacked along a
      // rotated box.
      Vec2 local{b.x + b.w / 2, b.y + b.h - line_centre_px / sy};
      DrawCommand d;
      d.kind = DrawCommand::TextRun;
      d.center = camera.world_to_screen(m.apply(local));
      d.size = {b.w * sx, lay.line_height};
      d.rotation = m.rotation_degrees();
      d.color = t.color;
      d.color.a *= alpha;
      d.text = lay.lines[i];
      d.font_px = font_px;
      d.halign = t.halign;
      d.bold = t.bold;
      d.source = &o;
      if (d.color.a > 0.001f) out.push_back(std::move(d));
    }
  }
};

}  // namespace

std::vector<DrawCommand> build_draw_list(const Scene& scene, const Camera& camera,
                                         const TextMeasure& measure) {
  std::vector<DrawCommand> out;
  Walker w{camera, measure, out};
  // The root only lends its matrix; its own components are not drawn.
  w.visit(scene.root(), scene.root().local_matrix(), 1);
  return out;
}

}  // namespace pf
