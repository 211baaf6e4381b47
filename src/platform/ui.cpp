/*
 * Derives the canvas scale and size from the camera: the height stays 1920 units and the width
 * follows the aspect, 960 at 0.5.
 */
#include "platform/ui.h"

#include "platform/app.h"
#include "platform/object.h"

namespace pf {

float Canvas::scale_factor() const { return app().camera().screen_height / kReferenceHeight; }

void Canvas::fit() {
  Object& o = object();
  const Camera& cam = app().camera();
  o.local_scale = {1 / kUnitsPerWorldUnit, 1 / kUnitsPerWorldUnit, 1};
  o.set_local_position({0, 0, 0});
  o.rect.anchor_min = o.rect.anchor_max = {0.5f, 0.5f};
  o.rect.size_delta = {kReferenceHeight * cam.aspect(), kReferenceHeight};
}

}  // namespace pf
