/*
 * Turns a display's density into a drawing scale. display_scale picks the source by video driver:
 * on x11 the text from x_resources goes through xft_dpi, elsewhere SDL's own figure is taken. Both
 * paths end in scale_from_dpi, where a density of 0 means unknown and gives 1.
 */
#include "backends/sdl/display_scale.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace sdl {

namespace {

constexpr float kPlainDpi = 96;

// The X server's resource database, read through the X library SDL has
// already loaded (the game links no X library of its own).
std::string x_resources() {
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return {};
  using Open = void* (*)(const char*);
  using Resources = char* (*)(void*);
  using Close = int (*)(void*);
  auto open = reinterpret_cast<Open>(SDL_LoadFunction(x11, "XOpenDisplay"));
  auto resources = reinterpret_cast<Resources>(SDL_LoadFunction(x11, "XResourceManagerString"));
  auto close = reinterpret_cast<Close>(SDL_LoadFunction(x11, "XCloseDisplay"));
  std::string out;
  if (open && resources && close)
    if (void* display = open(nullptr)) {
      // Copied before the close, since the text belongs to the display connection.
      if (const char* text = resources(display)) out = text;
      close(display);
    }
  SDL_UnloadObject(x11);
  return out;
}

}  // namespace

float xft_dpi(const std::string& resources) {
  std::istringstream in(resources);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "Xft.dpi:";
    if (line.rfind(key, 0) != 0) continue;
    const char* value = line.c_str() + key.size();
    char* end = nullptr;
    const float dpi = std::strtof(value, &end);
    // The first matching line decides: an unreadable value gives 0 and no later line is tried.
    return end != value && std::isfinite(dpi) && dpi > 0 ? dpi : 0;
  }
  return 0;
}

float scale_from_dpi(float dpi) {
  // Written as a negation so that NaN ends here too.
  if (!(dpi > 0)) return 1;
  // 110 dpi: 110 / 96 * 4 is 4.58, rounded to 5, and a quarter of that is 1.25. 72 dpi gives 0.75,
  // raised to 1.
  return std::clamp(std::round(dpi / kPlainDpi * 4) / 4, 1.0f, 4.0f);
}

float display_scale(int display) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) return scale_from_dpi(xft_dpi(x_resources()));
  float dpi = 0;
  if (SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 0;
  return scale_from_dpi(dpi);
}

}  // namespace sdl
