// Where the window opens and how big: the largest portrait window of the
// game's shape that fits the display with its frame, or the place the
// player left it in last time (kept in a small file beside the store, not in
// the store: a new game empties the store, and the window's place is no
// progress). A place off every screen, or a damaged file, is not used.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sdl {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// What the window manager draws around the window's own area.
struct Frame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The game's shape: 9 wide to 16 tall.
constexpr int kShapeW = 9, kShapeH = 16;
// The smallest window, in points at a scale of 1.
constexpr int kMinWindowW = 180, kMinWindowH = 320;

// The largest 9:16 window that fits `usable` with `frame` around it,
// centred there (x and y are those of the window's own area). Never taller
// or wider than the usable area, even when that is below the smallest size.
Rect fit_portrait(const Rect& usable, const Frame& frame);

struct WindowPlace {
  Rect rect;  // the window's own area, out of full screen
  bool full_screen = false;
  bool operator==(const WindowPlace&) const = default;
};

// The file beside the store file that keeps the window's place.
std::string place_file_for(const std::string& store_file);
// The place kept in `file`; nothing when it is absent or damaged.
std::optional<WindowPlace> read_place(const std::string& file);
// Writes `place` to `file` atomically (a new file renamed over the old);
// returns an error text, or empty.
std::string write_place(const std::string& file, const WindowPlace& place);

// Whether a kept place can be used on the screens there are now: a good
// piece of its top edge (where the title bar is) lies on one of them, and
// it is no taller than that screen.
bool usable_on(const WindowPlace& place, const std::vector<Rect>& screens);

}  // namespace sdl
