#include "backends/sdl/painter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "backends/sdl/sprite_raster.h"
#include "platform/ads.h"
#include "platform/draw_list_diff.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sdl {

namespace {

// Most of the picture is upright; the plain copy is much cheaper than the
// rotating one in the software renderer.
void copy(SDL_Renderer* r, SDL_Texture* t, const SDL_FRect& dst, float rotation) {
  if (std::fabs(rotation) < 0.01f)
    SDL_RenderCopyF(r, t, nullptr, &dst);
  else
    SDL_RenderCopyExF(r, t, nullptr, &dst, -rotation, nullptr, SDL_FLIP_NONE);
}

constexpr float kPi = 3.14159265358979f;
// Sprites are rasterised at sizes that grow by a quarter from one to the
// next, so an animation that squeezes a dog reuses a handful of textures
// instead of rasterising every frame, and a texture is at most a quarter
// larger than where it is drawn.
constexpr float kBucketStep = 1.25f;
constexpr float kSmallestBucket = 8;
constexpr int kLargestTexture = 4096;
constexpr std::size_t kSpriteTextures = 160;
// A run of commands becomes a still layer once it has stayed the same for
// this many frames in a row (a scene fading in is not still), and only when
// it ends with a picture large enough to be worth a full-screen copy each
// frame (a quarter of the screen).
constexpr int kSteadyFrames = 3;
constexpr float kLargePicture = 0.25f;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(pf::clampf(v, 0, 1) * 255)); }

int bucket(float px) {
  if (px <= kSmallestBucket) return static_cast<int>(kSmallestBucket);
  float k = std::ceil(std::log(px / kSmallestBucket) / std::log(kBucketStep) - 1e-4f);
  float size = kSmallestBucket * std::pow(kBucketStep, k);
  return std::min(kLargestTexture, static_cast<int>(std::ceil(size)));
}

void tint(SDL_Texture* t, pf::Color c) {
  SDL_SetTextureColorMod(t, channel(c.r), channel(c.g), channel(c.b));
  SDL_SetTextureAlphaMod(t, channel(c.a));
}

}  // namespace

AdvertView advert_view(const pf::SimulatedAds* ads) {
  AdvertView v;
  if (!ads || !ads->showing()) return v;
  v.showing = true;
  v.seconds_left = std::max(0, static_cast<int>(std::ceil(ads->remaining() - 1e-3f)));
  return v;
}

namespace {
// The advert lays itself out in a portrait frame that fits the screen.
float advert_unit(int w, int h) { return std::min(static_cast<float>(w), static_cast<float>(h) * 0.5625f); }
}  // namespace

PixelRect advert_close_button(int screen_w, int screen_h) {
  float s = advert_unit(screen_w, screen_h);
  float side = std::max(44.0f, s * 0.12f);  // big enough for a thumb
  float margin = s * 0.04f;
  return {static_cast<float>(screen_w) - margin - side, margin, side, side};
}

namespace {
// How many first commands two lists share.
std::size_t common_prefix(const std::vector<pf::DrawCommand>& a, const std::vector<pf::DrawCommand>& b) {
  std::size_t n = std::min(a.size(), b.size()), i = 0;
  while (i < n && pf::same_drawing(a[i], b[i])) ++i;
  return i;
}
}  // namespace

bool same_picture(const std::vector<pf::DrawCommand>& a, const std::vector<pf::DrawCommand>& b) {
  return a.size() == b.size() && common_prefix(a, b) == a.size();
}

namespace {

std::string bucket_key(const std::string& name, int bw, int bh) {
  return name + '\x1f' + std::to_string(bw) + 'x' + std::to_string(bh);
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, const TtfFonts& fonts, std::string sprite_dir, Log log)
    : renderer_(renderer),
      texts_(renderer, fonts),
      dir_(std::move(sprite_dir)),
      log_(std::move(log)),
      sprites_(kSpriteTextures, [](SpriteTexture& t) {
        if (t.texture) SDL_DestroyTexture(t.texture);
      }) {}

Painter::~Painter() {
  if (still_texture_) SDL_DestroyTexture(still_texture_);
  sprites_.clear();
  for (auto& [name, s] : sources_)
    if (s.png) SDL_DestroyTexture(s.png);
}

Painter::Source& Painter::source(const std::string& name) {
  auto it = sources_.find(name);
  if (it != sources_.end()) return it->second;
  Source& s = sources_[name];
  if (read_file(dir_ + "/" + name + ".svg", s.bytes)) {
    s.svg = true;
    svg_size(s.bytes, s.width, s.height);
  } else if (SDL_Surface* png = IMG_Load((dir_ + "/" + name + ".png").c_str())) {
    s.png = SDL_CreateTextureFromSurface(renderer_, png);
    SDL_FreeSurface(png);
    if (s.png) {
      SDL_SetTextureBlendMode(s.png, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(s.png, SDL_ScaleModeLinear);
    }
  }
  if (!s.svg && !s.png) {
    s.missing = true;
    log_("missing sprite " + name);
  }
  return s;
}

SDL_Texture* Painter::make_texture(const std::string& key, const std::string& name, SDL_Surface* s) {
  SpriteTexture t;
  if (s) {
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
  }
  if (!t.texture) {
    Source& src = sources_[name];
    src.missing = true;
    src.bytes.clear();
    log_("cannot draw sprite " + name + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  return sprites_.put(key, t).texture;
}

SDL_Texture* Painter::sprite_texture(const std::string& name, float w, float h) {
  Source& src = source(name);
  if (src.missing) return nullptr;
  if (!src.svg) return src.png;
  int bw = bucket(w), bh = bucket(h);
  std::string key = bucket_key(name, bw, bh);
  if (SpriteTexture* t = sprites_.find(key)) return t->texture;
  if (let_go_.count(key)) keep_.insert(key);
  return make_texture(key, name, rasterise_bucket(src.bytes, src.width, src.height, bw, bh));
}

void Painter::rasterise_new_sprites(const std::vector<pf::DrawCommand>& commands, std::size_t from) {
  std::vector<Pending> work;
  std::set<std::string> seen;
  for (std::size_t i = from; i < commands.size(); ++i) {
    const pf::DrawCommand& d = commands[i];
    if (d.kind != pf::DrawCommand::Sprite || d.size.x < 0.5f || d.size.y < 0.5f) continue;
    const Source& src = source(d.sprite);
    if (src.missing || !src.svg) continue;
    int bw = bucket(d.size.x), bh = bucket(d.size.y);
    std::string key = bucket_key(d.sprite, bw, bh);
    if (sprites_.contains(key) || !seen.insert(key).second) continue;
    if (let_go_.count(key)) keep_.insert(key);
    work.push_back({key, &src, bw, bh, nullptr});
  }
  // One sprite is quicker drawn here than handed to a thread; so are more
  // than the cache keeps, which the frame would throw out again anyway.
  if (work.size() < 2 || work.size() > kSpriteTextures / 2) return;
  // The largest first, so that no core is left with a big one at the end.
  std::sort(work.begin(), work.end(),
            [](const Pending& a, const Pending& b) { return a.w * a.h > b.w * b.h; });
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < work.size();) {
      Pending& p = work[i];
      p.surface = rasterise_bucket(p.source->bytes, p.source->width, p.source->height, p.w, p.h);
    }
  };
  std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < std::min(cores, work.size()); ++i) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
  for (Pending& p : work) {
    std::string name = p.key.substr(0, p.key.find('\x1f'));
    make_texture(p.key, name, p.surface);
  }
}

void Painter::fill_quad(pf::Vec2 c, pf::Vec2 size, float rotation, pf::Color col) {
  // An opaque fill needs no blending, which the software renderer turns into a plain fill.
  SDL_SetRenderDrawBlendMode(renderer_, channel(col.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (std::fabs(rotation) < 0.01f) {
    SDL_SetRenderDrawColor(renderer_, channel(col.r), channel(col.g), channel(col.b), channel(col.a));
    SDL_FRect r{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    SDL_RenderFillRectF(renderer_, &r);
    return;
  }
  // Counter-clockwise on the screen, whose y runs down.
  float rad = rotation * kPi / 180;
  float cs = std::cos(rad), sn = std::sin(rad);
  SDL_Color sc{channel(col.r), channel(col.g), channel(col.b), channel(col.a)};
  SDL_Vertex v[4];
  const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    float x = corners[i][0] * size.x, y = corners[i][1] * size.y;
    v[i].position = {c.x + x * cs + y * sn, c.y - x * sn + y * cs};
    v[i].color = sc;
    v[i].tex_coord = {0, 0};
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void Painter::draw_rect(const pf::DrawCommand& d) { fill_quad(d.center, d.size, d.rotation, d.color); }

void Painter::draw_sprite(const pf::DrawCommand& d) {
  if (d.size.x < 0.5f || d.size.y < 0.5f) return;
  SDL_Texture* t = sprite_texture(d.sprite, d.size.x, d.size.y);
  if (!t) {
    // Loud on purpose: a hole in the art must be seen, not guessed at.
    fill_quad(d.center, d.size, d.rotation, {1, 0, 1, d.color.a});
    return;
  }
  tint(t, d.color);
  SDL_FRect dst{d.center.x - d.size.x / 2, d.center.y - d.size.y / 2, d.size.x, d.size.y};
  copy(renderer_, t, dst, d.rotation);
}

void Painter::draw_text(const pf::DrawCommand& d) {
  const TextTextures::Entry* e = texts_.get(d.text, d.font_px, d.bold);
  if (!e) return;
  float scale = d.font_px / static_cast<float>(e->px);
  float tw = static_cast<float>(e->w) * scale, th = static_cast<float>(e->h) * scale;
  float along = 0;  // from the line box's centre to the run's centre
  if (d.halign == pf::HAlign::Left) along = -d.size.x / 2 + tw / 2;
  if (d.halign == pf::HAlign::Right) along = d.size.x / 2 - tw / 2;
  float rad = d.rotation * kPi / 180;
  pf::Vec2 c{d.center.x + along * std::cos(rad), d.center.y - along * std::sin(rad)};
  tint(e->texture, d.color);
  SDL_FRect dst{c.x - tw / 2, c.y - th / 2, tw, th};
  copy(renderer_, e->texture, dst, d.rotation);
}

std::vector<pf::DrawCommand> advert_commands(int w, int h, const AdvertView& advert) {
  std::vector<pf::DrawCommand> out;
  if (!advert.showing) return out;
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  float s = advert_unit(w, h);
  auto rect = [&](pf::Vec2 at, pf::Vec2 size, pf::Color c) {
    pf::DrawCommand d;
    d.kind = pf::DrawCommand::Rect;
    d.center = at, d.size = size, d.color = c;
    out.push_back(d);
  };
  auto text = [&](const std::string& t, pf::Vec2 at, float px, pf::Color c) {
    pf::DrawCommand d;
    d.kind = pf::DrawCommand::TextRun;
    d.text = t;
    d.center = at;
    d.size = {fw, px * 1.25f};
    d.font_px = px;
    d.color = c;
    out.push_back(d);
  };
  rect({fw / 2, fh / 2}, {fw, fh}, {0.06f, 0.07f, 0.1f, 0.97f});
  rect({fw / 2, fh * 0.45f}, {s * 0.86f, s * 0.62f}, {0.2f, 0.26f, 0.38f, 1});
  text("Advert", {fw / 2, fh * 0.45f - s * 0.08f}, s * 0.1f, {1, 1, 1, 1});
  text("Reward in " + std::to_string(advert.seconds_left) + " s", {fw / 2, fh * 0.45f + s * 0.1f}, s * 0.06f,
       {0.85f, 0.9f, 1, 1});
  PixelRect b = advert_close_button(w, h);
  rect({b.x + b.w / 2, b.y + b.h / 2}, {b.w, b.h}, {0.9f, 0.9f, 0.92f, 1});
  text("X", {b.x + b.w / 2, b.y + b.h / 2}, b.h * 0.6f, {0.1f, 0.1f, 0.12f, 1});
  return out;
}

void Painter::draw_advert(const AdvertView& advert) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  for (const pf::DrawCommand& d : advert_commands(w, h, advert)) draw(d);
}

void Painter::draw(const pf::DrawCommand& d) {
  // Blending at no opacity leaves every pixel as it was; a pop-up waiting
  // to be shown costs a rotated copy otherwise.
  if (channel(d.color.a) == 0) return;
  switch (d.kind) {
    case pf::DrawCommand::Sprite:
      draw_sprite(d);
      break;
    case pf::DrawCommand::Rect:
      draw_rect(d);
      break;
    case pf::DrawCommand::TextRun:
      draw_text(d);
      break;
  }
}

void Painter::forget_still_layers() {
  still_.clear();
  steady_ = 0;
  steady_frames_ = 0;
}

bool Painter::draw_still_layers(const std::vector<pf::DrawCommand>& commands, std::size_t n, int w, int h) {
  if (!still_texture_ || still_w_ != w || still_h_ != h) {
    if (still_texture_) SDL_DestroyTexture(still_texture_);
    // The format of the screen itself, so that blending into the layer
    // gives the very pixels blending onto the screen gives.
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_ARGB8888};
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
    still_texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    still_w_ = w, still_h_ = h;
    if (!still_texture_) return false;
    SDL_SetTextureBlendMode(still_texture_, SDL_BLENDMODE_NONE);
  }
  SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, still_texture_) != 0) return false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  for (std::size_t i = 0; i < n; ++i) draw(commands[i]);
  SDL_SetRenderTarget(renderer_, screen);
  std::set<std::string> shown_later;
  for (std::size_t i = n; i < commands.size(); ++i)
    if (commands[i].kind == pf::DrawCommand::Sprite)
      shown_later.insert(
          bucket_key(commands[i].sprite, bucket(commands[i].size.x), bucket(commands[i].size.y)));
  const float large = kLargePicture * static_cast<float>(w) * static_cast<float>(h);
  for (std::size_t i = 0; i < n; ++i) {
    const pf::DrawCommand& d = commands[i];
    if (d.kind != pf::DrawCommand::Sprite || std::fabs(d.size.x * d.size.y) < large) continue;
    std::string key = bucket_key(d.sprite, bucket(d.size.x), bucket(d.size.y));
    if (shown_later.count(key) || keep_.count(key)) continue;
    sprites_.erase(key);
    let_go_.insert(key);
  }
#ifdef __GLIBC__
  // The rasterising threads leave freed pictures in their own heaps; give
  // the pages back rather than keep them for pictures not coming.
  malloc_trim(0);
#endif
  still_.assign(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(n));
  return true;
}

std::size_t Painter::still_prefix(const std::vector<pf::DrawCommand>& commands, int w, int h) {
  std::size_t held = 0;
  if (!still_.empty() && still_w_ == w && still_h_ == h && still_.size() <= commands.size() &&
      common_prefix(commands, still_) == still_.size())
    held = still_.size();
  // What the still layers hold is drawn already.
  rasterise_new_sprites(commands, held);
  // The still run ends with its last large picture: the small ones after
  // it are dogs and buttons, which may stand still a moment and then move.
  std::size_t same = common_prefix(commands, last_), run = 0;
  const float large = kLargePicture * static_cast<float>(w) * static_cast<float>(h);
  for (std::size_t i = 0; i < same; ++i)
    if (std::fabs(commands[i].size.x * commands[i].size.y) >= large) run = i + 1;
  if (run == steady_) {
    ++steady_frames_;
  } else {
    steady_ = run;
    steady_frames_ = 0;
  }
  if (steady_ > held && steady_frames_ >= kSteadyFrames && draw_still_layers(commands, steady_, w, h))
    held = steady_;
  if (held == 0) still_.clear();
  return held;
}

void Painter::paint(const std::vector<pf::DrawCommand>& commands, const AdvertView& advert) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  std::size_t first = still_prefix(commands, w, h);
  if (first > 0) {
    SDL_Rect all{0, 0, w, h};
    SDL_RenderCopy(renderer_, still_texture_, nullptr, &all);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  for (std::size_t i = first; i < commands.size(); ++i) draw(commands[i]);
  if (advert.showing) draw_advert(advert);
  still_used_ = first;
  last_ = commands;
}

SDL_Surface* Painter::read_pixels() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

std::string Painter::save_png(const std::string& file) const { return save_frame_png(read_pixels(), file); }

}  // namespace sdl
