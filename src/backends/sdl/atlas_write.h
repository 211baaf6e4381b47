// Writes a file of pictures in the prebuilt art's format (atlas_format.h):
// the build's pack tool writes the prebuilt art with it, the window the
// pictures it keeps in the player's cache folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdl {

struct AtlasPicture {
  std::string name;
  int w = 0, h = 0;
  bool opaque = false;
  uint64_t art_hash = 0;
  const uint32_t* pixels = nullptr;  // premultiplied ARGB, w * h of them, rows packed
};

// Writes `pictures` to `file` through a file of its own beside it, renamed
// over `file` once whole: a reader finds the old file or the new one, never
// a part. Returns an error text, or empty.
std::string write_atlas(const std::string& file, const std::vector<AtlasPicture>& pictures);

}  // namespace sdl
