// The game's own icon on its window (what the window manager shows in the
// title bar, the task bar and the window switcher), drawn from the same
// picture the menu entry uses.
#pragma once

#include <string>
#include <vector>

struct SDL_Window;

namespace sdl {

// Where the icon's picture is looked for, first found first: beside the art
// (the build folder), then where an installed game's menu icons are.
std::vector<std::string> icon_files(const std::string& assets);

// Sets the icon from the first picture found; false when none could be drawn.
bool set_window_icon(SDL_Window* window, const std::string& assets);

}  // namespace sdl
