// Text through SDL_ttf: one set of fonts measures and draws, so the engine's
// wrapping matches the pixels on the screen.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "backends/sdl/lru.h"
#include "platform/services.h"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf names it so
struct SDL_Renderer;
struct SDL_Texture;

namespace sdl {

class TtfFonts : public pf::TextMeasure {
 public:
  // Bold and regular font files; a regular file that cannot be opened falls
  // back to the bold one. Check ok() after construction.
  TtfFonts(std::string bold_file, std::string regular_file);
  ~TtfFonts() override;
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  bool ok() const { return ok_; }
  const std::string& bold_file() const { return bold_file_; }

  // Widths come from the bold face: most of the game's text is bold, and a
  // regular run is never wider, so wrapping never lets it overflow.
  float text_width(std::string_view utf8, float font_px) const override;

  // Fonts are opened at whole pixel sizes; fractional sizes scale from there.
  static int pixel_size(float font_px);
  _TTF_Font* font(int px, bool bold) const;

 private:
  std::string bold_file_, regular_file_;
  bool ok_ = false;
  mutable Lru<int, _TTF_Font*> fonts_;  // key: px * 2 + bold
  // Wrapping asks the same widths every frame; remembering them keeps an
  // idle frame cheap.
  mutable std::unordered_map<std::string, float> widths_;
};

// Rendered text lines as textures, white, tinted when drawn.
class TextTextures {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int px = 0;
  };
  TextTextures(SDL_Renderer* renderer, const TtfFonts& fonts, std::size_t capacity = 256);

  // The texture for a line at a size, or null when the font cannot draw it.
  const Entry* get(const std::string& text, float font_px, bool bold);
  std::size_t size() const { return cache_.size(); }

 private:
  SDL_Renderer* renderer_;
  const TtfFonts& fonts_;
  Lru<std::string, Entry> cache_;
};

// The bundled font if present, else a system font with Latin and Cyrillic.
std::string find_font(const std::string& asset_dir, const std::string& file);

}  // namespace sdl
