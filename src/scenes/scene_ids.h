// Every scene of the game by its number. The number is what the engine
// registers and loads, what the runner's --scene takes and what a dump's
// "scene" shows, so each keeps its value.
#pragma once

#include "platform/app.h"

enum class SceneId : int {
  Loading = 0,
  IntroTall = 1,   // the intro story on tall phones
  IntroOther = 2,  // ... on every other screen
  Main = 3,
  FinalTall = 4,  // the final screen on tall phones
  FinalOther = 5,
  Demo = 100,  // a small demo of the engine, for developers
};

constexpr int scene_number(SceneId scene) { return static_cast<int>(scene); }

// The intro and the final screen come in a layout for tall phones and one for
// every other shape (the screen-shape rule).
constexpr SceneId intro_scene(bool tall_phone) {
  return tall_phone ? SceneId::IntroTall : SceneId::IntroOther;
}
constexpr SceneId final_scene(bool tall_phone) {
  return tall_phone ? SceneId::FinalTall : SceneId::FinalOther;
}

// Asks for a scene to be loaded at the end of this frame.
inline void load_scene(pf::App& app, SceneId scene) { app.load_scene(scene_number(scene)); }
