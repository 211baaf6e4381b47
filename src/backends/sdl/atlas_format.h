// The prebuilt art's file: every picture the reference screen (1080 x 1920)
// draws, rasterised at build time at exactly the size it is drawn there, as
// premultiplied 32-bit ARGB ready to copy, each at a page boundary so that
// the window maps the file and reads only the pages it draws.
//
//   magic (16 bytes), entry count (uint32), then per entry: name (48 bytes,
//   zero-padded), width, height, flags (kOpaque, kSummed), a check sum of
//   its pixels or zero (uint32 each), hash of the SVG it was made from,
//   offset of its pixels in the file (uint64); rows of width * 4 bytes
//   follow at the offsets. Numbers in the machine's own byte order.
//
// The same file holds the pictures a window rasterised, kept in the
// player's cache folder (picture_cache.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sdl::atlas_format {

constexpr char kMagic[16] = {'P', 'A', 'W', 'F', 'U', 'S', 'E', ' ', 'A', 'R', 'T', ' ', 'v', '1', '\n', 0};
constexpr std::size_t kNameBytes = 48;
constexpr std::size_t kPage = 4096;

// Every pixel of the picture is fully opaque.
constexpr uint32_t kOpaque = 1;
// The entry's `sum` is pixel_sum of its pixels: a picture whose pixels were
// damaged on the disk is not used.
constexpr uint32_t kSummed = 2;

struct Entry {
  char name[kNameBytes];
  uint32_t width, height, flags, sum;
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

// A check sum of `count` pixels, quick enough to run over every picture a
// start reads (four independent lanes of multiply and xor: each step is one
// to one, so any single changed pixel changes the sum).
inline uint32_t pixel_sum(const uint32_t* px, std::size_t count) {
  constexpr uint64_t kOdd = 0x9e3779b97f4a7c15ull;
  uint64_t lane[4] = {1, 2, 3, 4};
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8)
    for (std::size_t k = 0; k < 4; ++k) {
      uint64_t two = static_cast<uint64_t>(px[i + 2 * k]) | static_cast<uint64_t>(px[i + 2 * k + 1]) << 32;
      lane[k] = (lane[k] ^ two) * kOdd;
    }
  for (; i < count; ++i) lane[0] = (lane[0] ^ px[i]) * kOdd;
  uint64_t h = count;
  for (uint64_t l : lane) h = (h ^ l ^ (l >> 29)) * kOdd;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace sdl::atlas_format
