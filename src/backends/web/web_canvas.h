// Drawing in the browser: the engine's draw list painted on a Canvas 2D
// context, the SVG sprites rasterised by the browser, text in the bundled
// Manrope web font (measured by the same browser, so wrapping matches).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"
#include "platform/draw_list_diff.h"
#include "platform/services.h"

// Measures with the canvas's own text metrics. Widths scale with the font
// size, so each text is measured once at a reference size.
class WebTextMeasure : public pf::TextMeasure {
 public:
  float text_width(std::string_view utf8, float font_px) const override;
  // Forgets what was measured (the web font arrived after all, say).
  void clear() { widths_.clear(); }

 private:
  mutable std::unordered_map<std::string, float> widths_;
};

class WebCanvas {
 public:
  // Takes the page's <canvas id="canvas">, whose backing store has at most
  // `max_pixel_ratio` pixels per CSS pixel; texts are as wide as `measure` says.
  WebCanvas(float max_pixel_ratio, const pf::TextMeasure& measure);
  // Sizes the canvas to the window: the whole viewport clear of the notch and
  // the home indicator on a phone held upright, the middle of a wide screen
  // with bars at the sides; its pixels follow devicePixelRatio up to the cap.
  // Returns true when the size changed.
  bool fit();
  int width() const { return width_; }
  int height() const { return height_; }
  // Canvas pixels per CSS pixel (the device pixel ratio, after rounding).
  float pixel_ratio() const { return ratio_; }

  // Draws the frame: only inside the boxes where it differs from the last
  // one (all of it after a resize or a sprite's arrival), clipped there.
  void draw(const std::vector<pf::DrawCommand>& list);
  // True once after a sprite finished loading (or failed to), since the
  // last picture was drawn without it; and while sprites the last picture
  // drew scaled wait to be drawn at their size.
  bool take_changed();
  // How many sprites of the list are still on their way (neither decoded
  // nor known to be missing). A picture is painted only when none are.
  int sprites_loading(const std::vector<pf::DrawCommand>& list);
  // Starts loading every sprite the page ships (after the first frame).
  void prefetch_sprites();
  // Draws `list` whole on a canvas of its own and compares it with what the
  // page shows, for the drawing check (`?check-drawing=1`); returns how many
  // pixels differ, and keeps the figures for the page's scripts.
  int check_whole(const std::vector<pf::DrawCommand>& list, uint64_t game_frame);
  // The share of the canvas the last draw drew again.
  double drawn_share() const { return drawn_share_; }

 private:
  int sprite_id(const std::string& name);
  void keep(const std::vector<pf::DrawCommand>& list, std::vector<pf::Drawn> drawn);
  // Draws the commands that reach into `boxes` (all when empty): those the
  // still layer holds (`layer` 1), the others (0), or every one (-1); the
  // boxes of sprites drawn scaled go into `scaled`.
  void draw_each(const std::vector<pf::DrawCommand>& list, const std::vector<pf::Drawn>& drawn,
                 const std::vector<pf::PixelBox>& boxes, int layer, std::vector<pf::PixelBox>* scaled);
  // Paints a frame `onto` the page (0), the still layer (1) or the checking
  // canvas (2): box by box, each from black or from the still layer, with
  // the commands `draw_each` picks for it; the whole canvas when `boxes`
  // is empty.
  void paint(int onto, bool from_layer, const std::vector<pf::DrawCommand>& list,
             const std::vector<pf::Drawn>& drawn, const std::vector<pf::PixelBox>& boxes, int layer,
             std::vector<pf::PixelBox>* scaled);
  std::unordered_map<std::string, int> sprite_ids_;
  std::vector<bool> settled_;  // by sprite id: decoded or missing, for good
  int width_ = 0, height_ = 0;
  float ratio_ = 1;
  const pf::TextMeasure& measure_;
  bool whole_ = true;
  std::vector<pf::DrawCommand> last_;
  std::vector<pf::Drawn> last_drawn_;
  pf::StillLayer still_;
  // Where the last frame drew sprites scaled, in the still layer and on the
  // page: drawn again next frame.
  std::vector<pf::PixelBox> scaled_layer_, scaled_page_;
  double drawn_share_ = 1;
};
