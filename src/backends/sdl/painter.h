// Renders a frame's draw list with an SDL renderer: sprites from the asset
// folder rasterised at the size they are drawn, filled rectangles, text runs,
// and the simulated advert over everything while it runs.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backends/sdl/lru.h"
#include "backends/sdl/sdl_text.h"
#include "platform/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace pf {
class SimulatedAds;
}

namespace sdl {

// What the advert overlay shows; equal states draw equal pixels.
struct AdvertView {
  bool showing = false;
  int seconds_left = 0;
  friend bool operator==(const AdvertView&, const AdvertView&) = default;
};
AdvertView advert_view(const pf::SimulatedAds* ads);

// The advert's close button, in screen pixels.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};
PixelRect advert_close_button(int screen_w, int screen_h);
// The advert over a screen of `w` x `h` pixels, as commands drawn last.
std::vector<pf::DrawCommand> advert_commands(int w, int h, const AdvertView& advert);

// Whether two lists draw the same pixels (the objects they came from aside).
bool same_picture(const std::vector<pf::DrawCommand>& a, const std::vector<pf::DrawCommand>& b);

class Painter {
 public:
  using Log = std::function<void(const std::string&)>;
  Painter(SDL_Renderer* renderer, const TtfFonts& fonts, std::string sprite_dir, Log log);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Clears the target and draws the commands in order, then the advert.
  // A run of first commands that stays the same from frame to frame (the
  // background and the field under the dogs) is drawn once into a texture
  // of its own and copied from there; the picture is the same.
  void paint(const std::vector<pf::DrawCommand>& commands, const AdvertView& advert);
  // Draws the still layers again at the next paint: after the renderer lost
  // the contents of its target textures.
  void forget_still_layers();
  // The target's pixels as a 32-bit surface (free with SDL_FreeSurface).
  SDL_Surface* read_pixels() const;
  // Writes the target as PNG; returns an error text, or empty.
  std::string save_png(const std::string& file) const;

  std::size_t sprite_textures() const { return sprites_.size(); }
  std::size_t text_textures() const { return texts_.size(); }
  // How many first commands the last paint copied from the still layers.
  std::size_t still_commands() const { return still_used_; }

 private:
  struct SpriteTexture {
    SDL_Texture* texture = nullptr;
  };
  struct Source {
    bool missing = false;
    bool svg = false;
    std::string bytes;            // the SVG text, kept to rasterise new sizes
    float width = 0, height = 0;  // the SVG's own size, when it says
    SDL_Texture* png = nullptr;
  };
  // A sprite size not rasterised yet.
  struct Pending {
    std::string key;
    const Source* source = nullptr;
    int w = 0, h = 0;
    SDL_Surface* surface = nullptr;
  };
  void draw_sprite(const pf::DrawCommand& d);
  void draw_rect(const pf::DrawCommand& d);
  void draw_text(const pf::DrawCommand& d);
  void draw_advert(const AdvertView& advert);
  void draw(const pf::DrawCommand& d);
  // How many first commands of `commands` the still layers hold, after
  // (re)drawing them if the last frames have shown a longer still run.
  std::size_t still_prefix(const std::vector<pf::DrawCommand>& commands, int w, int h);
  bool draw_still_layers(const std::vector<pf::DrawCommand>& commands, std::size_t n, int w, int h);
  void fill_quad(pf::Vec2 center, pf::Vec2 size, float rotation, pf::Color c);
  SDL_Texture* sprite_texture(const std::string& name, float w, float h);
  SDL_Texture* make_texture(const std::string& key, const std::string& name, SDL_Surface* s);
  // Rasterises, side by side on the machine's cores, every sprite size the
  // commands draw that is not rasterised yet: a new scene's art at once.
  void rasterise_new_sprites(const std::vector<pf::DrawCommand>& commands, std::size_t from);
  Source& source(const std::string& name);

  SDL_Renderer* renderer_;
  TextTextures texts_;
  std::string dir_;
  Log log_;
  std::map<std::string, Source> sources_;
  Lru<std::string, SpriteTexture> sprites_;

  // The still layers: the first `still_.size()` commands drawn on black.
  SDL_Texture* still_texture_ = nullptr;
  int still_w_ = 0, still_h_ = 0;
  std::vector<pf::DrawCommand> still_;
  std::size_t still_used_ = 0;
  // Screen-sized pictures only the still layers show are let go once drawn
  // there (they are most of the memory); one that is wanted again after all
  // is kept from then on.
  std::set<std::string> let_go_, keep_;
  // The previous frame's list, and how long its first `steady_` commands
  // have stayed the same.
  std::vector<pf::DrawCommand> last_;
  std::size_t steady_ = 0;
  int steady_frames_ = 0;
};

}  // namespace sdl
