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
#include "backends/sdl/sprite_raster.h"

namespace af = sdl::atlas_format;

namespace {

struct Picture {
  std::string name;
  int w = 0, h = 0;
  af::Entry entry{};
  std::vector<uint32_t> pixels;
};

// Premultiplied ARGB, as the window draws from.
bool load(Picture& p, const std::string& png) {
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return false;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb || argb->w != p.w || argb->h != p.h) {
    if (argb) SDL_FreeSurface(argb);
    return false;
  }
  p.pixels.resize(static_cast<std::size_t>(p.w) * p.h);
  bool opaque = true;
  for (int y = 0; y < p.h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < p.w; ++x) {
      uint32_t c = row[x], a = c >> 24;
      auto times = [a](uint32_t v) { return (v * a + 127) / 255; };
      opaque = opaque && a == 255;
      p.pixels[static_cast<std::size_t>(y) * p.w + x] =
          (a << 24) | (times((c >> 16) & 255) << 16) | (times((c >> 8) & 255) << 8) | times(c & 255);
    }
  }
  SDL_FreeSurface(argb);
  p.entry.flags = opaque ? af::kOpaque : 0;
  return true;
}

}  // namespace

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
    std::memcpy(p.entry.name, p.name.data(), p.name.size());
    p.entry.width = static_cast<uint32_t>(p.w);
    p.entry.height = static_cast<uint32_t>(p.h);
    p.entry.art_hash = af::art_hash(svg);
    pictures.push_back(std::move(p));
  }
  auto page = [](uint64_t at) { return (at + af::kPage - 1) / af::kPage * af::kPage; };
  uint64_t at = page(sizeof af::kMagic + 4 + pictures.size() * sizeof(af::Entry));
  for (Picture& p : pictures) {
    p.entry.offset = at;
    at = page(at + p.pixels.size() * 4);
  }
  std::string tmp = out + ".tmp";
  std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
  auto count = static_cast<uint32_t>(pictures.size());
  f.write(af::kMagic, sizeof af::kMagic);
  f.write(reinterpret_cast<const char*>(&count), 4);
  for (const Picture& p : pictures) f.write(reinterpret_cast<const char*>(&p.entry), sizeof p.entry);
  for (const Picture& p : pictures) {
    f.seekp(static_cast<std::streamoff>(p.entry.offset));
    f.write(reinterpret_cast<const char*>(p.pixels.data()),
            static_cast<std::streamsize>(p.pixels.size() * 4));
  }
  // The last picture's page, whole.
  f.seekp(static_cast<std::streamoff>(at - 1));
  f.put(0);
  f.close();
  if (!f || std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::cerr << "pawfuse_atlas_pack: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
