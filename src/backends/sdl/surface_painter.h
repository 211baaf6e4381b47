// The software path: draws a frame's draw list straight onto the window's
// own 32-bit surface with pixman, and only where the picture changed.
//
// - Every picture is made once at the whole-pixel size it is drawn at (from
//   the prebuilt art when it has that size, else rasterised), and a dog that
//   rocks is drawn from poses made once at steps of kPoseStep degrees: a
//   sprite is one plain copy. Sizes that change from frame to frame (a
//   squash, a menu growing in) are drawn scaled from the nearest picture
//   until they hold still; turns past kPoseRange are drawn turned. A pulse
//   (a size that keeps changing) is drawn, upright, as a copy of the
//   picture at its nearest step of a grid of sizes (size_steps.h).
// - What has not changed for a few frames and has nothing moving under it
//   (the background, the field, the bar and its buttons, a dog at rest) is
//   kept drawn in a still layer of the screen's size.
// - A frame draws again only the boxes where it differs from the last one:
//   the still layer copied there, then what moves, over it; the window
//   shows only those boxes. The pixels are those of drawing it all.
#pragma once

#include <SDL_rect.h>
#include <pixman.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/sdl/lru.h"
#include "backends/sdl/painter.h"
#include "backends/sdl/picture.h"
#include "backends/sdl/sdl_text.h"
#include "backends/sdl/size_steps.h"
#include "platform/draw_list.h"
#include "platform/draw_list_diff.h"

struct SDL_Surface;

namespace sdl {

class Atlas;
class PictureCache;

class SurfacePainter {
 public:
  struct Placed;  // where and how a command goes
  using Log = std::function<void(const std::string&)>;
  // `atlas` may be null: everything is rasterised then. `kept`, when given
  // (it outlives the painter), gives the pictures earlier starts rasterised
  // at the screen's size, and keeps the ones this one rasterises.
  SurfacePainter(const TtfFonts& fonts, std::string sprite_dir, Log log,
                 std::shared_ptr<const Atlas> atlas = {}, PictureCache* kept = nullptr);
  ~SurfacePainter();
  SurfacePainter(const SurfacePainter&) = delete;
  SurfacePainter& operator=(const SurfacePainter&) = delete;

  // Draws the commands, then the advert, on `target`, changing only the
  // pixels that differ from the last frame painted there, and returns the
  // boxes it drew (none when nothing changed). A target other than the last
  // one, resized or forgotten, is drawn in full.
  const std::vector<SDL_Rect>& paint(SDL_Surface* target, const std::vector<pf::DrawCommand>& commands,
                                     const AdvertView& advert);
  // The target's pixels are not those of the last paint (the system lost
  // them): the next paint draws everything.
  void forget() { forgotten_ = true; }
  // The last target's pixels as a 32-bit ARGB surface (free with SDL_FreeSurface).
  SDL_Surface* read_pixels() const;
  std::string save_png(const std::string& file) const;

  // The poses a turn is drawn from: whole steps up to the range either way.
  static constexpr float kPoseStep = 1.5f;
  static constexpr float kPoseRange = 15;
  // The angle a command turned by `degrees` is drawn at: the nearest pose
  // within the range, the turn itself past it.
  static float drawn_angle(float degrees);
  // Off: every turn is drawn through a transform, none from a pose (to
  // compare the two).
  void set_poses(bool on) { poses_ = on; }
  // Off: every picture is blended over the whole of its box, not only over
  // its tiles that have pixels (to compare the two).
  void set_trimming(bool on) { trimming_ = on; }
  // Off: a pulse is drawn scaled from the nearest picture, as any size on
  // its way is (to compare the two).
  void set_size_steps(bool on) { size_steps_ = on; }

  // The last paint drew a sprite scaled from a picture of another size (it
  // was changing size): the same frame painted again draws it as it is.
  bool provisional() const { return provisional_; }

  // What the last paint did, for tests and measurements.
  std::size_t still_commands() const { return still_used_; }
  // Drawings the last paint placed through a transform (scaled or turned).
  std::size_t transformed() const { return transformed_; }
  long long drawn_pixels() const { return drawn_pixels_; }
  std::size_t pictures() const { return cache_.size(); }
  std::size_t picture_bytes() const { return cache_.weight(); }
  // How much of the screen the still layer holds drawn.
  long long layer_pixels() const;

 private:
  struct Source;
  struct Cached {
    PicturePtr picture;
    std::string sprite;  // for an upright sprite picture: its name and size
    int w = 0, h = 0;
  };

  Source& source(const std::string& name);
  // Where and how each command goes; rasterises what the frame lacks first.
  void place_all(const std::vector<pf::DrawCommand>& frame, bool repeat);
  Placed place(const pf::DrawCommand& d);
  Placed place_sprite(const pf::DrawCommand& d);
  Placed place_text(const pf::DrawCommand& d);
  Placed place_rect(const pf::DrawCommand& d, pf::Color c);
  PicturePtr cached(const std::string& key);
  PicturePtr keep(const std::string& key, PicturePtr p, const std::string& sprite = {}, int w = 0, int h = 0);
  PicturePtr upright(const std::string& name, Source& src, int w, int h);
  // `from_art`: only among the pictures made from the art (not a step's).
  PicturePtr nearest(const std::string& name, int w, int h, std::string& key, bool from_art = false);
  PicturePtr tint_of(const std::string& key, const PicturePtr& p, pf::Color c);
  void rasterise_missing(const std::vector<pf::DrawCommand>& frame, bool repeat);
  std::size_t step_budget() const;
  static bool keeps_shape(const Source& src, int w, int h);

  // The still layer's pixels, in mapped memory whose pages are touched only
  // where the layer has been drawn.
  class StillLayer {
   public:
    StillLayer();
    ~StillLayer();
    void reset(pixman_format_code_t format, int w, int h);  // nothing drawn yet
    pixman_image_t* image() const { return image_; }
    pixman_region32_t* drawn() { return &drawn_; }  // where it holds its drawings

   private:
    void* pixels_ = nullptr;
    std::size_t bytes_ = 0;
    pixman_image_t* image_ = nullptr;
    pixman_region32_t drawn_;
  };
  // What a redraw puts where: the layer's drawings on black, a frame's
  // moving things over the layer, or every drawing on black.
  enum class Pass { Layer, Frame, Whole };

  void start_on(SDL_Surface* target);
  void update_still_layer(const std::vector<pf::Drawn>& drawn, const pf::FrameDiff& diff);
  void redraw(pixman_image_t* dst, pixman_region32_t& region, Pass pass);
  // Draws within the clip `part`, only where the picture has pixels.
  void draw(const Placed& p, pixman_image_t* dst, pixman_region32_t& part);
  void draw_clipped(const Placed& p, pixman_image_t* dst);
  pixman_image_t* alpha_mask(uint8_t alpha);

  const TtfFonts& fonts_;
  std::string dir_;
  Log log_;
  std::shared_ptr<const Atlas> atlas_;
  PictureCache* kept_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Source>> sources_;
  Lru<std::string, Cached> cache_;
  std::size_t budget_ = 0;  // for the pictures a frame does not draw
  bool poses_ = true;
  bool trimming_ = true;
  bool size_steps_ = true;
  bool provisional_ = false;
  int frames_since_trim_ = 0;
  std::unordered_map<std::string, std::vector<std::pair<int, int>>>
      sizes_;  // upright pictures held, by sprite
  // For each object and sprite size, the frames in a row it was drawn at it.
  std::unordered_map<std::string, int> held_, held_before_;
  // For each object, the frames in a row its size changed in.
  std::unordered_map<const void*, int> resized_, resized_before_;
  // The pictures made at a pulse's steps, by key, and their bytes: they have
  // a budget of their own, so that they never push out a dog's poses.
  std::unordered_map<std::string, std::size_t> steps_;
  std::size_t step_bytes_ = 0;
  pixman_image_t* masks_[256] = {};

  // The target and what is on it.
  SDL_Surface* target_ = nullptr;
  void* target_pixels_ = nullptr;
  int w_ = 0, h_ = 0;
  uint32_t format_ = 0;
  bool forgotten_ = true;
  pixman_image_t* frame_ = nullptr;
  StillLayer layer_;
  std::vector<Placed> placed_, last_placed_;
  std::vector<pf::DrawCommand> last_frame_;
  std::vector<pf::Drawn> last_drawn_;
  pf::StillLayer still_;  // which of the last frame's drawings the layer holds
  std::vector<SDL_Rect> changed_;
  std::size_t still_used_ = 0;
  std::size_t transformed_ = 0;
  long long drawn_pixels_ = 0;
};

}  // namespace sdl
