/*
 * Writes an atlas file through a temporary one that is renamed into place at the end. The
 * constructor fixes the offset of each slot, so pictures can then be written in any order and from
 * several threads without touching each other's bytes. The header and entry list go in last, in
 * finish(), which must be called after every put() has returned. Failures in the constructor are
 * kept as a text that finish() hands back.
 */
#include "backends/sdl/atlas_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "backends/sdl/atlas_format.h"

namespace sdl {

namespace af = atlas_format;

namespace {

// Loops because one write may take only part of the data. Writing at a given position leaves the
// descriptor's shared offset alone, which lets threads use it together.
bool write_all(int fd, const void* data, std::size_t bytes, off_t at) {
  const auto* p = static_cast<const char*>(data);
  while (bytes > 0) {
    ssize_t n = ::pwrite(fd, p, bytes, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, at += n, bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

// Rounds up to a page boundary: 5000 becomes 8192, while 4096 stays.
uint64_t page(uint64_t at) { return (at + af::kPage - 1) / af::kPage * af::kPage; }

}  // namespace

// The atomics make this type impossible to move, so the vector of them is sized once and never
// grows.
struct AtlasStream::Placed {
  af::Entry entry{};
  std::atomic<bool> put{false}, failed{false};
};

AtlasStream::AtlasStream(std::string file, std::vector<Slot> slots)
    : file_(std::move(file)), slots_(std::move(slots)), placed_(slots_.size()) {
  // Room is kept for a full list. With two slots the list ends at 16 + 4 + 160 = 180, so pixels
  // start at 4096; a first picture of 100 x 50 ends at 24096 and the second starts at 24576.
  uint64_t at = page(sizeof af::kMagic + 4 + slots_.size() * sizeof(af::Entry));
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (s.name.empty() || s.name.size() >= af::kNameBytes || s.w <= 0 || s.h <= 0) {
      error_ = "no picture to write as \"" + s.name + "\"";
      return;
    }
    af::Entry& e = placed_[i].entry;
    std::memcpy(e.name, s.name.data(), s.name.size());
    e.width = static_cast<uint32_t>(s.w);
    e.height = static_cast<uint32_t>(s.h);
    e.offset = at;
    at = page(at + static_cast<uint64_t>(s.w) * static_cast<uint64_t>(s.h) * 4);
  }
  // Named by the process, so that two games writing at once never share one.
  tmp_ = file_ + "." + std::to_string(::getpid()) + ".tmp";
  fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = "cannot write " + tmp_ + ": " + std::strerror(errno);
    return;
  }
  // The last picture's page, whole, even where nothing is put.
  if (::ftruncate(fd_, static_cast<off_t>(at)) != 0)
    error_ = "cannot write " + tmp_ + ": " + std::strerror(errno);
}

AtlasStream::~AtlasStream() {
  if (fd_ >= 0) {
    ::close(fd_);
    std::remove(tmp_.c_str());
  }
}

void AtlasStream::put(std::size_t i, const uint32_t* pixels, bool opaque, uint64_t art_hash) {
  // The exchange lets only the first put of a slot through, even when two threads race for it.
  if (fd_ < 0 || i >= placed_.size() || !pixels || placed_[i].put.exchange(true)) return;
  af::Entry& e = placed_[i].entry;
  const std::size_t count = static_cast<std::size_t>(e.width) * e.height;
  e.flags = (opaque ? af::kOpaque : 0) | af::kSummed;
  e.sum = af::pixel_sum(pixels, count);
  e.art_hash = art_hash;
  if (!write_all(fd_, pixels, count * 4, static_cast<off_t>(e.offset))) placed_[i].failed = true;
}

std::string AtlasStream::finish() {
  if (!error_.empty()) return error_;
  std::vector<af::Entry> listed;
  for (const Placed& p : placed_) {
    if (p.failed) return "cannot write " + tmp_ + ": a picture did not go";
    // Slots never put are dropped from the list, but the others keep their offsets.
    if (p.put) listed.push_back(p.entry);
  }
  auto count = static_cast<uint32_t>(listed.size());
  bool ok = write_all(fd_, af::kMagic, sizeof af::kMagic, 0) &&
            write_all(fd_, &count, 4, sizeof af::kMagic) &&
            write_all(fd_, listed.data(), listed.size() * sizeof(af::Entry), sizeof af::kMagic + 4);
  // Saved at once, because the close below may change errno.
  int err = errno;
  if (::close(fd_) != 0 && ok) ok = false, err = errno;
  // Tells the destructor there is nothing left to close or remove.
  fd_ = -1;
  if (ok && std::rename(tmp_.c_str(), file_.c_str()) == 0) return {};
  if (ok) err = errno;
  std::remove(tmp_.c_str());
  return "cannot write " + file_ + ": " + std::strerror(err);
}

std::string write_atlas(const std::string& file, const std::vector<AtlasPicture>& pictures) {
  std::vector<AtlasStream::Slot> slots;
  slots.reserve(pictures.size());
  for (const AtlasPicture& p : pictures) slots.push_back({p.name, p.w, p.h});
  AtlasStream out(file, std::move(slots));
  for (std::size_t i = 0; i < pictures.size() && out.error().empty(); ++i) {
    // Returning before finish() leaves the destructor to remove the temporary file, and an
    // existing `file` stays as it was.
    if (!pictures[i].pixels) return "no picture to write as \"" + pictures[i].name + "\"";
    out.put(i, pictures[i].pixels, pictures[i].opaque, pictures[i].art_hash);
  }
  return out.finish();
}

}  // namespace sdl
