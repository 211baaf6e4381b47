// Which way the window draws. SDL's own choice is OpenGL whenever there is
// one, even when that OpenGL is a rasteriser on the CPU, which then costs
// several times what drawing on the window's surface does.
#pragma once

#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace sdl {

// Whether an OpenGL renderer's name (GL_RENDERER) is one of Mesa's
// rasterisers that run on the CPU: llvmpipe, softpipe, swrast.
bool cpu_opengl(const std::string& gl_renderer);

// Whether the system has a GPU to draw with: on Linux a render node or card
// under `dev`/dri (or NVIDIA's control device); elsewhere taken as yes.
bool gpu_device_present(const std::string& dev);

struct Drawing {
  SDL_Renderer* renderer = nullptr;  // null: the software path, on the window's own surface
  std::string name;                  // what draws, for the diagnostic log
};

// The renderer for `window`: the one SDL_RENDER_DRIVER names, else the
// accelerated one, unless there is no GPU device, or it is the software
// renderer or an OpenGL that is a CPU rasteriser; then (and when
// SDL_RENDER_DRIVER says "software") none, and the window draws on its own
// surface.
Drawing choose_drawing(SDL_Window* window);

}  // namespace sdl
