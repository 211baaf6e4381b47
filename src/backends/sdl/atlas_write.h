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

// A file written a picture at a time, each as soon as it is made, so that
// only the ones in hand are in memory. It goes to a file of its own beside
// `file`, renamed over `file` once whole: a reader finds the old file or the
// new one, never a part.
class AtlasStream {
 public:
  struct Slot {
    std::string name;
    int w, h;
  };
  // Room for every slot; the ones never put are left out of the file.
  AtlasStream(std::string file, std::vector<Slot> slots);
  // A stream not finished leaves nothing behind.
  ~AtlasStream();
  AtlasStream(const AtlasStream&) = delete;
  AtlasStream& operator=(const AtlasStream&) = delete;

  // Empty, or why nothing can be written.
  const std::string& error() const { return error_; }
  // The pixels of slot `i` (its w * h, premultiplied ARGB, rows packed).
  // Slots may be put from several threads at once, each slot once.
  void put(std::size_t i, const uint32_t* pixels, bool opaque, uint64_t art_hash);
  // Writes the list of what was put and renames the file into place;
  // returns an error text, or empty.
  std::string finish();

 private:
  struct Placed;
  std::string file_, tmp_;
  int fd_ = -1;
  std::string error_;
  std::vector<Slot> slots_;
  std::vector<Placed> placed_;
};

// Writes `pictures` to `file` at once, as a stream does; returns an error
// text, or empty.
std::string write_atlas(const std::string& file, const std::vector<AtlasPicture>& pictures);

}  // namespace sdl
