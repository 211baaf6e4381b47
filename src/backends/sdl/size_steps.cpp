/*
 * Rounds each side, in logarithms, to the nearest whole power of 1.015: 500 px is nearest power
 * 417, giving 497.
 */
#include "backends/sdl/size_steps.h"

#include <algorithm>
#include <cmath>

namespace sdl {

StepSize step_size(int w, int h) {
  static const double kLogStep = std::log1p(kSizeStep);
  auto step = [](int v) {
    double k = std::round(std::log(std::max(1, v)) / kLogStep);
    return std::max(1, static_cast<int>(std::lround(std::exp(k * kLogStep))));
  };
  return {step(w), step(h)};
}

}  // namespace sdl
