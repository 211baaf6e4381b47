#include "backends/sdl/renderer_choice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace sdl {

namespace {
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The name of the OpenGL behind the renderer just made (its context is current).
std::string gl_renderer_name() {
  using GetString = const unsigned char*(SDLCALL*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}
}  // namespace

bool gpu_device_present(const std::string& dev) {
#ifdef __linux__
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(dev + "/nvidiactl", ec)) return true;
  for (fs::directory_iterator it(dev + "/dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
#else
  (void)dev;
  return true;
#endif
}

bool cpu_opengl(const std::string& gl_renderer) {
  std::string n = lower(gl_renderer);
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (n.find(cpu) != std::string::npos) return true;
  return false;
}

Drawing choose_drawing(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool named = asked && *asked;
  Drawing d;
  d.name = "software";
  // The window's surface comes straight from the system (shared memory on
  // X11), not from a texture of another renderer.
  auto surface = [&](const std::string& why) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    d.renderer = nullptr;
    d.name = why.empty() ? "software" : "software (" + why + ")";
    return d;
  };
  if (named && SDL_strcasecmp(asked, "software") == 0) return surface("");
  // Without a GPU, any OpenGL is one on the CPU: not even loading it to ask
  // keeps Mesa's libraries (tens of megabytes) out of the game's memory.
  if (!named && !gpu_device_present("/dev")) return surface("no GPU device");
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, named ? 0 : SDL_RENDERER_ACCELERATED);
  if (!r) return surface("no accelerated renderer");
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  std::string name = info.name ? info.name : "?";
  if (info.flags & SDL_RENDERER_SOFTWARE) {
    SDL_DestroyRenderer(r);
    return surface("");
  }
  if (name.rfind("opengl", 0) == 0) {
    std::string gl = gl_renderer_name();
    if (!named && cpu_opengl(gl)) {
      SDL_DestroyRenderer(r);
      return surface("OpenGL is " + gl);
    }
    name += " (" + gl + ")";
  }
  d.renderer = r;
  d.name = name;
  return d;
}

}  // namespace sdl
