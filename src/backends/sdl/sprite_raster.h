// SVG art to pixels with SDL_image's rasteriser: at a size whose sides are
// at least those asked for (the renderer scales the rest), or at exactly a
// size (the software path copies it as it is). Pictures of a quarter of a
// million pixels or more are rasterised in bands of whole pixel rows, side
// by side on the machine's cores.
#pragma once

#include <string>

struct SDL_Surface;

namespace sdl {

// A file's bytes (an SVG's text); false when it cannot be read.
bool read_file(const std::string& file, std::string& out);

// Writes a frame read back as PNG and frees it; returns an error text, or
// empty. A null frame is one that could not be read.
std::string save_frame_png(SDL_Surface* frame, const std::string& file);

// The size an SVG gives itself on its root element (plain pixels only), or zero.
void svg_size(const std::string& text, float& w, float& h);

// Rasterises so that both sides are at least `bw` x `bh`, keeping the
// picture's shape: by width first, by height when the picture is taller
// than the box. 32-bit RGBA, not premultiplied; null on failure.
SDL_Surface* rasterise_bucket(const std::string& bytes, float svg_w, float svg_h, int bw, int bh);

// Rasterises at exactly `w` x `h` pixels, stretched to that shape as the
// box it is drawn in stretches it. Needs the SVG's own size; null when it
// does not say it or the rasteriser fails.
// Large pictures go in up to `most_bands` bands side by side (one: on this
// thread alone, holding the least memory); the pixels are the same.
SDL_Surface* rasterise_exact(const std::string& bytes, float svg_w, float svg_h, int w, int h,
                             int most_bands = 16);

}  // namespace sdl
