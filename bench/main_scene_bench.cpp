// One frame of the main scene with a full field: twelve hatched dogs that
// wander, earn and show pop-ups, the countdown standing at FULL, the layers
// sorting their dogs by height. Logic only: nothing is drawn.
#include <benchmark/benchmark.h>

#include "backends/headless/headless_system.h"
#include "content/scenes.h"
#include "creatures/drag_drop.h"
#include "creatures/level_table.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "state/class_wide.h"

namespace {

void BM_MainSceneFrameFullField(benchmark::State& state) {
  reset_class_wide_state();
  HeadlessSystem system;
  pf::SimulatedAds ads;
  pf::SilentAudio audio;
  pf::FixedTextMeasure measure;
  pf::MemoryPrefStore prefs;
  pf::App app({&prefs, &system, &ads, &audio, &measure}, 1);
  install_game_scenes(app);
  app.start(3);
  app.frame(1.0f / 60);  // the first egg comes; its template knows every level
  pf::Scene& scene = app.scene();
  pf::Object* layer = scene.find("Panel_center_1");
  std::array<const pf::Template*, kMaxLevel> cats = layer->child(0)->get<DragDrop>()->cats;
  scene.destroy(*layer->child(0));
  Game::opened_cats = kMaxLevel;  // nothing left to announce
  Game::pause_start_game = false;
  for (int i = 0; i < 12; ++i) {
    float x = -2.0f + static_cast<float>(i % 4) * 1.3f, y = -2.5f + static_cast<float>(i / 4) * 2.5f;
    scene.instantiate(*cats[static_cast<size_t>(i % 5)], {x, y, 0});
  }
  // A few seconds in: the dogs walk, pay out and the countdown reads FULL.
  for (int i = 0; i < 600; ++i) app.frame(1.0f / 60);
  if (!Game::max_cats_onscene) state.SkipWithError("the field is not full");
  for (auto _ : state) app.frame(1.0f / 60);
}
BENCHMARK(BM_MainSceneFrameFullField);

}  // namespace
