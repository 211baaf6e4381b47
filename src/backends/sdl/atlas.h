// The prebuilt art (see atlas_format.h), mapped into memory: a picture at
// the size the reference screen draws it costs no rasterising, and only the
// pages drawn from are read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backends/sdl/picture.h"

namespace sdl {

class Atlas {
 public:
  // The atlas in `file`; null when there is none or it is not one.
  static std::unique_ptr<Atlas> open(const std::string& file);
  // PAWFUSE_ATLAS if set, else pawfuse.atlas beside the game (where the
  // build puts it) or in its asset folder; empty when there is none.
  static std::string default_file();
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // `name` at exactly `w` x `h`, if the atlas holds it made from the same
  // art (`art_hash`: atlas_format::art_hash of the SVG's text); null otherwise.
  PicturePtr find(const std::string& name, int w, int h, uint64_t art_hash) const;
  std::size_t size() const { return entries_.size(); }

 private:
  Atlas() = default;
  struct Held {
    uint32_t w, h;
    bool opaque;
    uint64_t hash, offset;
  };
  const unsigned char* map_ = nullptr;
  std::size_t bytes_ = 0;
  std::unordered_map<std::string, Held> entries_;  // by name and size, "name WxH"
};

}  // namespace sdl
