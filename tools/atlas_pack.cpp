// Packs the build's rasterised pictures into the prebuilt art file the
// window maps (format: src/backends/sdl/atlas_format.h).
//   pawfuse_atlas_pack OUT SPRITE_DIR PNG_DIR LIST
// LIST names one picture a line, "sprite WIDTHxHEIGHT"; PNG_DIR holds each
// as sprite-WIDTHxHEIGHT.png, SPRITE_DIR the SVG it was made from.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "backends/sdl/atlas_format.h"
#include "backends/sdl/atlas_write.h"
#include "backends/sdl/sprite_raster.h"

namespace af = sdl::atlas_format;

namespace {

// One picture on its way into the atlas: main fills in the name and size from a list line, load
// adds the pixels and the opaque flag, and the hash comes from the SVG's text.
struct Picture {
  std::string name;
  int w = 0, h = 0;
  bool opaque = false;
  uint64_t art_hash = 0;
  std::vector<uint32_t> pixels;
};

// Premultiplied ARGB, as the window draws from.
bool load(Picture& p, const std::string& png) {
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return false;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  // The loops below index by the listed size, so a PNG of another size is refused here.
  if (!argb || argb->w != p.w || argb->h != p.h) {
    if (argb) SDL_FreeSurface(argb);
    return false;
  }
  p.pixels.resize(static_cast<std::size_t>(p.w) * p.h);
  bool opaque = true;
  for (int y = 0; y < p.h; ++y) {
    // The pitch counts bytes and may include padding, so each row is found through a byte pointer.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < p.w; ++x) {
      uint32_t c = row[x], a = c >> 24;
      // Adding 127 rounds to the nearest value: 101 at alpha 128 gives 13055 / 255 = 51, where
      // plain division would give 50.
      auto times = [a](uint32_t v) { return (v * a + 127) / 255; };
      opaque = opaque && a == 255;
      p.pixels[static_cast<std::size_t>(y) * p.w + x] =
          (a << 24) | (times((c >> 16) & 255) << 16) | (times((c >> 8) & 255) << 8) | times(c & 255);
    }
  }
  SDL_FreeSurface(argb);
  p.opaque = opaque;
  return true;
}

}  // namespace

// Returns 2 for a wrong argument count and 1 for any other failure. Every listed picture loads
// before writing starts, so a bad line stops the run with OUT untouched.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: pawfuse_atlas_pack OUT SPRITE_DIR PNG_DIR LIST\n";
    return 2;
  }
  const std::string out = argv[1], sprites = argv[2], pngs = argv[3];
  std::ifstream list(argv[4]);
  std::vector<Picture> pictures;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    Picture p;
    char name[64] = {};
    // The width 63 leaves room in the buffer for the closing zero, and the length test does the
    // same for kNameBytes. "dog 64x" reads only two fields and is refused.
    if (std::sscanf(line.c_str(), "%63s %dx%d", name, &p.w, &p.h) != 3 || p.w <= 0 || p.h <= 0 ||
        std::strlen(name) >= af::kNameBytes) {
      std::cerr << "pawfuse_atlas_pack: cannot read the line \"" << line << "\"\n";
      return 1;
    }
    p.name = name;
    std::string svg, size = std::to_string(p.w) + "x" + std::to_string(p.h);
    if (!sdl::read_file(sprites + "/" + p.name + ".svg", svg) ||
        !load(p, pngs + "/" + p.name + "-" + size + ".png")) {
      std::cerr << "pawfuse_atlas_pack: no picture of " << p.name << " at " << size << "\n";
      return 1;
    }
    p.art_hash = af::art_hash(svg);
    pictures.push_back(std::move(p));
  }
  std::vector<sdl::AtlasPicture> out_pictures;
  // The entries point at pixels that `pictures` owns, so it must stay unchanged until write_atlas
  // returns.
  for (const Picture& p : pictures)
    out_pictures.push_back({p.name, p.w, p.h, p.opaque, p.art_hash, p.pixels.data()});
  if (std::string error = sdl::write_atlas(out, out_pictures); !error.empty()) {
    std::cerr << "pawfuse_atlas_pack: " << error << "\n";
    return 1;
  }
  return 0;
}
