#include "backends/sdl/atlas_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "backends/sdl/atlas_format.h"

namespace sdl {

namespace af = atlas_format;

namespace {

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

}  // namespace

std::string write_atlas(const std::string& file, const std::vector<AtlasPicture>& pictures) {
  auto page = [](uint64_t at) { return (at + af::kPage - 1) / af::kPage * af::kPage; };
  std::vector<af::Entry> entries;
  entries.reserve(pictures.size());
  uint64_t at = page(sizeof af::kMagic + 4 + pictures.size() * sizeof(af::Entry));
  for (const AtlasPicture& p : pictures) {
    if (p.name.empty() || p.name.size() >= af::kNameBytes || p.w <= 0 || p.h <= 0 || !p.pixels)
      return "no picture to write as \"" + p.name + "\"";
    af::Entry e{};
    std::memcpy(e.name, p.name.data(), p.name.size());
    e.width = static_cast<uint32_t>(p.w);
    e.height = static_cast<uint32_t>(p.h);
    const std::size_t count = static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h);
    e.flags = (p.opaque ? af::kOpaque : 0) | af::kSummed;
    e.sum = af::pixel_sum(p.pixels, count);
    e.art_hash = p.art_hash;
    e.offset = at;
    at = page(at + count * 4);
    entries.push_back(e);
  }
  // Named by the process, so that two games writing at once never share one.
  const std::string tmp = file + "." + std::to_string(::getpid()) + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot write " + tmp + ": " + std::strerror(errno);
  auto count = static_cast<uint32_t>(entries.size());
  bool ok = write_all(fd, af::kMagic, sizeof af::kMagic, 0) && write_all(fd, &count, 4, sizeof af::kMagic) &&
            write_all(fd, entries.data(), entries.size() * sizeof(af::Entry), sizeof af::kMagic + 4);
  for (std::size_t i = 0; ok && i < entries.size(); ++i)
    ok = write_all(fd, pictures[i].pixels, static_cast<std::size_t>(entries[i].width) * entries[i].height * 4,
                   static_cast<off_t>(entries[i].offset));
  // The last picture's page, whole.
  ok = ok && ::ftruncate(fd, static_cast<off_t>(at)) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && std::rename(tmp.c_str(), file.c_str()) == 0) return {};
  if (ok) err = errno;
  std::remove(tmp.c_str());
  return "cannot write " + file + ": " + std::strerror(err);
}

}  // namespace sdl
