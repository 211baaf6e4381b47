#include "content/scenes.h"

#include "content/demo_scene.h"
#include "platform/app.h"

void install_game_scenes(pf::App& app) { app.register_scene(kDemoScene, build_demo_scene); }
