#include "backends/sdl/window_icon.h"

#include <SDL.h>

#include "backends/sdl/sprite_raster.h"

namespace sdl {

namespace {

// Large enough for a task bar on a dense screen; the system scales it down.
constexpr int kIconPixels = 128;

}  // namespace

std::vector<std::string> icon_files(const std::string& assets) {
  const std::string themed = "/icons/hicolor/scalable/apps/pawfuse.svg";
  return {assets + "/icons/pawfuse.svg", assets + "/.." + themed, assets + "/../.." + themed};
}

bool set_window_icon(SDL_Window* window, const std::string& assets) {
  for (const std::string& file : icon_files(assets)) {
    std::string svg;
    if (!read_file(file, svg)) continue;
    float w = 0, h = 0;
    svg_size(svg, w, h);
    SDL_Surface* icon = rasterise_exact(svg, w, h, kIconPixels, kIconPixels);
    if (!icon) continue;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return true;
  }
  return false;
}

}  // namespace sdl
