// The prebuilt art's file: every picture the reference screen (1080 x 1920)
// draws, rasterised at build time at exactly the size it is drawn there, as
// premultiplied 32-bit ARGB ready to copy, each at a page boundary so that
// the window maps the file and reads only the pages it draws.
//
//   magic (16 bytes), entry count (uint32), then per entry: name (48 bytes,
//   zero-padded), width, height, flags (kOpaque), a zero (uint32 each), hash
//   of the SVG it was made from, offset of its pixels in the file (uint64);
//   rows of width * 4 bytes follow at the offsets. Numbers in the machine's
//   own byte order.
#pragma once

#include <cstdint>
#include <string_view>

namespace sdl::atlas_format {

constexpr char kMagic[16] = {'P', 'A', 'W', 'F', 'U', 'S', 'E', ' ', 'A', 'R', 'T', ' ', 'v', '1', '\n', 0};
constexpr std::size_t kNameBytes = 48;
constexpr std::size_t kPage = 4096;

// Every pixel of the picture is fully opaque.
constexpr uint32_t kOpaque = 1;

struct Entry {
  char name[kNameBytes];
  uint32_t width, height, flags, zero;
  uint64_t art_hash;
  uint64_t offset;
};
static_assert(sizeof(Entry) == 80);

// FNV-1a over the SVG's bytes: a picture made from other art is not used.
inline uint64_t art_hash(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace sdl::atlas_format
