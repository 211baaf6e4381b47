#include "backends/web/web_canvas.h"

#include <emscripten.h>

#include <algorithm>

namespace {

// The page's side of these is JavaScript, in web/lib/web_canvas.js.
extern "C" void pfw_canvas_init(float max_ratio);

extern "C" int pfw_canvas_fit();

extern "C" int pfw_canvas_width();
extern "C" int pfw_canvas_height();
extern "C" float pfw_canvas_ratio();

extern "C" void pfw_sprites_init();

extern "C" int pfw_sprite_register(const char* name);

extern "C" int pfw_sprite_settled(int id);

extern "C" void pfw_sprites_prefetch();

extern "C" int pfw_canvas_take_changed();

extern "C" void pfw_begin_frame(int onto, int from_layer);

extern "C" void pfw_begin_box(int x, int y, int w, int h, int from_layer);

extern "C" void pfw_end_box();

extern "C" void pfw_clear_layer();

extern "C" void pfw_end_frame(int onto);

extern "C" int pfw_check_compare(double game_frame, int tolerance);

extern "C" void pfw_draw_rect(float cx, float cy, float w, float h, float rot, float r, float g, float b,
                              float a);

extern "C" int pfw_draw_sprite(int id, float cx, float cy, float w, float h, float rot, float r, float g,
                               float b, float a);

extern "C" void pfw_draw_text(const char* text, float cx, float cy, float w, float font_px, int halign,
                              int bold, float rot, float r, float g, float b, float a);

extern "C" float pfw_measure_text(const char* text, int length);

constexpr float kMeasureSize = 100;

}  // namespace

float WebTextMeasure::text_width(std::string_view utf8, float font_px) const {
  if (utf8.empty()) return 0;
  auto it = widths_.find(std::string(utf8));
  if (it == widths_.end()) {
    // Wrapping tries every prefix of a paragraph; the cache keeps that cheap,
    // and a screenful of texts stays far below the bound.
    if (widths_.size() > 8192) widths_.clear();
    std::string key(utf8);
    float w = pfw_measure_text(key.data(), static_cast<int>(key.size()));
    it = widths_.emplace(std::move(key), w).first;
  }
  return it->second * font_px / kMeasureSize;
}

WebCanvas::WebCanvas(float max_pixel_ratio, const pf::TextMeasure& measure) : measure_(measure) {
  pfw_canvas_init(max_pixel_ratio);
  pfw_sprites_init();
  fit();
}

void WebCanvas::prefetch_sprites() { pfw_sprites_prefetch(); }

int WebCanvas::sprites_loading(const std::vector<pf::DrawCommand>& list) {
  int loading = 0;
  for (const pf::DrawCommand& d : list) {
    if (d.kind != pf::DrawCommand::Sprite) continue;
    size_t id = static_cast<size_t>(sprite_id(d.sprite));
    if (id >= settled_.size()) settled_.resize(id + 1, false);
    if (!settled_[id]) settled_[id] = pfw_sprite_settled(static_cast<int>(id)) != 0;
    if (!settled_[id]) ++loading;
  }
  return loading;
}

bool WebCanvas::take_changed() {
  // A sprite that arrived is drawn everywhere it is meant to be (the whole
  // canvas again); one drawn scaled while it changed size is drawn again in
  // its box until it is drawn at its size.
  bool changed = pfw_canvas_take_changed() != 0;
  if (changed) whole_ = true;
  return changed || !scaled_layer_.empty() || !scaled_page_.empty();
}

bool WebCanvas::fit() {
  bool changed = pfw_canvas_fit() != 0;
  if (changed) whole_ = true;

  if (changed || width_ == 0) {
    width_ = pfw_canvas_width();
    height_ = pfw_canvas_height();
    ratio_ = pfw_canvas_ratio();
  }
  return changed;
}

int WebCanvas::sprite_id(const std::string& name) {
  auto it = sprite_ids_.find(name);
  if (it != sprite_ids_.end()) return it->second;
  int id = pfw_sprite_register(name.c_str());
  sprite_ids_.emplace(name, id);
  return id;
}

void WebCanvas::draw_each(const std::vector<pf::DrawCommand>& list, const std::vector<pf::Drawn>& drawn,
                          const std::vector<pf::PixelBox>& boxes, int layer,
                          std::vector<pf::PixelBox>* scaled) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const pf::DrawCommand& d = list[i];
    if (layer >= 0 && (still_.member[i] != 0) != (layer == 1)) continue;
    if (!boxes.empty() && std::none_of(boxes.begin(), boxes.end(),
                                       [&](const pf::PixelBox& b) { return b.overlaps(drawn[i].box); }))
      continue;
    const pf::Color& c = d.color;
    switch (d.kind) {
      case pf::DrawCommand::Rect:
        pfw_draw_rect(d.center.x, d.center.y, d.size.x, d.size.y, d.rotation, c.r, c.g, c.b, c.a);
        break;
      case pf::DrawCommand::Sprite:
        // A sprite the game names but the page does not ship shows as its
        // rectangle, so a missing file is seen rather than silently absent.
        switch (pfw_draw_sprite(sprite_id(d.sprite), d.center.x, d.center.y, d.size.x, d.size.y, d.rotation,
                                c.r, c.g, c.b, c.a)) {
          case -1:
            pfw_draw_rect(d.center.x, d.center.y, d.size.x, d.size.y, d.rotation, c.r, c.g, c.b, c.a);
            break;
          case 2:
            if (scaled) scaled->push_back(drawn[i].box);
            break;
        }
        break;
      case pf::DrawCommand::TextRun:
        pfw_draw_text(d.text.c_str(), d.center.x, d.center.y, d.size.x, d.font_px, static_cast<int>(d.halign),
                      d.bold ? 1 : 0, d.rotation, c.r, c.g, c.b, c.a);
        break;
    }
  }
}

void WebCanvas::paint(int onto, bool from_layer, const std::vector<pf::DrawCommand>& list,
                      const std::vector<pf::Drawn>& drawn, const std::vector<pf::PixelBox>& boxes, int layer,
                      std::vector<pf::PixelBox>* scaled) {
  pfw_begin_frame(onto, from_layer ? 1 : 0);
  if (boxes.empty()) {
    pfw_begin_box(0, 0, width_, height_, from_layer ? 1 : 0);
    draw_each(list, drawn, boxes, layer, scaled);
    pfw_end_box();
  }
  for (const pf::PixelBox& b : boxes) {
    pfw_begin_box(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, from_layer ? 1 : 0);
    draw_each(list, drawn, {b}, layer, scaled);
    pfw_end_box();
  }
  pfw_end_frame(onto);
}

void WebCanvas::draw(const std::vector<pf::DrawCommand>& list) {
  // A frame has steady drawings for a still layer only after a few frames.
  constexpr int kSteadyFrames = 3;
  // Where each command's pixels can go: the line box widened to its letters
  // for a text, the turned box for the rest.
  std::vector<pf::Drawn> drawn(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const pf::DrawCommand& d = list[i];
    float letters =
        d.kind == pf::DrawCommand::TextRun && !d.text.empty() ? measure_.text_width(d.text, d.font_px) : 0;
    // Room for what a font draws past its line (accents, descenders).
    drawn[i] = {
        &d,
        d.color.a > 0.001f
            ? pf::drawing_bounds(d, letters + d.font_px * 0.5f, d.font_px * 2).clipped(width_, height_)
            : pf::PixelBox{},
        0};
  }
  // Sprites drawn scaled last frame, on their way to a size, are drawn
  // again where they were (at their size once it has held), in the still
  // layer and on the page, whether or not anything else changed there.
  std::vector<pf::PixelBox> layer_again = std::move(scaled_layer_), page_again = std::move(scaled_page_);
  scaled_layer_.clear();
  scaled_page_.clear();
  const bool whole = whole_ || last_drawn_.empty();
  pf::FrameDiff diff;
  if (!whole) diff = pf::diff_frames(last_drawn_, drawn);
  // The still layer: what has stayed the same for a few frames with nothing
  // moving under it is drawn once there, and a frame copies it.
  if (whole) pfw_clear_layer();
  still_ = pf::still_layer(drawn, diff, whole ? pf::StillLayer{} : still_, last_drawn_, kSteadyFrames);
  if (!whole && (!still_.changed.empty() || !layer_again.empty())) {
    std::vector<pf::PixelBox> layer = still_.changed;
    layer.insert(layer.end(), layer_again.begin(), layer_again.end());
    pf::merge_boxes(layer);
    paint(1, false, list, drawn, layer, 1, &scaled_layer_);
  }
  std::vector<pf::PixelBox> boxes;
  if (!whole) {
    for (const std::vector<pf::PixelBox>* from : {&diff.changed, &layer_again, &page_again})
      for (const pf::PixelBox& b : *from)
        if (!b.clipped(width_, height_).empty()) boxes.push_back(b.clipped(width_, height_));
    pf::merge_boxes(boxes);
    if (boxes.empty()) {
      keep(list, std::move(drawn));
      return;
    }
  }
  paint(0, !whole, list, drawn, boxes, whole ? -1 : 0, &scaled_page_);
  drawn_share_ = boxes.empty() ? 1 : [&] {
    long long a = 0;
    for (const pf::PixelBox& b : boxes) a += b.area();
    return static_cast<double>(a) / (static_cast<double>(width_) * height_);
  }();
  whole_ = false;
  keep(list, std::move(drawn));
}

int WebCanvas::check_whole(const std::vector<pf::DrawCommand>& list, uint64_t game_frame) {
  // Colours a little apart are rounding; a text of another size or a box
  // left from an older frame differs by far more.
  constexpr int kTolerance = 24;
  paint(2, false, list, std::vector<pf::Drawn>(list.size()), {}, -1, nullptr);
  return pfw_check_compare(static_cast<double>(game_frame), kTolerance);
}

void WebCanvas::keep(const std::vector<pf::DrawCommand>& list, std::vector<pf::Drawn> drawn) {
  // The boxes point at the commands: kept together.
  last_ = list;
  for (std::size_t i = 0; i < drawn.size(); ++i) drawn[i].command = &last_[i];
  last_drawn_ = std::move(drawn);
}
