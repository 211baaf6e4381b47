/*
 * Chooses a portrait window's rectangle and keeps its last place in a small text file. The place
 * is written as a header line and five numbers, and read back strictly: text that breaks the
 * format or the ranges yields nothing, so a caller needs a fallback such as the fitted rectangle.
 * A place that reads well may still lie off today's screens, which is a separate check against the
 * screen list.
 */
#include "backends/sdl/window_place.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/store_files.h"

namespace sdl {

namespace fs = std::filesystem;
namespace files = pf::store_files;

// A usable area of 1920x1040 with a frame of 32 on top and 2 elsewhere leaves 1916x1006: step is
// min(212, 62) = 62, giving 558x992 at x 681, y 39.
Rect fit_portrait(const Rect& usable, const Frame& frame) {
  const int room_w = std::max(1, usable.w - frame.left - frame.right);
  const int room_h = std::max(1, usable.h - frame.top - frame.bottom);
  // Whole steps of the shape, so the window is exactly 9:16.
  int step = std::min(room_w / kShapeW, room_h / kShapeH);
  Rect r;
  if (step >= 1) {
    r.w = step * kShapeW, r.h = step * kShapeH;
  } else {  // a screen too small for one step: as much as there is
    r.w = room_w, r.h = room_h;
  }
  r.x = usable.x + frame.left + (room_w - r.w) / 2;
  r.y = usable.y + frame.top + (room_h - r.h) / 2;
  return r;
}

std::string place_file_for(const std::string& store_file) { return store_file + ".window"; }

namespace {

constexpr const char* kHeader = "pawfuse window 1";
constexpr int kLargest = 16384;

}  // namespace

std::optional<WindowPlace> read_place(const std::string& file) {
  std::string bytes;
  if (files::read_whole(file, 256, bytes) != 0 || bytes.size() > 256) return std::nullopt;
  std::istringstream in(bytes);
  std::string header, extra;
  WindowPlace p;
  int full = -1;
  if (!std::getline(in, header) || header != kHeader) return std::nullopt;
  // A sixth token fails the read; trailing white space does not.
  if (!(in >> p.rect.x >> p.rect.y >> p.rect.w >> p.rect.h >> full) || (in >> extra)) return std::nullopt;
  if (full != 0 && full != 1) return std::nullopt;
  if (p.rect.w < 1 || p.rect.h < 1 || p.rect.w > kLargest || p.rect.h > kLargest) return std::nullopt;
  // With these bounds, the edge sums in usable_on stay far from int overflow.
  if (std::abs(p.rect.x) > 4 * kLargest || std::abs(p.rect.y) > 4 * kLargest) return std::nullopt;
  p.full_screen = full == 1;
  return p;
}

std::string write_place(const std::string& file, const WindowPlace& place) {
  std::ostringstream out;
  out << kHeader << '\n'
      << place.rect.x << ' ' << place.rect.y << ' ' << place.rect.w << ' ' << place.rect.h << ' '
      << (place.full_screen ? 1 : 0) << '\n';
  const fs::path target(file);
  const fs::path temp = files::temp_name(target);
  bool created = false;
  std::string problem;
  if (!files::write_new_file(temp, out.str(), created, problem)) {
    // Only a file this call created is removed.
    if (created) std::remove(temp.c_str());
    return "cannot keep the window's place in " + file + ": " + problem;
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    // Taken before the remove, which may overwrite errno.
    const std::string why = std::strerror(errno);
    std::remove(temp.c_str());
    return "cannot keep the window's place in " + file + ": " + why;
  }
  files::sync_directory(target.parent_path().empty() ? fs::path(".") : target.parent_path());
  return {};
}

bool usable_on(const WindowPlace& place, const std::vector<Rect>& screens) {
  // The title bar sits just above the window's own area; a strip at its top
  // edge stands for it.
  constexpr int kStrip = 24, kGrip = 64;
  const Rect& r = place.rect;
  for (const Rect& s : screens) {
    const int x0 = std::max(r.x, s.x), x1 = std::min(r.x + r.w, s.x + s.w);
    const int y0 = std::max(r.y, s.y), y1 = std::min(r.y + kStrip, s.y + s.h);
    // All 24 rows of the strip must show, and 64 columns, or the full width of a narrower window.
    if (x1 - x0 >= std::min(kGrip, r.w) && y1 - y0 >= kStrip && r.h <= s.h) return true;
  }
  return false;
}

}  // namespace sdl
