/*
 * Binds each scene number to the function that builds that scene and sets the app's keyboard rule;
 * install_game_scenes hands both to the app.
 */
#include "content/scenes.h"

#include "content/demo_scene.h"
#include "content/main_scene.h"
#include "main_screen/keyboard_shortcuts.h"
#include "platform/app.h"

// The scenes around the main game (content/loading_scene.cpp, intro_scene.cpp, final_scene.cpp).
void build_loading_scene(pf::Scene& scene);
void build_intro_scene_tall(pf::Scene& scene);
void build_intro_scene_other(pf::Scene& scene);
void build_final_scene_tall(pf::Scene& scene);
void build_final_scene_other(pf::Scene& scene);

namespace {

struct SceneRow {
  SceneId id;
  pf::App::SceneBuilder build;
};

}  // namespace

void install_game_scenes(pf::App& app) {
  // A new scene needs a row here, or the app is given no builder for its number.
  const SceneRow scenes[] = {
      {SceneId::Loading, build_loading_scene},
      {SceneId::IntroTall, build_intro_scene_tall},
      {SceneId::IntroOther, build_intro_scene_other},
      {SceneId::Main, build_main_scene},
      {SceneId::FinalTall, build_final_scene_tall},
      {SceneId::FinalOther, build_final_scene_other},
      {SceneId::Demo, build_demo_scene},
  };
  // The table is local, so only the number and the builder leave this function.
  for (const SceneRow& row : scenes) app.register_scene(scene_number(row.id), row.build);
  app.keys().set_rule(keyboard_shortcuts());
}
