/*
 * Makes the pictures the software path draws. Surfaces come in through conversion to premultiplied
 * pixels, and tinted, stretched and turned copies are composited from existing pictures with
 * pixman. The pixels of a new picture start in a zeroed buffer, are filled while its maker still
 * holds it, and must not change once it is handed out as const, since the opaque flag and the
 * coverage boxes describe them as they were. Failures come back as null pointers, which callers
 * have to check.
 */
#include "backends/sdl/picture.h"

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace sdl {

namespace {

// Atomic because the picture cache's writer thread makes pictures too. Counting starts at 1, so 0
// can stand for no picture.
std::atomic<uint64_t> next_id{1};
constexpr double kPi = 3.14159265358979323846;

pixman_color_t colour16(float r, float g, float b, float a) {
  // Clamped before scaling so that the cast to 16 bits cannot wrap; 0.5 becomes 32768.
  auto c = [](float v) { return static_cast<uint16_t>(std::lround(pf::clampf(v, 0, 1) * 65535)); };
  return {c(r), c(g), c(b), c(a)};
}

// Draws `from` into a new picture of `w` x `h` through a transform that maps
// the new picture's points to `from`'s.
PicturePtr resampled(const Picture& from, int w, int h, const pixman_f_transform& to_source) {
  std::shared_ptr<Picture> out = blank_picture(w, h);
  if (!out) return nullptr;
  pixman_transform t;
  // pixman samples with 16.16 fixed-point numbers, so a transform whose entries do not fit is
  // refused here.
  if (!pixman_transform_from_pixman_f_transform(&t, &to_source)) return nullptr;
  // A picture of its own, so that the source keeps drawing untransformed.
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, from.width(), from.height(),
                                                 const_cast<uint32_t*>(from.pixels()), from.stride());
  if (!src) return nullptr;
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // Samples outside the source count as transparent, which smooths the edges. The result therefore
  // keeps its opaque flag false even when the source is opaque.
  pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, out->image(), 0, 0, 0, 0, 0, 0, w, h);
  pixman_image_unref(src);
  return out;
}

// The part of a picture that is not transparent, knowing where it was cut.
PicturePtr without_border(const Picture& p) {
  // The box starts inside out, so the first visible pixel sets all four sides. If none is found,
  // x1 stays -1.
  int x0 = p.width(), y0 = p.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < p.height(); ++y) {
    const uint32_t* row = p.pixels() + static_cast<std::ptrdiff_t>(y) * (p.stride() / 4);
    for (int x = 0; x < p.width(); ++x)
      if (row[x] >> 24)
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  if (x1 < 0) x0 = y0 = 0, x1 = y1 = 0;  // all transparent: one pixel stays
  // Both ends are inclusive: columns 3 to 7 make a width of 5.
  std::shared_ptr<Picture> cut = blank_picture(x1 - x0 + 1, y1 - y0 + 1);
  if (!cut) return nullptr;
  pixman_image_composite32(PIXMAN_OP_SRC, p.image(), nullptr, cut->image(), x0, y0, 0, 0, 0, 0, cut->width(),
                           cut->height());
  // Lets a caller still find the centre: in a whole 20 wide cut at x 3, the middle (10) lies at 7
  // in the cut picture.
  cut->set_cut(x0, y0, p.width(), p.height());
  return cut;
}

}  // namespace

// pixman wraps the pixels without copying them, so they must outlive the image. Owned pixels must
// come from malloc or calloc, as the destructor frees them.
Picture::Picture(uint32_t* pixels, int w, int h, int stride_bytes, bool owned, std::function<void()> release)
    : pixels_(pixels),
      w_(w),
      h_(h),
      stride_(stride_bytes),
      owned_(owned),
      release_(std::move(release)),
      image_(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels, stride_bytes)),
      id_(next_id.fetch_add(1)) {}

Picture::~Picture() {
  if (image_) pixman_image_unref(image_);
  if (owned_) std::free(pixels_);
}

bool Picture::all_opaque() const {
  for (int y = 0; y < h_; ++y) {
    const uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * (stride_ / 4);
    for (int x = 0; x < w_; ++x)
      if ((row[x] >> 24) != 255) return false;
  }
  return true;
}

// The first call fills the cache, so it must come after the opaque flag is set and must not
// overlap another call on the same picture.
const std::vector<pf::PixelBox>& Picture::coverage() const {
  if (covered_) return coverage_;
  covered_ = true;
  if (opaque_) {
    coverage_.push_back({0, 0, w_, h_});
    return coverage_;
  }
  // Rounded up so that a partial tile counts: 40 pixels make 3 columns, the last 8 wide.
  const int columns = (w_ + kCoverTile - 1) / kCoverTile;
  std::vector<char> used(static_cast<std::size_t>(columns));
  for (int top = 0; top < h_; top += kCoverTile) {
    const int bottom = std::min(h_, top + kCoverTile);
    std::fill(used.begin(), used.end(), 0);
    for (int y = top; y < bottom; ++y) {
      const uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * (stride_ / 4);
      for (int c = 0; c < columns; ++c) {
        if (used[static_cast<std::size_t>(c)]) continue;
        const int x1 = std::min(w_, (c + 1) * kCoverTile);
        for (int x = c * kCoverTile; x < x1; ++x)
          // The whole pixel, not only its alpha: blending adds the colour.
          if (row[x] != 0) {
            used[static_cast<std::size_t>(c)] = 1;
            break;
          }
      }
    }
    // Joins neighbouring used tiles into one box with exclusive ends: in a width of 40, used tiles
    // 1, 1, 0 give x from 0 to 32.
    for (int c = 0; c < columns;) {
      if (!used[static_cast<std::size_t>(c)]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < columns && used[static_cast<std::size_t>(end)]) ++end;
      coverage_.push_back({c * kCoverTile, top, std::min(w_, end * kCoverTile), bottom});
      c = end;
    }
  }
  return coverage_;
}

std::shared_ptr<Picture> blank_picture(int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  auto* px =
      static_cast<uint32_t*>(std::calloc(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 4));
  if (!px) return nullptr;
  auto p = std::make_shared<Picture>(px, w, h, w * 4, true);
  // If pixman could not make its image, dropping the pointer frees the pixels as well.
  return p->image() ? p : nullptr;
}

PicturePtr picture_from(SDL_Surface* surface) {
  if (!surface) return nullptr;
  std::shared_ptr<Picture> p = blank_picture(surface->w, surface->h);
  if (p && SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                             SDL_PIXELFORMAT_ARGB8888, const_cast<uint32_t*>(p->pixels()), p->stride()) != 0)
    p.reset();
  // Freed on the failure path too, so the caller must not touch the surface afterwards.
  SDL_FreeSurface(surface);
  if (!p) return p;
  bool opaque = true;
  auto* px = const_cast<uint32_t*>(p->pixels());
  for (std::size_t i = 0, n = static_cast<std::size_t>(p->width()) * static_cast<std::size_t>(p->height());
       i < n; ++i) {
    uint32_t c = px[i], a = c >> 24;
    if (a == 255) continue;
    opaque = false;
    // Rounds to the nearest level: 200 at alpha 128 gives 25727 / 255 = 100. At alpha 0 the whole
    // pixel becomes 0, which coverage() relies on to skip it.
    auto times = [a](uint32_t v) { return (v * a + 127) / 255; };
    px[i] = (a << 24) | (times((c >> 16) & 255) << 16) | (times((c >> 8) & 255) << 8) | times(c & 255);
  }
  p->set_opaque(opaque);
  return p;
}

PicturePtr tinted(const Picture& p, pf::Color tint) {
  std::shared_ptr<Picture> out = blank_picture(p.width(), p.height());
  if (!out) return nullptr;
  // Each colour channel times the tint's: a mask with a value per channel.
  pixman_color_t c = colour16(tint.r, tint.g, tint.b, 1);
  pixman_image_t* mask = pixman_image_create_solid_fill(&c);
  pixman_image_set_component_alpha(mask, 1);
  pixman_image_composite32(PIXMAN_OP_SRC, p.image(), mask, out->image(), 0, 0, 0, 0, 0, 0, p.width(),
                           p.height());
  pixman_image_unref(mask);
  // The mask's alpha is 1, so opacity is unchanged and both the flag and the cut carry over.
  out->set_opaque(p.opaque());
  out->set_cut(p.origin_x(), p.origin_y(), p.whole_width(), p.whole_height());
  return out;
}

PicturePtr scaled(const Picture& p, int w, int h) {
  pixman_f_transform t;
  // The transform runs from new to old, hence old size over new: 100 pixels shrunk to 50 gives a
  // factor of 2.
  pixman_f_transform_init_scale(&t, static_cast<double>(p.width()) / w, static_cast<double>(p.height()) / h);
  return resampled(p, w, h, t);
}

PicturePtr turned(const Picture& p, float degrees) {
  double rad = degrees * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
  double w = p.width(), h = p.height();
  // As wide and tall as the turned box, a pixel more on each side for the
  // smoothed edge, and of the same evenness as the upright picture, so that
  // its centre falls on the same point of the pixel grid.
  auto side = [](double extent, int upright) {
    // A 100 x 40 picture at 45 degrees spans 98.99, so 99 + 2 = 101, then 102 to be even like 100.
    int s = static_cast<int>(std::ceil(extent)) + 2;
    return s % 2 == upright % 2 ? s : s + 1;
  };
  int tw = side(w * std::fabs(cs) + h * std::fabs(sn), p.width());
  int th = side(w * std::fabs(sn) + h * std::fabs(cs), p.height());
  // From the turned picture back into the upright one: about both centres,
  // the other way round (on a screen whose y runs down).
  pixman_f_transform t;
  pixman_f_transform_init_translate(&t, -tw / 2.0, -th / 2.0);
  pixman_f_transform turn;
  pixman_f_transform_init_identity(&turn);
  // At 90 degrees the point just above the centre, (0, -1), reads from (1, 0): what was on the
  // right is now on top.
  turn.m[0][0] = cs, turn.m[0][1] = -sn, turn.m[1][0] = sn, turn.m[1][1] = cs;
  // The left factor applies last, so each multiply adds a step after those already in t: centre to
  // origin, turn, then out to the upright centre.
  pixman_f_transform_multiply(&t, &turn, &t);
  pixman_f_transform back;
  pixman_f_transform_init_translate(&back, w / 2, h / 2);
  pixman_f_transform_multiply(&t, &back, &t);
  PicturePtr whole = resampled(p, tw, th, t);
  return whole ? without_border(*whole) : nullptr;
}

// Both libraries name packed channels from the highest bits down, so the pairs match on either
// byte order. SDL's 888 formats fill 32 bits with an unused top byte, hence x8.
uint32_t pixman_format_of(uint32_t sdl_format) {
  switch (sdl_format) {
    case SDL_PIXELFORMAT_RGB888:
      return PIXMAN_x8r8g8b8;
    case SDL_PIXELFORMAT_ARGB8888:
      return PIXMAN_a8r8g8b8;
    case SDL_PIXELFORMAT_BGR888:
      return PIXMAN_x8b8g8r8;
    case SDL_PIXELFORMAT_ABGR8888:
      return PIXMAN_a8b8g8r8;
    case SDL_PIXELFORMAT_RGB565:
      return PIXMAN_r5g6b5;
    default:
      return 0;
  }
}

}  // namespace sdl
