// Every scene of the game, by number: 0 loading, 1 and 2 intro, 3 main,
// 4 and 5 final; 100 is a small demo of the engine for developers.
#pragma once

namespace pf {
class App;
}

constexpr int kDemoScene = 100;

void install_game_scenes(pf::App& app);
