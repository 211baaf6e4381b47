// How much larger than plain pixels the desktop draws: 2 on a screen set up
// at twice the usual density. The window opens and measures touches at that
// scale, and always draws at the screen's own resolution.
#pragma once

#include <string>

namespace sdl {

// The scale the desktop asks of applications on `display`: the X resource
// Xft.dpi over 96 on X11 (where SDL's own figure is the screen's physical
// density, which desktops do not scale by), else SDL's display DPI over 96;
// 1 when neither says.
float display_scale(int display);

// Xft.dpi from an X resource database text ("Xft.dpi:\t192\n..."), or 0.
float xft_dpi(const std::string& resources);

// A density in dots per inch as a scale: quarter steps from 1 to 4 (96 is 1).
float scale_from_dpi(float dpi);

}  // namespace sdl
