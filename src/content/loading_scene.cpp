// Scene 0, the loading screen: the game's picture under a black veil that the
// loading component fades in before the next scene.
#include <string>

#include "content/ui_kit.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/loading.h"

namespace {

// A paw print turning slowly, so the wait never looks like a frozen screen.
class Spinner : public pf::Component {
 public:
  float degrees_per_second = -90;
  void update(float dt) override { object().local_rotation += degrees_per_second * dt; }
};

}  // namespace

void build_loading_scene(pf::Scene& scene) {
  pf::Object& canvas = scene.create("Canvas");
  canvas.add<pf::Canvas>().fit();

  pf::Object& bg = kit::image(scene, canvas, "Background_loading", "bg_loading", {}, {});
  kit::stretch(bg);
  kit::image(scene, canvas, "Image_logo_dog", "dog01", {0, 220}, {420, 420});
  kit::text(scene, canvas, "Text_title", TextId::game_title, 120, {0, -90}, {1000, 180}, kit::kTitleInk);
  pf::Object& paw = kit::image(scene, canvas, "Image_paw", "paw", {0, -480}, {150, 150});
  paw.add<Spinner>();

  // Transparent until the wait is over; drawn in front of everything.
  pf::Object& fade = kit::image(scene, canvas, "Fade", "", {}, {}, {0, 0, 0, 0});
  kit::stretch(fade);
  fade.add<loading>();
}
