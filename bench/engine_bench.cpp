// Frame cost of the engine core: a scene of a few hundred objects, each with
// a small behaviour, a collider and an image.
#include <benchmark/benchmark.h>

#include "backends/headless/headless_system.h"
#include "platform/app.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace {

class Spinner : public pf::Component {
 public:
  // Scaled by dt: at 1/60 s a frame this adds 0.5, so every object's rotation changes on each
  // frame measured.
  void update(float dt) override { object().local_rotation += 30 * dt; }
};

void build_crowd(pf::Scene& scene, int count) {
  pf::Object& canvas = scene.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  for (int i = 0; i < count; ++i) {
    pf::Object& o = scene.create("o" + std::to_string(i), &canvas);
    // Rows of 20, 50 apart; the row relies on integer division. For i = 45: column 5, row 2, so
    // (-250, -400).
    o.set_anchored_position({static_cast<float>(i % 20) * 50 - 500, static_cast<float>(i / 20) * 50 - 500});
    o.set_size({40, 40});
    o.add<pf::Image>("dog01");
    o.add<pf::BoxCollider2D>(pf::Vec2{40, 40});
    o.add<Spinner>();
  }
}

void BM_EngineFrame(benchmark::State& state) {
  HeadlessSystem system;
  pf::SimulatedAds ads;
  pf::SilentAudio audio;
  pf::FixedTextMeasure measure;
  pf::MemoryPrefStore prefs;
  // The app is handed pointers to the locals above; declared before it, they are destroyed after
  // it.
  pf::App app({&prefs, &system, &ads, &audio, &measure}, 1);
  int count = static_cast<int>(state.range(0));
  app.register_scene(0, [count](pf::Scene& s) { build_crowd(s, count); });
  app.start(0);
  // One frame runs untimed, so first-frame work stays out of the figure.
  app.frame(1.0f / 60);
  for (auto _ : state) app.frame(1.0f / 60);
  // Items are objects, so the rate reads as object-frames per second and the two sizes compare
  // directly.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(300);

}  // namespace
