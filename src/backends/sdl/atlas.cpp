/*
 * Maps a file of ready-made pictures into memory and hands them out without copying their pixels.
 * Opening checks the header and each entry's bounds and builds an index by name and size; pixel
 * sums are checked later, when a picture is looked up or a caller asks. Pictures point straight
 * into the mapping and share ownership of the atlas, so the mapping ends only after the last of
 * them is gone. Pages already drawn from can be dropped, as the system reads them back from the
 * file.
 */
#include "backends/sdl/atlas.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "backends/sdl/atlas_format.h"
#include "state/asset_dir.h"

namespace sdl {

std::string Atlas::key(const std::string& name, int w, int h) {
  return name + ' ' + std::to_string(w) + 'x' + std::to_string(h);
}

std::string Atlas::beside_game(const std::string& name, const std::string& assets) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  std::vector<fs::path> candidates;
  // Looks in the program's own folder and the one above: for /opt/game/bin/x, /opt/game/bin and
  // then /opt/game. If the link cannot be read, the loop is skipped and only the asset folder is
  // left.
  for (int up = 0; !ec && up < 2 && !dir.empty(); ++up, dir = dir.parent_path()) {
    candidates.push_back(dir / name);
    if (!dir.has_relative_path()) break;
  }
  candidates.push_back(fs::path(assets) / name);
  for (const fs::path& f : candidates)
    if (fs::is_regular_file(f, ec)) return f.string();
  return {};
}

std::string Atlas::default_file() {
  if (const char* f = std::getenv("PAWFUSE_ATLAS")) return f;
  // An installed game may keep it with its assets.
  return beside_game("pawfuse.atlas", asset_dir());
}

std::shared_ptr<Atlas> Atlas::open(const std::string& file) {
  if (file.empty()) return nullptr;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* map = MAP_FAILED;
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return nullptr;
  // From here the atlas owns the mapping, so each early return below unmaps it through the
  // destructor.
  std::shared_ptr<Atlas> a(new Atlas());
  a->map_ = static_cast<const unsigned char*>(map);
  a->bytes_ = static_cast<std::size_t>(st.st_size);
  namespace af = atlas_format;
  const std::size_t head = sizeof af::kMagic + 4;
  uint32_t count = 0;
  if (a->bytes_ < head || std::memcmp(a->map_, af::kMagic, sizeof af::kMagic) != 0) return nullptr;
  std::memcpy(&count, a->map_ + sizeof af::kMagic, 4);
  if (a->bytes_ < head + static_cast<std::size_t>(count) * sizeof(af::Entry)) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    af::Entry e;
    // Copied out, not read in place: entries start at byte 20, which is not aligned for their
    // 64-bit fields.
    std::memcpy(&e, a->map_ + head + i * sizeof(af::Entry), sizeof e);
    std::size_t size = static_cast<std::size_t>(e.width) * e.height * 4;
    // Only whole entries on page boundaries: a short or odd file is not trusted.
    if (e.width == 0 || e.height == 0 || e.offset % af::kPage != 0 || e.offset > a->bytes_ ||
        size > a->bytes_ - e.offset)
      return nullptr;
    // A name that fills its whole field has no closing zero, hence the bounded length.
    std::string name(e.name, strnlen(e.name, af::kNameBytes));
    a->entries_[key(name, static_cast<int>(e.width), static_cast<int>(e.height))] = {
        name,  e.width,    e.height, (e.flags & af::kOpaque) != 0, (e.flags & af::kSummed) != 0,
        e.sum, e.art_hash, e.offset};
  }
  return a;
}

Atlas::~Atlas() {
  if (map_) ::munmap(const_cast<unsigned char*>(map_), bytes_);
}

// Reads all the picture's pixels when it has a sum, which brings its pages into memory; without a
// sum it passes unread.
bool Atlas::intact(const Held& e) const {
  return !e.summed || atlas_format::pixel_sum(reinterpret_cast<const uint32_t*>(map_ + e.offset),
                                              static_cast<std::size_t>(e.w) * e.h) == e.sum;
}

// The pixel pointers lead into the mapping and do not keep it alive: the atlas must outlive the
// list. The order is that of the hash map, so it is unspecified.
std::vector<Atlas::Listed> Atlas::list() const {
  std::vector<Listed> out;
  out.reserve(entries_.size());
  for (const auto& [key, e] : entries_)
    out.push_back({e.name, static_cast<int>(e.w), static_cast<int>(e.h), e.opaque, e.hash,
                   reinterpret_cast<const uint32_t*>(map_ + e.offset), key});
  return out;
}

bool Atlas::intact(const Listed& e) const {
  auto it = entries_.find(e.key);
  return it != entries_.end() && intact(it->second);
}

// The length is rounded down to whole pages: 100 x 50 pixels are 20000 bytes, of which 16384 are
// released. The pointer stays valid, since the mapping itself remains.
void Atlas::release(const Listed& e) {
  // Whole pages within the picture: its first is on a page boundary.
  std::size_t len =
      (static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4) & ~(atlas_format::kPage - 1);
  if (len) ::madvise(const_cast<uint32_t*>(e.pixels), len, MADV_DONTNEED);
}

// A different art hash counts as a miss, so a picture made from changed art is not drawn. The sum
// is checked on each call, not remembered.
PicturePtr Atlas::find(const std::string& name, int w, int h, uint64_t art_hash) const {
  auto it = entries_.find(key(name, w, h));
  if (it == entries_.end() || it->second.hash != art_hash) return nullptr;
  const Held& e = it->second;
  if (!intact(e)) return nullptr;
  auto* px = reinterpret_cast<uint32_t*>(const_cast<unsigned char*>(map_ + e.offset));
  std::size_t bytes = static_cast<std::size_t>(e.w) * e.h * 4;
  // The pages are the file's: once drawn from, they can go again and are
  // read back from the file if drawn from once more. The picture keeps the
  // file mapped.
  auto release = [px, bytes, keep = shared_from_this()] {
    std::size_t len = bytes & ~(atlas_format::kPage - 1);
    if (len) ::madvise(px, len, MADV_DONTNEED);
  };
  auto p = std::make_shared<Picture>(px, static_cast<int>(e.w), static_cast<int>(e.h),
                                     static_cast<int>(e.w) * 4, false, release);
  p->set_opaque(e.opaque);
  return p;
}

}  // namespace sdl
