// What changed between two frames' draw lists, in screen pixels: a backend
// that keeps the last frame's pixels draws only there, and shows only there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw_list.h"

namespace pf {

// A box of screen pixels: columns x0..x1-1, rows y0..y1-1.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool overlaps(const PixelBox& o) const {
    return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  PixelBox joined(const PixelBox& o) const;
  PixelBox clipped(int w, int h) const;
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// Whether two commands draw the same pixels (the objects they came from aside).
bool same_drawing(const DrawCommand& a, const DrawCommand& b);
// Two whole frames that draw the same commands in the same order.
bool same_drawings(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b);

// The pixels a command can touch when drawn as it says: its box, turned by
// its rotation, with a pixel of margin for smoothed edges. A text run is as
// wide as its line box or its letters (`text_width`), whichever is wider,
// and as tall as its line box or `text_height`.
PixelBox drawing_bounds(const DrawCommand& d, float text_width = 0, float text_height = 0);

// A command as a backend drew it: where its pixels went, and which of the
// backend's pictures they came from (0 when the command alone decides
// them). Two drawn commands with the same drawing, picture and box put the
// same pixels on the screen.
struct Drawn {
  const DrawCommand* command = nullptr;
  PixelBox box;
  uint64_t picture = 0;
};

struct FrameDiff {
  // For each command of the new frame, the index of the old frame's command
  // it repeats unchanged, in the same order relative to every other one
  // repeated; -1 for a command new, changed or moved in the drawing order.
  std::vector<int> same_as;
  // The boxes outside of which both frames have the same pixels: those of
  // every command that appeared, went, changed or changed places.
  std::vector<PixelBox> changed;
};
FrameDiff diff_frames(const std::vector<Drawn>& before, const std::vector<Drawn>& after);

// Which drawings a still layer holds: drawn once into a layer of their own,
// which a frame copies before drawing the rest over it. A drawing joins it
// once it has stayed the same for `steady_frames` frames in a row, and is in
// it only while nothing under it that is not in the layer touches it, so
// that drawing the layer first and the rest over it keeps every pixel's
// order (a dog at rest under a walking one joins; one over a walking one
// waits until that one has gone).
struct StillLayer {
  std::vector<char> member;  // for each drawing of the frame
  std::vector<int> steady;   // frames in a row it has stayed the same
  // Where the layer's pixels change: the boxes of drawings that joined it
  // and of those that left it.
  std::vector<PixelBox> changed;
};
// The layer for a frame `after`, the last frame's being `before` (of the
// drawings `before_drawn`; empty for a first frame), `diff` between them.
// Drawings with an empty box are never in it.
StillLayer still_layer(const std::vector<Drawn>& after, const FrameDiff& diff, const StillLayer& before,
                       const std::vector<Drawn>& before_drawn, int steady_frames);

// Joins boxes that overlap or lie so close that one box costs little more
// than two, until at most `at_most` are left; the boxes cover every pixel
// they covered before.
void merge_boxes(std::vector<PixelBox>& boxes, std::size_t at_most = 12);

}  // namespace pf
