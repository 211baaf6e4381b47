#include "content/scenes.h"

#include "content/demo_scene.h"
#include "content/main_scene.h"
#include "platform/app.h"

void install_game_scenes(pf::App& app) {
  app.register_scene(3, build_main_scene);
  app.register_scene(kDemoScene, build_demo_scene);
}
