#include "backends/sdl/surface_painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <pixman.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "backends/sdl/atlas.h"
#include "backends/sdl/atlas_format.h"
#include "backends/sdl/picture_cache.h"
#include "backends/sdl/sprite_raster.h"

namespace sdl {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A run of frames a drawing must stay the same for before it joins the
// still layer: a scene fading in is not still.
constexpr int kSteadyFrames = 3;
// Pictures a frame does not draw, kept for the frames that will (the poses a
// rocking dog turns through, texts, sizes; the prebuilt art costs nothing
// here), in bytes per pixel of the screen: every pose of five dogs walking
// at once. Past it, the least recently drawn go.
constexpr double kPictureBytesPerScreenPixel = 5.5;
constexpr std::size_t kLeastPictureBytes = 4u << 20;
// The pictures at a pulse's steps, on top of that: the merge hint's ring
// and the spawn timer at 1080 x 1920 take about 4.5 MB.
constexpr double kStepBytesPerScreenPixel = 3;
constexpr std::size_t kLeastStepBytes = 4u << 20;
// A redraw of half the screen or more is drawn in bands of rows, so that
// the prebuilt art's pages it reads can go again band by band.
constexpr long long kBandedShare = 2;
constexpr int kBandRows = 128;
// A picture this many rows tall or more lets its pages go after each band.
constexpr int kLargePictureRows = 256;
// Frames between giving freed memory back to the system.
constexpr int kTrimFrames = 120;

uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(pf::clampf(v, 0, 1) * 255)); }
bool white(pf::Color c) { return channel(c.r) == 255 && channel(c.g) == 255 && channel(c.b) == 255; }

std::string size_key(const std::string& name, int w, int h) {
  return name + '\x1f' + std::to_string(w) + 'x' + std::to_string(h);
}
std::string tint_key(pf::Color c) {
  return "\x1ft" + std::to_string(channel(c.r)) + ',' + std::to_string(channel(c.g)) + ',' +
         std::to_string(channel(c.b));
}

// From screen points back into a picture of `pw` x `ph` drawn `w` x `h` about
// `centre`, turned by `degrees` counter-clockwise on the screen.
pixman_transform screen_to_picture(pf::Vec2 centre, float w, float h, float degrees, int pw, int ph) {
  double rad = degrees * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
  pixman_f_transform t;
  pixman_f_transform_init_translate(&t, -centre.x, -centre.y);
  pixman_f_transform turn;
  pixman_f_transform_init_identity(&turn);
  turn.m[0][0] = cs, turn.m[0][1] = -sn, turn.m[1][0] = sn, turn.m[1][1] = cs;
  pixman_f_transform_multiply(&t, &turn, &t);
  pixman_f_transform size;
  pixman_f_transform_init_scale(&size, pw / std::max(1e-3, static_cast<double>(w)),
                                ph / std::max(1e-3, static_cast<double>(h)));
  pixman_f_transform_multiply(&t, &size, &t);
  pixman_f_transform back;
  pixman_f_transform_init_translate(&back, pw / 2.0, ph / 2.0);
  pixman_f_transform_multiply(&t, &back, &t);
  pixman_transform out;
  if (!pixman_transform_from_pixman_f_transform(&out, &t)) pixman_transform_init_identity(&out);
  return out;
}

pixman_box32_t box32(const pf::PixelBox& b) { return {b.x0, b.y0, b.x1, b.y1}; }

void add_box(pixman_region32_t& r, const pf::PixelBox& b) {
  if (!b.empty())
    pixman_region32_union_rect(&r, &r, b.x0, b.y0, static_cast<unsigned>(b.x1 - b.x0),
                               static_cast<unsigned>(b.y1 - b.y0));
}

long long area_of(pixman_region32_t& r) {
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&r, &count);
  long long a = 0;
  for (int k = 0; k < count; ++k)
    a += static_cast<long long>(boxes[k].x2 - boxes[k].x1) * (boxes[k].y2 - boxes[k].y1);
  return a;
}

}  // namespace

struct SurfacePainter::Source {
  bool missing = false;
  bool svg = false;
  std::string bytes;  // the SVG text, kept to rasterise new sizes
  float width = 0, height = 0;
  uint64_t hash = 0;
  PicturePtr png;
};

struct SurfacePainter::Placed {
  enum Way { Nothing, Copy, Transformed, Fill, Quad } way = Nothing;
  pf::PixelBox box;
  PicturePtr picture;
  int x = 0, y = 0;               // Copy: where the picture's first pixel goes
  pixman_transform to_picture{};  // Transformed: from the screen into the picture
  uint8_t alpha = 255;
  pf::Color fill;       // Fill, Quad
  pf::Vec2 corners[4];  // Quad
  // Copy, Transformed: the screen boxes the picture's covered tiles reach,
  // within `box`; empty when it covers all of it.
  std::vector<pixman_box32_t> cover;
};

namespace {

// Where a placed picture can change the screen: its covered tiles, moved
// there or, through a transform, each tile's box mapped onto the screen with
// a margin for the smoothing's reach. `p.box` shrinks to their extent.
void trim_to_cover(SurfacePainter::Placed& p) {
  if (!p.picture || (p.way != SurfacePainter::Placed::Copy && p.way != SurfacePainter::Placed::Transformed))
    return;
  const std::vector<pf::PixelBox>& tiles = p.picture->coverage();
  if (tiles.size() == 1 && tiles[0] == pf::PixelBox{0, 0, p.picture->width(), p.picture->height()}) return;
  pixman_f_transform to_screen{};
  if (p.way == SurfacePainter::Placed::Transformed) {
    pixman_f_transform to_picture;
    pixman_f_transform_from_pixman_transform(&to_picture, &p.to_picture);
    if (!pixman_f_transform_invert(&to_screen, &to_picture)) return;
  }
  pf::PixelBox reach;
  auto add = [&](const pf::PixelBox& t) {
    pf::PixelBox b;
    if (p.way == SurfacePainter::Placed::Copy) {
      b = {t.x0 + p.x, t.y0 + p.y, t.x1 + p.x, t.y1 + p.y};
    } else {
      // Smoothing reads a pixel either side; two of margin in the picture
      // and on the screen leave nothing out.
      constexpr double kMargin = 2;
      double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
      const double xs[2] = {t.x0 - kMargin, t.x1 + kMargin}, ys[2] = {t.y0 - kMargin, t.y1 + kMargin};
      for (double x : xs)
        for (double y : ys) {
          pixman_f_vector v{{x, y, 1}};
          if (!pixman_f_transform_point(&to_screen, &v)) return false;
          x0 = std::min(x0, v.v[0]), y0 = std::min(y0, v.v[1]);
          x1 = std::max(x1, v.v[0]), y1 = std::max(y1, v.v[1]);
        }
      b = {static_cast<int>(std::floor(x0 - kMargin)), static_cast<int>(std::floor(y0 - kMargin)),
           static_cast<int>(std::ceil(x1 + kMargin)), static_cast<int>(std::ceil(y1 + kMargin))};
    }
    b = {std::max(b.x0, p.box.x0), std::max(b.y0, p.box.y0), std::min(b.x1, p.box.x1),
         std::min(b.y1, p.box.y1)};
    if (b.empty()) return true;
    p.cover.push_back(box32(b));
    reach = reach.empty() ? b : reach.joined(b);
    return true;
  };
  // A long run of tiles turned on the screen covers a tall box: turned
  // pictures go a few tiles at a time.
  constexpr int kTurnedRun = 4 * Picture::kCoverTile;
  for (const pf::PixelBox& t : tiles) {
    const int run = p.way == SurfacePainter::Placed::Copy ? t.x1 - t.x0 : kTurnedRun;
    for (int x = t.x0; x < t.x1; x += run)
      if (!add({x, t.y0, std::min(t.x1, x + run), t.y1})) {
        p.cover.clear();  // a transform that cannot be turned back: drawn over its whole box
        return;
      }
  }
  p.box = reach;
  if (p.box.empty()) p.way = SurfacePainter::Placed::Nothing;
}

}  // namespace

float SurfacePainter::drawn_angle(float degrees) {
  if (std::fabs(degrees) < 0.01f) return 0;
  if (std::fabs(degrees) > kPoseRange + kPoseStep / 2) return degrees;
  return static_cast<float>(std::lround(degrees / kPoseStep)) * kPoseStep;
}

SurfacePainter::SurfacePainter(const TtfFonts& fonts, std::string sprite_dir, Log log,
                               std::shared_ptr<const Atlas> atlas, PictureCache* kept)
    : fonts_(fonts),
      dir_(std::move(sprite_dir)),
      log_(std::move(log)),
      atlas_(std::move(atlas)),
      kept_(kept),
      cache_(
          kLeastPictureBytes,
          [this](Cached& c) {
            if (c.sprite.empty()) return;
            if (auto step = steps_.find(size_key(c.sprite, c.w, c.h)); step != steps_.end()) {
              step_bytes_ -= step->second;
              steps_.erase(step);
            }
            auto it = sizes_.find(c.sprite);
            if (it == sizes_.end()) return;
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), std::make_pair(c.w, c.h)), v.end());
          },
          [](const Cached& c) { return c.picture ? c.picture->bytes() + 256 : 256; }) {}

SurfacePainter::~SurfacePainter() {
  cache_.clear();
  placed_.clear();
  last_placed_.clear();
  for (pixman_image_t* m : masks_)
    if (m) pixman_image_unref(m);
  if (frame_) pixman_image_unref(frame_);
}

SurfacePainter::Source& SurfacePainter::source(const std::string& name) {
  auto it = sources_.find(name);
  if (it != sources_.end()) return *it->second;
  Source& s = *sources_.emplace(name, std::make_unique<Source>()).first->second;
  if (read_file(dir_ + "/" + name + ".svg", s.bytes)) {
    s.svg = true;
    svg_size(s.bytes, s.width, s.height);
    s.hash = atlas_format::art_hash(s.bytes);
  } else if (SDL_Surface* png = IMG_Load((dir_ + "/" + name + ".png").c_str())) {
    s.png = picture_from(png);
  }
  if (!s.svg && !s.png) {
    s.missing = true;
    log_("missing sprite " + name);
  }
  return s;
}

PicturePtr SurfacePainter::cached(const std::string& key) {
  Cached* c = cache_.find(key);
  return c ? c->picture : nullptr;
}

PicturePtr SurfacePainter::keep(const std::string& key, PicturePtr p, const std::string& sprite, int w,
                                int h) {
  if (!p) return p;
  if (!sprite.empty()) sizes_[sprite].emplace_back(w, h);
  cache_.put(key, Cached{p, sprite, w, h});
  return p;
}

PicturePtr SurfacePainter::nearest(const std::string& name, int w, int h, std::string& key, bool from_art) {
  auto it = sizes_.find(name);
  if (it == sizes_.end() || it->second.empty()) return nullptr;
  // The closest in size, a larger one before a smaller: scaling down keeps
  // the edges sharper.
  auto cost = [&](std::pair<int, int> s) {
    double r = std::log(static_cast<double>(s.first) * s.second / (static_cast<double>(w) * h));
    return r >= 0 ? r : -2 * r;
  };
  bool found = false;
  std::pair<int, int> best;
  for (auto s : it->second) {
    if (from_art && steps_.count(size_key(name, s.first, s.second))) continue;
    if (!found || cost(s) < cost(best)) best = s, found = true;
  }
  if (!found) return nullptr;
  key = size_key(name, best.first, best.second);
  return cached(key);
}

PicturePtr SurfacePainter::upright(const std::string& name, Source& src, int w, int h) {
  std::string key = size_key(name, w, h);
  if (PicturePtr p = cached(key)) return p;
  if (src.svg && atlas_)
    if (PicturePtr p = atlas_->find(name, w, h, src.hash)) return keep(key, p, name, w, h);
  if (src.svg && kept_)
    if (PicturePtr p = kept_->find(name, w, h, src.hash)) return keep(key, p, name, w, h);
  return nullptr;
}

PicturePtr SurfacePainter::tint_of(const std::string& key, const PicturePtr& p, pf::Color c) {
  if (!p || white(c)) return p;
  std::string k = key + tint_key(c);
  if (PicturePtr t = cached(k)) return t;
  return keep(k, tinted(*p, c));
}

// Whether `w` x `h` is the sprite's own shape, within a step: a pulse grows
// and shrinks it whole, a squash (which is soon over) changes its shape.
bool SurfacePainter::keeps_shape(const Source& src, int w, int h) {
  float sw = src.png ? static_cast<float>(src.png->width()) : src.width;
  float sh = src.png ? static_cast<float>(src.png->height()) : src.height;
  if (sw <= 0 || sh <= 0) return false;
  return std::fabs(std::log(static_cast<double>(w) * sh / (static_cast<double>(h) * sw))) <= kSizeStep;
}

std::size_t SurfacePainter::step_budget() const {
  return std::max(kLeastStepBytes, static_cast<std::size_t>(kStepBytesPerScreenPixel * w_ * h_));
}

void SurfacePainter::rasterise_missing(const std::vector<pf::DrawCommand>& frame, bool repeat) {
  struct Work {
    std::string name;
    const Source* source;
    int w, h;
    PicturePtr picture;
    bool exact = false;  // rasterised at its size from its SVG
  };
  std::vector<Work> work;
  std::unordered_map<std::string, bool> seen;
  for (const pf::DrawCommand& d : frame) {
    if (d.kind != pf::DrawCommand::Sprite || channel(d.color.a) == 0) continue;
    if (std::fabs(d.size.x) < 0.5f || std::fabs(d.size.y) < 0.5f) continue;
    Source& src = source(d.sprite);
    if (src.missing) continue;
    int w = std::max(1, static_cast<int>(std::lround(std::fabs(d.size.x))));
    int h = std::max(1, static_cast<int>(std::lround(std::fabs(d.size.y))));
    std::string key = size_key(d.sprite, w, h);
    // How many frames in a row this object has been drawn at this size.
    std::string mine = std::to_string(reinterpret_cast<std::uintptr_t>(d.source)) + '\x1e' + key;
    auto before = held_before_.find(mine);
    int frames = before == held_before_.end() ? 1 : before->second + 1;
    held_[mine] = frames;
    auto resized_before = resized_before_.find(d.source);
    // A size held for a few frames (a pulse turning back) does not end it.
    int resized = frames >= kPulseFrames                    ? 0
                  : resized_before == resized_before_.end() ? 1
                                                            : resized_before->second + 1;
    resized_[d.source] = resized;
    // A step's picture is scaled: a size held at it is made from the art.
    if (seen.count(key) ||
        (upright(d.sprite, src, w, h) && (!steps_.count(key) || (!repeat && frames < kSteadyFrames))))
      continue;
    // A size is rasterised when the sprite has no picture yet, once it has
    // held for a few frames, or when the same frame is drawn again (nothing
    // moves); sizes only passed through on the way (a squash, a growing
    // menu, a pulse) are scaled from the nearest.
    auto pictures = sizes_.find(d.sprite);
    bool first = pictures == sizes_.end() || pictures->second.empty();
    if (!first && !repeat && frames < kSteadyFrames) {
      // A pulse, upright: its step gets a picture while the budget lasts,
      // scaled once from the nearest picture (as each frame was scaled
      // before, at a fraction of rasterising it).
      if (!size_steps_ || resized < kPulseFrames || drawn_angle(d.rotation) != 0 || !keeps_shape(src, w, h))
        continue;
      StepSize s = step_size(w, h);
      std::string step = size_key(d.sprite, s.w, s.h), from_key;
      std::size_t bytes = static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h) * 4;
      if (seen.count(step) || step_bytes_ + bytes > step_budget() || upright(d.sprite, src, s.w, s.h))
        continue;
      PicturePtr from = nearest(d.sprite, s.w, s.h, from_key, true);
      PicturePtr made = from ? scaled(*from, s.w, s.h) : nullptr;
      if (!made) continue;
      seen[step] = true;
      steps_[step] = made->bytes();
      step_bytes_ += made->bytes();
      keep(step, made, d.sprite, s.w, s.h);
      continue;
    }
    seen[key] = true;
    work.push_back({d.sprite, &src, w, h, nullptr});
  }
  if (work.empty()) return;
  auto make = [](Work& job) {
    const Source& s = *job.source;
    if (s.png) {
      job.picture = scaled(*s.png, job.w, job.h);
      return;
    }
    SDL_Surface* raster = rasterise_exact(s.bytes, s.width, s.height, job.w, job.h);
    if (!raster) {
      // Art that does not say its size: at least as large as drawn, scaled.
      PicturePtr whole = picture_from(rasterise_bucket(s.bytes, s.width, s.height, job.w, job.h));
      job.picture = whole ? scaled(*whole, job.w, job.h) : nullptr;
      return;
    }
    job.picture = picture_from(raster);
    job.exact = true;
  };
  // The large pictures band themselves over the cores; the others share them.
  std::vector<Work*> small;
  for (Work& job : work) {
    if (static_cast<long long>(job.w) * job.h >= 256 * 1024)
      make(job);
    else
      small.push_back(&job);
  }
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < small.size();) make(*small[i]);
  };
  std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < std::min(cores, small.size()); ++i) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
#ifdef __GLIBC__
  // The rasterising threads leave freed memory in heaps of their own; it
  // goes back to the system rather than waiting for pictures not coming.
  malloc_trim(0);
#endif
  for (Work& job : work) {
    if (!job.picture) {
      log_("cannot draw sprite " + job.name + ": " + SDL_GetError());
      Source& s = source(job.name);
      s.missing = true;
      s.bytes.clear();
      continue;
    }
    keep(size_key(job.name, job.w, job.h), job.picture, job.name, job.w, job.h);
    if (kept_ && job.exact) kept_->add(job.name, job.w, job.h, job.source->hash, job.picture);
  }
}

SurfacePainter::Placed SurfacePainter::place_rect(const pf::DrawCommand& d, pf::Color c) {
  Placed p;
  p.fill = c;
  p.alpha = channel(c.a);
  if (std::fabs(d.rotation) < 0.01f) {
    p.way = Placed::Fill;
    p.box = {static_cast<int>(std::lround(d.center.x - d.size.x / 2)),
             static_cast<int>(std::lround(d.center.y - d.size.y / 2)),
             static_cast<int>(std::lround(d.center.x + d.size.x / 2)),
             static_cast<int>(std::lround(d.center.y + d.size.y / 2))};
    return p;
  }
  // Counter-clockwise on the screen, whose y runs down.
  p.way = Placed::Quad;
  float rad = d.rotation * static_cast<float>(kPi) / 180, cs = std::cos(rad), sn = std::sin(rad);
  const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    float x = corners[i][0] * d.size.x, y = corners[i][1] * d.size.y;
    p.corners[i] = {d.center.x + x * cs + y * sn, d.center.y - x * sn + y * cs};
  }
  p.box = pf::drawing_bounds(d);
  return p;
}

SurfacePainter::Placed SurfacePainter::place_sprite(const pf::DrawCommand& d) {
  Source& src = source(d.sprite);
  // Loud on purpose: a hole in the art must be seen, not guessed at.
  if (src.missing) return place_rect(d, {1, 0, 1, d.color.a});
  int w = std::max(1, static_cast<int>(std::lround(std::fabs(d.size.x))));
  int h = std::max(1, static_cast<int>(std::lround(std::fabs(d.size.y))));
  float angle = poses_ ? drawn_angle(d.rotation) : std::fabs(d.rotation) < 0.01f ? 0 : d.rotation;
  std::string key = size_key(d.sprite, w, h);
  Placed p;
  p.alpha = channel(d.color.a);
  PicturePtr up = upright(d.sprite, src, w, h);
  // A step's picture, scaled, until the size held is made from the art.
  if (up && steps_.count(key)) provisional_ = true;
  if (!up && angle == 0 && size_steps_) {
    // A pulse at a size it has a step's picture for: that, as it is.
    StepSize s = step_size(w, h);
    if ((up = upright(d.sprite, src, s.w, s.h))) {
      key = size_key(d.sprite, s.w, s.h);
      provisional_ = true;
    }
  }
  if (up && (angle == 0 || (poses_ && std::fabs(angle) <= kPoseRange + kPoseStep / 2))) {
    PicturePtr pic = up;
    if (angle != 0) {
      std::string pose = key + "\x1fr" + std::to_string(std::lround(angle / kPoseStep));
      pic = cached(pose);
      if (!pic) pic = keep(pose, turned(*up, angle));
      if (!pic) return p;
      key = pose;
    }
    pic = tint_of(key, pic, d.color);
    if (!pic) return p;
    p.way = Placed::Copy;
    p.picture = pic;
    p.x = static_cast<int>(std::lround(d.center.x - pic->whole_width() / 2.0f)) + pic->origin_x();
    p.y = static_cast<int>(std::lround(d.center.y - pic->whole_height() / 2.0f)) + pic->origin_y();
    p.box = {p.x, p.y, p.x + pic->width(), p.y + pic->height()};
    return p;
  }
  // A size on its way somewhere, or a turn past the poses: drawn through a
  // transform from the nearest picture.
  PicturePtr from = up ? up : nearest(d.sprite, w, h, key);
  // Scaled from another size: drawn again as it is meant to be once it holds.
  if (!up) provisional_ = true;
  from = tint_of(key, from, d.color);
  if (!from) return p;
  p.way = Placed::Transformed;
  p.picture = from;
  p.to_picture = screen_to_picture(d.center, std::fabs(d.size.x), std::fabs(d.size.y), d.rotation,
                                   from->width(), from->height());
  p.box = pf::drawing_bounds(d);
  return p;
}

SurfacePainter::Placed SurfacePainter::place_text(const pf::DrawCommand& d) {
  Placed p;
  int px = TtfFonts::pixel_size(d.font_px);
  std::string key = "\x1e" + std::to_string(px) + (d.bold ? "b" : "r") + tint_key(d.color) + '\x1f' + d.text;
  PicturePtr pic = cached(key);
  if (!pic) {
    _TTF_Font* f = fonts_.font(px, d.bold);
    if (!f) return p;
    SDL_Color colour{channel(d.color.r), channel(d.color.g), channel(d.color.b), 255};
    pic = keep(key, picture_from(TTF_RenderUTF8_Blended(f, d.text.c_str(), colour)));
    if (!pic) return p;
  }
  // Aligned by the width the layout measured, drawn at the font's own size.
  float scale = d.font_px / static_cast<float>(px);
  float tw = static_cast<float>(pic->width()) * scale;
  float along = 0;  // from the line box's centre to the run's centre
  if (d.halign == pf::HAlign::Left) along = -d.size.x / 2 + tw / 2;
  if (d.halign == pf::HAlign::Right) along = d.size.x / 2 - tw / 2;
  float rad = d.rotation * static_cast<float>(kPi) / 180;
  pf::Vec2 c{d.center.x + along * std::cos(rad), d.center.y - along * std::sin(rad)};
  p.alpha = channel(d.color.a);
  p.picture = pic;
  if (std::fabs(d.rotation) < 0.01f) {
    p.way = Placed::Copy;
    p.x = static_cast<int>(std::lround(c.x - pic->width() / 2.0f));
    p.y = static_cast<int>(std::lround(c.y - pic->height() / 2.0f));
    p.box = {p.x, p.y, p.x + pic->width(), p.y + pic->height()};
    return p;
  }
  float angle = poses_ ? drawn_angle(d.rotation) : d.rotation;
  if (std::fabs(angle) <= kPoseRange + kPoseStep / 2) {
    // A rocking text (a pay-out's pop-up) from its poses, as a dog is.
    std::string pose = key + "\x1fr" + std::to_string(std::lround(angle / kPoseStep));
    PicturePtr posed = cached(pose);
    if (!posed) posed = keep(pose, turned(*pic, angle));
    if (posed) {
      p.way = Placed::Copy;
      p.picture = posed;
      p.x = static_cast<int>(std::lround(c.x - posed->whole_width() / 2.0f)) + posed->origin_x();
      p.y = static_cast<int>(std::lround(c.y - posed->whole_height() / 2.0f)) + posed->origin_y();
      p.box = {p.x, p.y, p.x + posed->width(), p.y + posed->height()};
      return p;
    }
  }
  p.way = Placed::Transformed;
  float w = static_cast<float>(pic->width()), h = static_cast<float>(pic->height());
  p.to_picture = screen_to_picture(c, w, h, d.rotation, pic->width(), pic->height());
  pf::DrawCommand run = d;
  run.center = c, run.size = {w, h};
  p.box = pf::drawing_bounds(run);
  return p;
}

SurfacePainter::Placed SurfacePainter::place(const pf::DrawCommand& d) {
  // Blending at no opacity leaves every pixel as it was.
  if (channel(d.color.a) == 0) return {};
  switch (d.kind) {
    case pf::DrawCommand::Sprite:
      if (std::fabs(d.size.x) < 0.5f || std::fabs(d.size.y) < 0.5f) return {};
      return place_sprite(d);
    case pf::DrawCommand::Rect:
      return place_rect(d, d.color);
    case pf::DrawCommand::TextRun:
      return d.text.empty() ? Placed{} : place_text(d);
  }
  return {};
}

void SurfacePainter::place_all(const std::vector<pf::DrawCommand>& frame, bool repeat) {
  // The same frame drawn again (in full, say) is not one more frame held.
  if (!repeat) {
    held_before_.swap(held_);
    held_.clear();
    resized_before_.swap(resized_);
    resized_.clear();
  }
  // Whatever this frame draws stays; the pictures it does not draw share
  // the budget, the least recently drawn going first.
  cache_.set_capacity(SIZE_MAX);
  rasterise_missing(frame, repeat);
  provisional_ = false;
  transformed_ = 0;
  placed_.clear();
  placed_.reserve(frame.size());
  std::unordered_map<uint64_t, std::size_t> used;
  for (const pf::DrawCommand& d : frame) {
    placed_.push_back(place(d));
    Placed& p = placed_.back();
    p.box = p.way == Placed::Nothing ? pf::PixelBox{} : p.box.clipped(w_, h_);
    if (p.box.empty()) p.way = Placed::Nothing;
    if (trimming_) trim_to_cover(p);
    if (p.way == Placed::Transformed) ++transformed_;
    if (p.picture) used[p.picture->id()] = p.picture->bytes() + 256;
  }
  std::size_t in_use = 0;
  for (auto& [id, bytes] : used) in_use += bytes;
  cache_.set_capacity(budget_ + step_bytes_ + in_use);
#ifdef __GLIBC__
  // Pictures come and go (texts, poses past the budget); now and then the
  // pages they freed go back to the system.
  if (++frames_since_trim_ >= kTrimFrames) {
    malloc_trim(0);
    frames_since_trim_ = 0;
  }
#endif
}

pixman_image_t* SurfacePainter::alpha_mask(uint8_t alpha) {
  if (!masks_[alpha]) {
    uint16_t a = static_cast<uint16_t>(alpha * 257);
    pixman_color_t c{a, a, a, a};
    masks_[alpha] = pixman_image_create_solid_fill(&c);
  }
  return masks_[alpha];
}

void SurfacePainter::draw(const Placed& p, pixman_image_t* dst, pixman_region32_t& part) {
  if (!p.cover.empty()) {
    // Only where the picture has pixels: the rest would blend to the same.
    pixman_region32_t covered;
    pixman_region32_init_rects(&covered, p.cover.data(), static_cast<int>(p.cover.size()));
    pixman_region32_intersect(&covered, &covered, &part);
    pixman_image_set_clip_region32(dst, &covered);
    pixman_region32_fini(&covered);
    draw_clipped(p, dst);
    pixman_image_set_clip_region32(dst, &part);
    return;
  }
  draw_clipped(p, dst);
}

void SurfacePainter::draw_clipped(const Placed& p, pixman_image_t* dst) {
  pixman_image_t* mask = p.alpha == 255 ? nullptr : alpha_mask(p.alpha);
  const pf::PixelBox& b = p.box;
  switch (p.way) {
    case Placed::Nothing:
      return;
    case Placed::Copy: {
      pixman_op_t op = !mask && p.picture->opaque() ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
      pixman_image_composite32(op, p.picture->image(), mask, dst, b.x0 - p.x, b.y0 - p.y, b.x0 - p.x,
                               b.y0 - p.y, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
      return;
    }
    case Placed::Transformed: {
      // The transform maps screen points, so whatever part of the box is
      // drawn, each pixel comes out the same.
      const Picture& pic = *p.picture;
      pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, pic.width(), pic.height(),
                                                     const_cast<uint32_t*>(pic.pixels()), pic.stride());
      if (!src) return;
      pixman_image_set_transform(src, &p.to_picture);
      pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, b.x0, b.y0, 0, 0, b.x0, b.y0, b.x1 - b.x0,
                               b.y1 - b.y0);
      pixman_image_unref(src);
      return;
    }
    case Placed::Fill:
    case Placed::Quad: {
      float a = p.alpha / 255.0f;
      auto c16 = [a](float v) { return static_cast<uint16_t>(std::lround(pf::clampf(v, 0, 1) * a * 65535)); };
      pixman_color_t c{c16(p.fill.r), c16(p.fill.g), c16(p.fill.b), static_cast<uint16_t>(p.alpha * 257)};
      pixman_image_t* solid = pixman_image_create_solid_fill(&c);
      if (p.way == Placed::Fill) {
        pixman_image_composite32(p.alpha == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0,
                                 0, 0, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
      } else {
        auto fixed = [](pf::Vec2 v) {
          return pixman_point_fixed_t{pixman_double_to_fixed(v.x), pixman_double_to_fixed(v.y)};
        };
        const pf::Vec2* k = p.corners;
        pixman_triangle_t tris[2] = {{fixed(k[0]), fixed(k[1]), fixed(k[2])},
                                     {fixed(k[0]), fixed(k[2]), fixed(k[3])}};
        pixman_composite_triangles(PIXMAN_OP_OVER, solid, dst, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
      }
      pixman_image_unref(solid);
      return;
    }
  }
}

SurfacePainter::StillLayer::StillLayer() { pixman_region32_init(&drawn_); }

SurfacePainter::StillLayer::~StillLayer() {
  if (image_) pixman_image_unref(image_);
  if (pixels_) ::munmap(pixels_, bytes_);
  pixman_region32_fini(&drawn_);
}

void SurfacePainter::StillLayer::reset(pixman_format_code_t format, int w, int h) {
  if (image_) pixman_image_unref(image_);
  if (pixels_) ::munmap(pixels_, bytes_);
  image_ = nullptr, pixels_ = nullptr;
  pixman_region32_clear(&drawn_);
  int stride = (w * PIXMAN_FORMAT_BPP(format) / 8 + 3) / 4 * 4;
  bytes_ = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
  void* m = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return;
  pixels_ = m;
  image_ = pixman_image_create_bits(format, w, h, static_cast<uint32_t*>(pixels_), stride);
}

void SurfacePainter::start_on(SDL_Surface* target) {
  if (frame_) pixman_image_unref(frame_);
  frame_ = nullptr;
  target_ = target;
  target_pixels_ = target->pixels;
  w_ = target->w, h_ = target->h;
  format_ = target->format->format;
  auto pf_format = static_cast<pixman_format_code_t>(pixman_format_of(format_));
  frame_ = pixman_image_create_bits(pf_format, w_, h_, static_cast<uint32_t*>(target->pixels), target->pitch);
  // The still layer in the screen's own format, so that blending onto it
  // gives the very pixels blending onto the screen gives. It is drawn only
  // where a frame needs it (where things move), and its other pages are
  // never touched, so they cost no memory.
  layer_.reset(pf_format, w_, h_);
  budget_ = std::max(kLeastPictureBytes, static_cast<std::size_t>(kPictureBytesPerScreenPixel * w_ * h_));
  last_placed_.clear();
  last_drawn_.clear();
  last_frame_.clear();
  still_ = {};
  forgotten_ = false;
  if (kept_) kept_->use_size(w_, h_);
}

void SurfacePainter::update_still_layer(const std::vector<pf::Drawn>& drawn, const pf::FrameDiff& diff) {
  still_ = pf::still_layer(drawn, diff, still_, last_drawn_, kSteadyFrames);
  still_used_ = static_cast<std::size_t>(std::count(still_.member.begin(), still_.member.end(), 1));
  if (still_.changed.empty()) return;
  // Only what the layer holds already is drawn again; the rest is drawn
  // when a frame first needs it.
  pixman_region32_t region;
  pixman_region32_init(&region);
  for (const pf::PixelBox& b : still_.changed) add_box(region, b.clipped(w_, h_));
  pixman_region32_intersect(&region, &region, layer_.drawn());
  redraw(layer_.image(), region, Pass::Layer);
  pixman_region32_fini(&region);
}

void SurfacePainter::redraw(pixman_image_t* dst, pixman_region32_t& region, Pass pass) {
  const pixman_box32_t* all = pixman_region32_extents(&region);
  if (all->x2 <= all->x1 || all->y2 <= all->y1) return;
  // A large part of the screen goes in bands of rows; after each, the
  // prebuilt art's pages it read can go back to the system.
  int band =
      area_of(region) * kBandedShare >= static_cast<long long>(w_) * h_ ? kBandRows : all->y2 - all->y1;
  for (int top = all->y1; top < all->y2; top += band) {
    pixman_region32_t part;
    pixman_region32_init(&part);
    pixman_region32_intersect_rect(&part, &region, all->x1, top, static_cast<unsigned>(all->x2 - all->x1),
                                   static_cast<unsigned>(std::min(band, all->y2 - top)));
    const pixman_box32_t* e = pixman_region32_extents(&part);
    if (e->x2 > e->x1 && e->y2 > e->y1) {
      pixman_image_set_clip_region32(dst, &part);
      // The layer and a whole picture start from black, a frame from the layer.
      if (pass == Pass::Frame) {
        pixman_image_composite32(PIXMAN_OP_SRC, layer_.image(), nullptr, dst, e->x1, e->y1, 0, 0, e->x1,
                                 e->y1, e->x2 - e->x1, e->y2 - e->y1);
      } else {
        pixman_color_t black{0, 0, 0, 0xffff};
        pixman_image_t* solid = pixman_image_create_solid_fill(&black);
        pixman_image_composite32(PIXMAN_OP_SRC, solid, nullptr, dst, 0, 0, 0, 0, e->x1, e->y1, e->x2 - e->x1,
                                 e->y2 - e->y1);
        pixman_image_unref(solid);
      }
      for (std::size_t i = 0; i < placed_.size(); ++i) {
        const Placed& p = placed_[i];
        if (p.way == Placed::Nothing) continue;
        if (pass != Pass::Whole && (still_.member[i] != 0) != (pass == Pass::Layer)) continue;
        pixman_box32_t b = box32(p.box);
        if (pixman_region32_contains_rectangle(&part, &b) == PIXMAN_REGION_OUT) continue;
        draw(p, dst, part);
        if (p.picture && p.picture->borrowed()) {
          p.picture->mark_read();
          if (p.picture->height() >= kLargePictureRows) p.picture->release_pages();
        }
      }
      if (pass != Pass::Layer) drawn_pixels_ += area_of(part);
    }
    pixman_region32_fini(&part);
  }
  pixman_image_set_clip_region32(dst, nullptr);
}

const std::vector<SDL_Rect>& SurfacePainter::paint(SDL_Surface* target,
                                                   const std::vector<pf::DrawCommand>& commands,
                                                   const AdvertView& advert) {
  changed_.clear();
  drawn_pixels_ = 0;
  if (!target || !pixman_format_of(target->format->format)) return changed_;
  if (kept_) kept_->frame_done();
  bool full = forgotten_ || target != target_ || target->pixels != target_pixels_ || target->w != w_ ||
              target->h != h_ || target->format->format != format_;
  std::vector<pf::DrawCommand> frame = commands;
  for (pf::DrawCommand& d : advert_commands(target->w, target->h, advert)) frame.push_back(std::move(d));
  bool repeat = pf::same_drawings(frame, last_frame_);
  if (full) start_on(target);
  // Without memory for the layer, every frame is drawn whole.
  if (!layer_.image()) full = true;
  place_all(frame, repeat);
  std::vector<pf::Drawn> drawn(placed_.size());
  for (std::size_t i = 0; i < placed_.size(); ++i)
    drawn[i] = {&frame[i], placed_[i].box, placed_[i].picture ? placed_[i].picture->id() : 0};
  pf::FrameDiff diff;
  if (!full) diff = pf::diff_frames(last_drawn_, drawn);
  if (full) still_ = {};
  update_still_layer(drawn, diff);
  std::vector<pf::PixelBox> boxes;
  if (full) {
    boxes.push_back({0, 0, w_, h_});
  } else {
    for (const pf::PixelBox& b : diff.changed)
      if (!b.clipped(w_, h_).empty()) boxes.push_back(b.clipped(w_, h_));
    pf::merge_boxes(boxes, 64);
  }
  pixman_region32_t region;
  pixman_region32_init(&region);
  for (const pf::PixelBox& b : boxes) add_box(region, b);
  if (full) {
    redraw(frame_, region, Pass::Whole);
  } else {
    // The layer first where this frame needs it and it has not been drawn.
    pixman_region32_t missing;
    pixman_region32_init(&missing);
    pixman_region32_subtract(&missing, &region, layer_.drawn());
    redraw(layer_.image(), missing, Pass::Layer);
    pixman_region32_union(layer_.drawn(), layer_.drawn(), &missing);
    pixman_region32_fini(&missing);
    redraw(frame_, region, Pass::Frame);
  }
  pixman_region32_fini(&region);
  // The prebuilt art only the layer holds can go again until the layer
  // needs it once more; what moves stays at hand.
  std::unordered_map<const Picture*, bool> moving;
  for (std::size_t i = 0; i < placed_.size(); ++i)
    if (placed_[i].picture && !still_.member[i]) moving[placed_[i].picture.get()] = true;
  for (std::size_t i = 0; i < placed_.size(); ++i)
    if (placed_[i].picture && still_.member[i] && !moving.count(placed_[i].picture.get()))
      placed_[i].picture->release_pages();
  for (const pf::PixelBox& b : boxes) changed_.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
  last_frame_ = std::move(frame);  // the drawn commands' addresses stay
  last_drawn_ = std::move(drawn);
  last_placed_.swap(placed_);
  placed_.clear();
  return changed_;
}

long long SurfacePainter::layer_pixels() const { return area_of(*const_cast<StillLayer&>(layer_).drawn()); }

SDL_Surface* SurfacePainter::read_pixels() const {
  if (!target_) return nullptr;
  return SDL_ConvertSurfaceFormat(target_, SDL_PIXELFORMAT_ARGB8888, 0);
}

std::string SurfacePainter::save_png(const std::string& file) const {
  return save_frame_png(read_pixels(), file);
}

}  // namespace sdl
