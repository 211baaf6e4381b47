#include "backends/sdl/window.h"

#include <iostream>

int run_window(const RunnerOptions&, const std::string&) {
  std::cerr << "pawfuse: the window is not built yet; use --headless\n";
  return 2;
}
