/*
 * Opens fonts at whole pixel sizes, measures lines with them and renders lines to white textures,
 * keeping the results for later calls. TextTextures borrows its fonts from a TtfFonts, which must
 * outlive it. Both round sizes through pixel_size, so measuring and drawing use the same opened
 * size.
 */
#include "backends/sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>

namespace sdl {

namespace {
constexpr std::size_t kMaxRememberedWidths = 8192;
// Where Debian's fonts-manrope puts the game's font (an installed game uses
// it rather than a copy of its own), and a font every Debian desktop has.
constexpr const char* kDebianManrope = "/usr/share/fonts/truetype/manrope/";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}  // namespace

// An error while looking counts as "not there" instead of throwing. The last path is returned
// unchecked, so its absence shows only on opening.
std::string find_font(const std::string& asset_dir, const std::string& file) {
  std::error_code ec;
  std::string bundled = asset_dir + "/fonts/" + file;
  if (std::filesystem::exists(bundled, ec)) return bundled;
  std::string debian = kDebianManrope + file;
  if (std::filesystem::exists(debian, ec)) return debian;
  return kSystemFont;
}

TtfFonts::TtfFonts(std::string bold_file, std::string regular_file)
    : bold_file_(std::move(bold_file)), regular_file_(std::move(regular_file)), fonts_(32, [](_TTF_Font*& f) {
        if (f) TTF_CloseFont(f);
      }) {
  if (!TTF_WasInit() && TTF_Init() != 0) return;
  ok_ = font(16, true) != nullptr;
}

TtfFonts::~TtfFonts() { fonts_.clear(); }

int TtfFonts::pixel_size(float font_px) { return std::max(1, static_cast<int>(std::lround(font_px))); }

// A regular face that falls back to bold is opened again under its own key, so no handle sits
// under two keys and gets closed twice. Failures are not remembered: the next call tries again.
_TTF_Font* TtfFonts::font(int px, bool bold) const {
  int key = px * 2 + (bold ? 1 : 0);
  if (_TTF_Font** f = fonts_.find(key)) return *f;
  _TTF_Font* f = TTF_OpenFont((bold ? bold_file_ : regular_file_).c_str(), px);
  if (!f && !bold) f = TTF_OpenFont(bold_file_.c_str(), px);
  if (!f) return nullptr;
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return fonts_.put(key, f);
}

float TtfFonts::text_width(std::string_view utf8, float font_px) const {
  if (utf8.empty() || font_px <= 0) return 0;
  int px = pixel_size(font_px);
  std::string key = std::to_string(px) + '\x1f';
  key.append(utf8);
  // Widths are stored at the whole size and scaled on the way out: 80 measured at 16 px gives 78
  // for 15.6.
  if (auto it = widths_.find(key); it != widths_.end()) return it->second * font_px / static_cast<float>(px);
  _TTF_Font* f = font(px, true);
  int w = 0, h = 0;
  // The text is read from the key's tail because a string_view need not end in a null.
  if (!f || TTF_SizeUTF8(f, key.c_str() + key.find('\x1f') + 1, &w, &h) != 0) {
    // The estimate counts bytes, not letters: ten bytes at 16 px give 88, and a Cyrillic letter
    // counts twice.
    w = static_cast<int>(0.55f * static_cast<float>(px) * static_cast<float>(utf8.size()));
  }
  if (widths_.size() >= kMaxRememberedWidths) widths_.clear();
  widths_[key] = static_cast<float>(w);
  return static_cast<float>(w) * font_px / static_cast<float>(px);
}

TextTextures::TextTextures(SDL_Renderer* renderer, const TtfFonts& fonts, std::size_t capacity)
    : renderer_(renderer), fonts_(fonts), cache_(capacity, [](Entry& e) {
        if (e.texture) SDL_DestroyTexture(e.texture);
      }) {}

const TextTextures::Entry* TextTextures::get(const std::string& text, float font_px, bool bold) {
  if (text.empty()) return nullptr;
  int px = TtfFonts::pixel_size(font_px);
  // Colour and opacity are applied when drawing, so one texture serves every
  // tint of the same line.
  std::string key = std::to_string(px) + (bold ? "b" : "r") + '\x1f' + text;
  if (Entry* e = cache_.find(key)) return e;
  _TTF_Font* f = fonts_.font(px, bold);
  if (!f) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  Entry e;
  e.texture = SDL_CreateTextureFromSurface(renderer_, s);
  e.w = s->w;
  e.h = s->h;
  e.px = px;
  SDL_FreeSurface(s);
  if (!e.texture) return nullptr;
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
  // Points into the cache, where a later call may evict the entry.
  return &cache_.put(key, e);
}

}  // namespace sdl
