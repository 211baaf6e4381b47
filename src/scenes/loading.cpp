#include "scenes/loading.h"

#include "platform/app.h"
#include "platform/object.h"
#include "platform/ui.h"

void loading::start() {
  screen_height = static_cast<float>(app().system().screen_height());
  screen_width = static_cast<float>(app().system().screen_width());
  display_ratio = screen_height / screen_width + 0.01f;
  // At exactly 1.4 neither test holds and the flag keeps what it had.
  if (display_ratio > 1.4f) ratio_phone = true;
  if (display_ratio < 1.4f) ratio_phone = false;
  Timer = kWait;
  // Decided once: writing "look_intro" during the wait changes nothing.
  // Tall phones and everything else get their own intro layout.
  level = app().prefs().has("look_intro") ? SceneId::Main : intro_scene(ratio_phone);
}

void loading::update(float dt) {
  Timer = pf::clampf(Timer, 0, kWait);
  alpha_color = pf::clampf(alpha_color, 0, 1);
  if (Timer > 0) {
    Timer -= dt;
  } else {
    // The fade starts the frame after the wait ends and takes about 0.9 s.
    alpha_color += dt * 1.1f;
    if (auto* image = object().get<pf::Image>()) image->color = {0, 0, 0, alpha_color};
  }
  if (alpha_color >= 0.99f) load_scene(app(), level);
}
