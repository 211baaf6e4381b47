// Pictures for the software path: premultiplied 32-bit ARGB pixels that
// pixman composites from, made once at the size (and turn) they are drawn
// at, so that drawing one is a plain copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/draw_list_diff.h"
#include "platform/math.h"

struct SDL_Surface;
union pixman_image;
typedef union pixman_image pixman_image_t;  // NOLINT(modernize-use-using): pixman's own spelling

namespace sdl {

class Picture {
 public:
  // Takes premultiplied ARGB pixels; `release`, when given, lets the pages of
  // pixels that are not the picture's own (a mapped file) go back to the
  // system until they are read again.
  Picture(uint32_t* pixels, int w, int h, int stride_bytes, bool owned, std::function<void()> release = {});
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  pixman_image_t* image() const { return image_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Different for every picture ever made: equal ids are equal pixels.
  uint64_t id() const { return id_; }
  // The memory the picture holds of its own.
  std::size_t bytes() const {
    return owned_ ? static_cast<std::size_t>(h_) * static_cast<std::size_t>(stride_) : 0;
  }
  bool borrowed() const { return static_cast<bool>(release_); }
  // Drawn from since its pages last went.
  void mark_read() const { read_ = true; }
  void release_pages() const {
    if (release_ && read_) release_();
    read_ = false;
  }
  const uint32_t* pixels() const { return pixels_; }
  int stride() const { return stride_; }

  // Every pixel fully opaque: drawn as a plain copy, no blending.
  bool opaque() const { return opaque_; }
  void set_opaque(bool o) { opaque_ = o; }
  // Whether the alpha of every pixel is full, read from the pixels.
  bool all_opaque() const;
  // Where the picture has a pixel that is not fully transparent, as boxes
  // of whole tiles (kCoverTile pixels square, joined along their rows), in
  // the picture's own pixels; worked out when first asked for. Blending the
  // rest over anything leaves it as it was, so drawing only these boxes
  // gives the same pixels.
  static constexpr int kCoverTile = 16;
  const std::vector<pf::PixelBox>& coverage() const;
  // Where this picture's first pixel lies in the whole it was cut from (a
  // turned picture keeps only the part that is not transparent).
  int origin_x() const { return ox_; }
  int origin_y() const { return oy_; }
  int whole_width() const { return whole_w_ ? whole_w_ : w_; }
  int whole_height() const { return whole_h_ ? whole_h_ : h_; }
  void set_cut(int ox, int oy, int whole_w, int whole_h) {
    ox_ = ox, oy_ = oy, whole_w_ = whole_w, whole_h_ = whole_h;
  }

 private:
  uint32_t* pixels_;
  int w_, h_, stride_;
  bool owned_;
  std::function<void()> release_;
  pixman_image_t* image_;
  uint64_t id_;
  bool opaque_ = false;
  mutable bool read_ = false;
  mutable std::vector<pf::PixelBox> coverage_;
  mutable bool covered_ = false;
  int ox_ = 0, oy_ = 0, whole_w_ = 0, whole_h_ = 0;
};
using PicturePtr = std::shared_ptr<const Picture>;

// A new picture of `w` x `h` with every pixel transparent; null if out of memory.
std::shared_ptr<Picture> blank_picture(int w, int h);
// The surface's pixels premultiplied (any 32-bit format SDL converts from);
// the surface is freed. Null for a null surface.
PicturePtr picture_from(SDL_Surface* surface);
// The picture with its colours multiplied by `tint` (its opacity aside), as
// a colour modulation does.
PicturePtr tinted(const Picture& p, pf::Color tint);
// The picture stretched to `w` x `h` with smoothing.
PicturePtr scaled(const Picture& p, int w, int h);
// The picture turned by `degrees` counter-clockwise as seen on the screen,
// about its centre, in a picture just large enough for it: its centre is at
// the middle of the whole it is cut from (its transparent border cut away).
PicturePtr turned(const Picture& p, float degrees);

// pixman's format for an SDL pixel format it can draw on, or 0.
uint32_t pixman_format_of(uint32_t sdl_format);

}  // namespace sdl
