#include "backends/sdl/sprite_raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace sdl {

namespace {

constexpr int kLargestTexture = 4096;
// Pictures of more pixels than this are rasterised in bands on all cores.
constexpr long long kBandedPixels = 256 * 1024;

int cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

bool read_file(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string save_frame_png(SDL_Surface* frame, const std::string& file) {
  if (!frame) return std::string("cannot read the frame: ") + SDL_GetError();
  int rc = IMG_SavePNG(frame, file.c_str());
  SDL_FreeSurface(frame);
  if (rc != 0) return "cannot write " + file + ": " + IMG_GetError();
  return {};
}

void svg_size(const std::string& text, float& w, float& h) {
  w = h = 0;
  std::size_t root = text.find("<svg");
  if (root == std::string::npos) return;
  std::size_t end = text.find('>', root);
  std::string tag = text.substr(root, end == std::string::npos ? std::string::npos : end - root);
  auto attribute = [&](const char* name) {
    std::size_t at = tag.find(std::string(" ") + name + "=\"");
    if (at == std::string::npos) return 0.0f;
    const char* v = tag.c_str() + at + std::strlen(name) + 3;
    char* after = nullptr;
    float f = std::strtof(v, &after);
    // Only plain pixel sizes: "100%" or "3cm" leave it to the rasteriser.
    return after && *after == '"' && f > 0 ? f : 0.0f;
  };
  w = attribute("width");
  h = attribute("height");
  if (w <= 0 || h <= 0) w = h = 0;
}

namespace {

SDL_Surface* rasterise_svg(const std::string& bytes, int width, int height) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  // Unlike IMG_Load_RW, the sized SVG loader never closes its source.
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return surface;
}

// The SVG with its root element showing only rows `y` to `y + h` of it.
std::string band_of(const std::string& text, int w, double y, int h) {
  std::size_t root = text.find("<svg");
  std::size_t end = text.find('>', root);
  std::string tag = text.substr(root, end - root);
  for (const char* name : {" width=\"", " height=\"", " viewBox=\""}) {
    std::size_t at = tag.find(name);
    if (at == std::string::npos) continue;
    std::size_t close = tag.find('"', at + std::strlen(name));
    tag.erase(at, close + 1 - at);
  }
  std::string W = std::to_string(w), H = std::to_string(h);
  tag +=
      " width=\"" + W + "\" height=\"" + H + "\" viewBox=\"0 " + std::to_string(y) + ' ' + W + ' ' + H + '"';
  return text.substr(0, root) + tag + text.substr(end);
}

// A picture the size of the screen takes the rasteriser a tenth of a second
// on one core; cut into bands of whole pixel rows, each rasterised at the
// very same scale on a core of its own, it takes a fraction of that. The
// bands only fall on whole rows when the picture's height in its own units
// and in pixels share the number of bands as a factor, so that the scale,
// and with it every pixel, is the one rasterising it whole would give.
SDL_Surface* rasterise_large(const std::string& bytes, float svg_w, float svg_h, int bw, int bh) {
  const int sw = static_cast<int>(svg_w), sh = static_cast<int>(svg_h);
  const long long rows = bh > 0 ? bh : static_cast<long long>(sh) * bw / std::max(1, sw);
  std::string::size_type vb = bytes.find("viewBox=\"");
  const bool plain =
      static_cast<float>(sw) == svg_w && static_cast<float>(sh) == svg_h &&
      (vb == std::string::npos ||
       bytes.compare(vb, 9 + 4 + std::to_string(sw).size() + 1 + std::to_string(sh).size() + 1,
                     "viewBox=\"0 0 " + std::to_string(sw) + ' ' + std::to_string(sh) + '"') == 0);
  int bands = 0;
  if (plain && rows * (bw > 0 ? bw : sw) >= kBandedPixels) {
    for (int n = std::min(cores(), 16); n >= 2 && !bands; --n) {
      if (sh % n != 0 || rows / n < 32) continue;
      // By height: the pixel rows split as the picture's units do. By width:
      // a band's units must come to whole pixel rows.
      bool whole = bh > 0 ? bh % n == 0 : (static_cast<long long>(sh / n) * bw) % sw == 0;
      if (whole) bands = n;
    }
  }
  if (bands == 0) return rasterise_svg(bytes, bw, bh);
  // As tall as the rasteriser makes the whole picture, rounding included.
  const float scale = bh > 0 ? static_cast<float>(bh) / svg_h : static_cast<float>(bw) / svg_w;
  const int height = static_cast<int>(std::ceil(svg_h * scale));
  const int band_rows = static_cast<int>(rows / bands);
  // One band more, whose end is the whole picture's end, for the rows the
  // rasteriser adds there (what the outlines draw past the edge, a row a
  // rounding adds).
  const int last_start = height - band_rows;
  std::vector<SDL_Surface*> parts(static_cast<std::size_t>(bands) + 1, nullptr);
  const int units = sh / bands;
  auto draw_band = [&](int i) {
    double top = i < bands ? static_cast<double>(i) * units : static_cast<double>(last_start) / scale;
    parts[static_cast<std::size_t>(i)] =
        rasterise_svg(band_of(bytes, sw, top, units), bw, bh > 0 ? bh / bands : 0);
  };
  std::vector<std::thread> threads;
  for (int i = 1; i <= bands; ++i) threads.emplace_back(draw_band, i);
  draw_band(0);
  for (std::thread& t : threads) t.join();
  bool ok = last_start >= 0;
  for (SDL_Surface* p : parts) ok = ok && p && p->w == parts[0]->w && p->h >= band_rows;
  SDL_Surface* whole = nullptr;
  if (ok) whole = SDL_CreateRGBSurfaceWithFormat(0, parts[0]->w, height, 32, parts[0]->format->format);
  if (whole) {
    auto* dst = static_cast<Uint8*>(whole->pixels);
    auto row = [&](int to, const SDL_Surface* from, int r) {
      std::memcpy(dst + static_cast<std::ptrdiff_t>(to) * whole->pitch,
                  static_cast<const Uint8*>(from->pixels) + static_cast<std::ptrdiff_t>(r) * from->pitch,
                  static_cast<std::size_t>(from->w) * 4);
    };
    for (int y = 0; y < height; ++y) {
      int i = y / band_rows;
      if (i < bands)
        row(y, parts[static_cast<std::size_t>(i)], y - i * band_rows);
      else
        row(y, parts.back(), y - last_start);
    }
  }
  for (SDL_Surface* p : parts)
    if (p) SDL_FreeSurface(p);
  return whole ? whole : rasterise_svg(bytes, bw, bh);
}

}  // namespace

// Both sides at least as sharp as drawn. When the SVG
// says its size, the taller case is known beforehand and rasterised once;
// a height within a pixel of the box is left to the rasteriser to say.
SDL_Surface* rasterise_bucket(const std::string& bytes, float svg_w, float svg_h, int bw, int bh) {
  if (svg_w > 0 && svg_h > 0) {
    float by_width = svg_h * static_cast<float>(bw) / svg_w;
    if (by_width < static_cast<float>(bh) - 2 && by_width < static_cast<float>(kLargestTexture) - 2)
      return rasterise_large(bytes, svg_w, svg_h, 0, bh);
    if (by_width > static_cast<float>(bh) + 2) return rasterise_large(bytes, svg_w, svg_h, bw, 0);
  }
  SDL_Surface* s = rasterise_svg(bytes, bw, 0);
  if (s && s->h < bh && s->h < kLargestTexture) {
    SDL_FreeSurface(s);
    s = rasterise_svg(bytes, 0, bh);
  }
  return s;
}

namespace {

// The numbers of the root element's view box, or the SVG's own size.
void view_box(const std::string& tag, float svg_w, float svg_h, double v[4]) {
  v[0] = v[1] = 0, v[2] = svg_w, v[3] = svg_h;
  std::size_t at = tag.find(" viewBox=\"");
  if (at == std::string::npos) return;
  const char* p = tag.c_str() + at + 10;
  double got[4];
  for (double& g : got) {
    char* after = nullptr;
    g = std::strtod(p, &after);
    if (after == p) return;
    p = after;
    while (*p == ' ' || *p == ',') ++p;
  }
  if (got[2] > 0 && got[3] > 0) std::copy(got, got + 4, v);
}

// The SVG drawn into `w` x `rows` pixels showing pixel rows `top` to
// `top + rows` of the whole picture stretched to `w` x `h`.
std::string stretched_rows(const std::string& text, const std::string& tag, std::size_t root, std::size_t end,
                           const double v[4], int w, int h, int top, int rows) {
  std::string t = tag;
  for (const char* name : {" width=\"", " height=\"", " viewBox=\"", " preserveAspectRatio=\""}) {
    std::size_t at = t.find(name);
    if (at == std::string::npos) continue;
    std::size_t close = t.find('"', at + std::strlen(name));
    t.erase(at, close + 1 - at);
  }
  char box[160];
  std::snprintf(box, sizeof box, " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\"", w, rows, v[0],
                v[1] + v[3] * top / h, v[2], v[3] * rows / h);
  t += box;
  t += " preserveAspectRatio=\"none\"";
  return text.substr(0, root) + t + text.substr(end);
}

}  // namespace

SDL_Surface* rasterise_exact(const std::string& bytes, float svg_w, float svg_h, int w, int h,
                             int most_bands) {
  if (svg_w <= 0 || svg_h <= 0 || w <= 0 || h <= 0) return nullptr;
  std::size_t root = bytes.find("<svg");
  std::size_t end = root == std::string::npos ? root : bytes.find('>', root);
  if (end == std::string::npos) return nullptr;
  std::string tag = bytes.substr(root, end - root);
  if (!tag.empty() && tag.back() == '/') return nullptr;  // an empty picture
  double v[4];
  view_box(tag, svg_w, svg_h, v);
  // Each band is drawn at the very scale of the whole picture, shifted by a
  // whole number of rows, so it has the pixels the whole would have there.
  int bands = 1;
  if (static_cast<long long>(w) * h >= kBandedPixels)
    bands = std::max(1, std::min({cores(), most_bands, h / 32}));
  std::vector<SDL_Surface*> parts(static_cast<std::size_t>(bands), nullptr);
  auto draw_band = [&](int i) {
    int top = h * i / bands, rows = h * (i + 1) / bands - top;
    std::string svg = stretched_rows(bytes, tag, root, end, v, w, h, top, rows);
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return;
    parts[static_cast<std::size_t>(i)] = IMG_LoadSizedSVG_RW(rw, w, rows);
    SDL_RWclose(rw);
  };
  std::vector<std::thread> threads;
  for (int i = 1; i < bands; ++i) threads.emplace_back(draw_band, i);
  draw_band(0);
  for (std::thread& t : threads) t.join();
  bool ok = true;
  for (int i = 0; i < bands; ++i) {
    SDL_Surface* p = parts[static_cast<std::size_t>(i)];
    ok = ok && p && p->w >= w && p->h >= h * (i + 1) / bands - h * i / bands;
  }
  SDL_Surface* whole = nullptr;
  if (ok && bands == 1 && parts[0]->w == w && parts[0]->h == h) {
    whole = parts[0];
    parts[0] = nullptr;
  } else if (ok) {
    whole = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, parts[0]->format->format);
    for (int i = 0; whole && i < bands; ++i) {
      const SDL_Surface* p = parts[static_cast<std::size_t>(i)];
      int top = h * i / bands, rows = h * (i + 1) / bands - top;
      for (int r = 0; r < rows; ++r)
        std::memcpy(static_cast<Uint8*>(whole->pixels) + static_cast<std::ptrdiff_t>(top + r) * whole->pitch,
                    static_cast<const Uint8*>(p->pixels) + static_cast<std::ptrdiff_t>(r) * p->pitch,
                    static_cast<std::size_t>(w) * 4);
    }
  }
  for (SDL_Surface* p : parts)
    if (p) SDL_FreeSurface(p);
  return whole;
}

}  // namespace sdl
