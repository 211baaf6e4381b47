// What a frame draws: a flat list, in drawing order, that a backend renders.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui.h"

namespace pf {

class Scene;
struct Camera;
class TextMeasure;

struct DrawCommand {
  enum Kind { Sprite, Rect, TextRun } kind = Sprite;
  // Centre, size and rotation on the screen, in pixels (origin top left,
  // rotation in degrees counter-clockwise as seen on the screen).
  Vec2 center;
  Vec2 size;
  float rotation = 0;
  Color color;  // alpha already includes canvas groups and animation
  std::string sprite;
  // Text runs: one command per wrapped line, centre = the line's box centre.
  std::string text;
  float font_px = 0;
  HAlign halign = HAlign::Center;
  bool bold = true;
  const Object* source = nullptr;
};

struct TextLayout {
  std::vector<std::string> lines;
  float line_height = 0;
  bool overflows = false;  // more lines than fit, or a word wider than the box
};

// Breaks a text into lines that fit a width (words, then explicit newlines).
TextLayout layout_text(const std::string& text, float font_px, float width, float height, bool wrap,
                       const TextMeasure& measure);

std::vector<DrawCommand> build_draw_list(const Scene& scene, const Camera& camera,
                                         const TextMeasure& measure);

}  // namespace pf
