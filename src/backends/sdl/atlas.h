// The prebuilt art (see atlas_format.h), mapped into memory: a picture at
// the size the reference screen draws it costs no rasterising, and only the
// pages drawn from are read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/sdl/picture.h"

namespace sdl {

class Atlas : public std::enable_shared_from_this<Atlas> {
 public:
  // The atlas in `file`; null when there is none or it is not one. The
  // pictures it gives keep it mapped for as long as they live.
  static std::shared_ptr<Atlas> open(const std::string& file);
  // PAWFUSE_ATLAS if set, else pawfuse.atlas beside the game (where the
  // build puts it) or in its asset folder; empty when there is none.
  static std::string default_file();
  // The build's file `name` beside the game (the tests and benchmarks run a
  // folder below it), else in `assets`; empty when neither has it.
  static std::string beside_game(const std::string& name, const std::string& assets);
  // How a picture is known: its name and size, "name WxH".
  static std::string key(const std::string& name, int w, int h);
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // `name` at exactly `w` x `h`, if the atlas holds it made from the same
  // art (`art_hash`: atlas_format::art_hash of the SVG's text) and its
  // pixels are whole (when the file keeps their sum); null otherwise.
  PicturePtr find(const std::string& name, int w, int h, uint64_t art_hash) const;
  std::size_t size() const { return entries_.size(); }

  // What the file holds, for writing it again with more.
  struct Listed {
    std::string name;
    int w, h;
    bool opaque;
    uint64_t art_hash;
    const uint32_t* pixels;
    std::string key;
  };
  std::vector<Listed> list() const;
  // Its pixels match their sum (or the file keeps none); reads them.
  bool intact(const Listed& e) const;
  // Its pages go back to the system (read again from the file if needed).
  static void release(const Listed& e);

 private:
  Atlas() = default;
  struct Held {
    std::string name;
    uint32_t w, h;
    bool opaque, summed;
    uint32_t sum;
    uint64_t hash, offset;
  };
  bool intact(const Held& e) const;
  const unsigned char* map_ = nullptr;
  std::size_t bytes_ = 0;
  std::unordered_map<std::string, Held> entries_;  // by name and size, "name WxH"
};

}  // namespace sdl
