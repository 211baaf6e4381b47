#include "backends/web/web_canvas.h"

#include <emscripten.h>

namespace {

// clang-format off
// The canvas, its context and the sprite cache live on the module object, so
// nothing of the game is reachable from the page's global scope.
EM_JS(void, pfw_canvas_init, (float max_ratio), {
  const canvas = document.getElementById("canvas");
  const ctx = canvas.getContext("2d", {alpha : false});
  const measure = document.createElement("canvas").getContext("2d");
  const known = new Set(Module["pawfuseAssets"].sprites);
  Module.pfw = {canvas, ctx, measure, known, sprites: [], byName: new Map(), font: "", cssW: 0, cssH: 0,
                dpr: 0, left: -1, top: -1, maxRatio: max_ratio, changed: false,
                safe: document.getElementById("safe")};
  // A font face that arrives later (one no text needed at the start) repaints.
  document.fonts.addEventListener("loadingdone", () => { Module.pfw.changed = true; });
});

// The canvas fills the part of the screen clear of the notch and the home
// indicator on an upright phone; a wider window (a tablet on its side, a
// desktop) shows the game at 3:4 between bars. Its backing store follows
// devicePixelRatio up to the cap.
EM_JS(int, pfw_canvas_fit, (), {
  const W = Module.pfw;
  const safe = W.safe ? W.safe.getBoundingClientRect() : null;
  const vw = Math.max(1, safe && safe.width ? safe.width : window.innerWidth);
  const vh = Math.max(1, safe && safe.height ? safe.height : window.innerHeight);
  const dpr = Math.min(window.devicePixelRatio || 1, W.maxRatio);
  const cssW = Math.min(Math.round(vw), Math.round(vh * 0.75)), cssH = Math.round(vh);
  const left = Math.round((safe ? safe.left : 0) + (vw - cssW) / 2), top = Math.round(safe ? safe.top : 0);
  if (left != W.left || top != W.top) {
    W.left = left;
    W.top = top;
    W.canvas.style.left = left + "px";
    W.canvas.style.top = top + "px";
  }
  if (cssW == W.cssW && cssH == W.cssH && dpr == W.dpr) return 0;
  W.cssW = cssW;
  W.cssH = cssH;
  W.dpr = dpr;
  const c = W.canvas;
  c.style.width = cssW + "px";
  c.style.height = cssH + "px";
  c.width = Math.round(cssW * dpr);
  c.height = Math.round(cssH * dpr);
  W.font = "";
  return 1;
});

EM_JS(int, pfw_canvas_width, (), { return Module.pfw.canvas.width; });
EM_JS(int, pfw_canvas_height, (), { return Module.pfw.canvas.height; });
EM_JS(float, pfw_canvas_ratio, (), { return Module.pfw.canvas.width / Math.max(1, Module.pfw.cssW); });

// Sprites register by name (once) and start loading their SVG if the page
// ships it. A sprite counts as ready once the browser has decoded it, so the
// frame that first shows it never paints it half there.
EM_JS(void, pfw_sprites_init, (), {
  const W = Module.pfw;
  W.register = (n) => {
    if (W.byName.has(n)) return W.byName.get(n);
    const s = {name : n, img : null, ready : false, missing : !W.known.has(n), raster : null, tints : new Map()};
    if (!s.missing) {
      const img = new Image();
      s.loaded = new Promise((resolve) => {
        img.onload = () => {
          const done = () => {
            s.ready = true;
            W.changed = true;
            resolve();
          };
          img.decode().then(done, done);
        };
        img.onerror = () => {
          s.missing = true;
          W.changed = true;
          console.warn("[pawfuse] sprite " + n + " could not be loaded");
          resolve();
        };
      });
      img.src = "assets/sprites/" + n + ".svg";
      s.img = img;
    } else {
      s.loaded = Promise.resolve();
      console.warn("[pawfuse] missing sprite " + n);
    }
    W.sprites.push(s);
    W.byName.set(n, W.sprites.length - 1);
    return W.sprites.length - 1;
  };
});

EM_JS(int, pfw_sprite_register, (const char* name), { return Module.pfw.register(UTF8ToString(name)); });

// 1 once the sprite can be drawn (or is known to be missing), else 0.
EM_JS(int, pfw_sprite_settled, (int id), {
  const s = Module.pfw.sprites[id];
  return s.ready || s.missing ? 1 : 0;
});

// Starts loading every sprite the page ships, for the scenes to come; the
// promise Module.pfw.allSprites settles when all have arrived.
EM_JS(void, pfw_sprites_prefetch, (), {
  const W = Module.pfw;
  for (const n of W.known) W.register(n);
  W.allSprites = Promise.all(W.sprites.map((s) => s.loaded));
});

// 1 when something arrived since the last call that the last picture lacks.
EM_JS(int, pfw_canvas_take_changed, (), {
  const changed = Module.pfw.changed;
  Module.pfw.changed = false;
  return changed ? 1 : 0;
});

EM_JS(void, pfw_begin_frame, (), {
  const W = Module.pfw, ctx = W.ctx;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.fillStyle = "#000";
  ctx.fillRect(0, 0, W.canvas.width, W.canvas.height);
  ctx.imageSmoothingEnabled = true;
});

EM_JS(void, pfw_draw_rect,
      (float cx, float cy, float w, float h, float rot, float r, float g, float b, float a), {
        const ctx = Module.pfw.ctx;
        ctx.globalAlpha = a;
        ctx.fillStyle =
            "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
        if (rot) {
          ctx.save();
          ctx.translate(cx, cy);
          ctx.rotate(-rot * Math.PI / 180);
          ctx.fillRect(-w / 2, -h / 2, w, h);
          ctx.restore();
        } else {
          ctx.fillRect(cx - w / 2, cy - h / 2, w, h);
        }
      });

// Draws a sprite: 1 when drawn, 0 while it loads, -1 when the page lacks it.
// The SVG is rasterised by the browser once and kept, so a frame only copies
// pixels; a tint multiplies the colours, as a vertex colour does, and is
// cached per colour.
EM_JS(int, pfw_draw_sprite,
      (int id, float cx, float cy, float w, float h, float rot, float r, float g, float b, float a), {
        const W = Module.pfw, ctx = W.ctx, s = W.sprites[id];
        if (s.missing) return -1;
        if (!s.ready) return 0;
        const iw = s.img.naturalWidth || 256, ih = s.img.naturalHeight || 256;
        const need = Math.max(Math.abs(w), Math.abs(h), 1);
        if (!s.raster || (s.rasterSize < need && s.rasterSize < 4096)) {
          // Rasterised a little larger than the largest size drawn so far, and
          // again only when drawn larger: a frame then copies pixels at about
          // their own size, the cheapest draw there is.
          const size = Math.min(4096, Math.ceil(need * 1.05 / 16) * 16);
          const scale = size / Math.max(iw, ih);
          const c = document.createElement("canvas");
          c.width = Math.max(1, Math.round(iw * scale));
          c.height = Math.max(1, Math.round(ih * scale));
          c.getContext("2d").drawImage(s.img, 0, 0, c.width, c.height);
          s.raster = c;
          s.rasterSize = size;
          s.tints.clear();
        }
        let src = s.raster;
        const white = r >= 0.999 && g >= 0.999 && b >= 0.999;
        if (!white) {
          const key = Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255);
          src = s.tints.get(key);
          if (!src) {
            if (s.tints.size >= 16) s.tints.clear();
            src = document.createElement("canvas");
            src.width = s.raster.width;
            src.height = s.raster.height;
            const t = src.getContext("2d");
            t.drawImage(s.raster, 0, 0);
            t.globalCompositeOperation = "multiply";
            t.fillStyle = "rgb(" + key + ")";
            t.fillRect(0, 0, src.width, src.height);
            t.globalCompositeOperation = "destination-in";
            t.drawImage(s.raster, 0, 0);
            s.tints.set(key, src);
          }
        }
        ctx.globalAlpha = a;
        if (rot) {
          ctx.save();
          ctx.translate(cx, cy);
          ctx.rotate(-rot * Math.PI / 180);
          ctx.drawImage(src, -w / 2, -h / 2, w, h);
          ctx.restore();
        } else {
          ctx.drawImage(src, cx - w / 2, cy - h / 2, w, h);
        }
        return 1;
      });

EM_JS(void, pfw_draw_text,
      (const char* text, float cx, float cy, float w, float font_px, int halign, int bold, float rot, float r,
       float g, float b, float a),
      {
        const W = Module.pfw, ctx = W.ctx;
        const font = (bold ? "700 " : "400 ") + font_px.toFixed(2) + "px Manrope, sans-serif";
        if (W.font != font) {
          ctx.font = font;
          W.font = font;
        }
        ctx.globalAlpha = a;
        ctx.fillStyle =
            "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
        ctx.textBaseline = "middle";
        ctx.textAlign = halign == 0 ? "left" : halign == 2 ? "right" : "center";
        const x = halign == 0 ? -w / 2 : halign == 2 ? w / 2 : 0;
        const t = UTF8ToString(text);
        if (rot) {
          ctx.save();
          ctx.translate(cx, cy);
          ctx.rotate(-rot * Math.PI / 180);
          ctx.fillText(t, x, 0);
          ctx.restore();
        } else {
          ctx.fillText(t, cx + x, cy);
        }
      });

EM_JS(float, pfw_measure_text, (const char* text, int length), {
  const m = Module.pfw.measure;
  m.font = "700 100px Manrope, sans-serif";
  return m.measureText(UTF8ToString(text, length)).width;
});

// clang-format on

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

WebCanvas::WebCanvas(float max_pixel_ratio) {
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

bool WebCanvas::take_changed() { return pfw_canvas_take_changed() != 0; }

bool WebCanvas::fit() {
  bool changed = pfw_canvas_fit() != 0;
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

void WebCanvas::draw(const std::vector<pf::DrawCommand>& list) {
  pfw_begin_frame();
  for (const pf::DrawCommand& d : list) {
    const pf::Color& c = d.color;
    switch (d.kind) {
      case pf::DrawCommand::Rect:
        pfw_draw_rect(d.center.x, d.center.y, d.size.x, d.size.y, d.rotation, c.r, c.g, c.b, c.a);
        break;
      case pf::DrawCommand::Sprite:
        // A sprite the game names but the page does not ship shows as its
        // rectangle, so a missing file is seen rather than silently absent.
        if (pfw_draw_sprite(sprite_id(d.sprite), d.center.x, d.center.y, d.size.x, d.size.y, d.rotation, c.r,
                            c.g, c.b, c.a) < 0)
          pfw_draw_rect(d.center.x, d.center.y, d.size.x, d.size.y, d.rotation, c.r, c.g, c.b, c.a);
        break;
      case pf::DrawCommand::TextRun:
        pfw_draw_text(d.text.c_str(), d.center.x, d.center.y, d.size.x, d.font_px, static_cast<int>(d.halign),
                      d.bold ? 1 : 0, d.rotation, c.r, c.g, c.b, c.a);
        break;
    }
  }
}
