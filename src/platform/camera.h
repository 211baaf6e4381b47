// The main camera: orthographic, 10 world units tall, centred on (0, 0).
// Screen pixels have their origin top left; viewport units run 0..1 from the
// bottom left.
#pragma once

#include "platform/math.h"

namespace pf {

struct Camera {
  float screen_width = 1080;
  float screen_height = 1920;
  static constexpr float kWorldHeight = 10;

  float aspect() const { return screen_height > 0 ? screen_width / screen_height : 1; }
  float world_width() const { return kWorldHeight * aspect(); }
  float pixels_per_unit() const { return screen_height / kWorldHeight; }

  Vec2 viewport_to_world(Vec2 v) const { return {(v.x - 0.5f) * world_width(), (v.y - 0.5f) * kWorldHeight}; }
  Vec2 screen_to_world(Vec2 s) const {
    return viewport_to_world({s.x / screen_width, 1 - s.y / screen_height});
  }
  Vec2 world_to_screen(Vec2 w) const {
    return {(w.x / world_width() + 0.5f) * screen_width, (0.5f - w.y / kWorldHeight) * screen_height};
  }
};

}  // namespace pf
