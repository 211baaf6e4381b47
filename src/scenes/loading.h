// The loading screen: measures the screen, waits, fades, loads the next scene.
#pragma once

#include "platform/component.h"
#include "scenes/scene_ids.h"

class loading : public pf::Component {
 public:
  float Timer = 0;                   // seconds left before the fade
  float alpha_color = 0;             // opacity of the black fade
  SceneId level = SceneId::Loading;  // the scene loaded at the end
  float display_ratio = 0;
  float screen_height = 0;
  float screen_width = 0;
  inline static bool ratio_phone = false;  // the loading screen's own tall-screen flag

  void start() override;
  void update(float dt) override;

  static constexpr float kWait = 3;
};
