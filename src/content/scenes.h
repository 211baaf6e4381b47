// Every scene of the game, by its number (scenes/scene_ids.h): loading,
// the intro in two layouts, the main game, the final screen in two layouts,
// and a small demo of the engine for developers.
#pragma once

#include "scenes/scene_ids.h"

namespace pf {
class App;
}

constexpr int kDemoScene = scene_number(SceneId::Demo);

void install_game_scenes(pf::App& app);
