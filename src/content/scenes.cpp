#include "content/scenes.h"

#include "content/demo_scene.h"
#include "content/main_scene.h"
#include "platform/app.h"

// The scenes around the main game (content/loading_scene.cpp, intro_scene.cpp, final_scene.cpp).
void build_loading_scene(pf::Scene& scene);
void build_intro_scene_tall(pf::Scene& scene);
void build_intro_scene_other(pf::Scene& scene);
void build_final_scene_tall(pf::Scene& scene);
void build_final_scene_other(pf::Scene& scene);

void install_game_scenes(pf::App& app) {
  app.register_scene(0, build_loading_scene);
  app.register_scene(1, build_intro_scene_tall);
  app.register_scene(2, build_intro_scene_other);
  app.register_scene(3, build_main_scene);
  app.register_scene(4, build_final_scene_tall);
  app.register_scene(5, build_final_scene_other);
  app.register_scene(kDemoScene, build_demo_scene);
}
