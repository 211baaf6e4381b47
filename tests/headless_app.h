// An application with the headless services, as the runner builds them, for
// tests that drive the engine directly on scenes of their own.
#pragma once

#include <functional>

#include "backends/headless/headless_system.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/prefs.h"
#include "platform/services.h"

struct HeadlessApp {
  static constexpr float kFrame = 1.0f / 60.0f;

  HeadlessSystem system;
  pf::MemoryPrefStore prefs;
  pf::SimulatedAds ads;
  pf::RecordingAudio audio;
  pf::FixedTextMeasure measure;
  pf::App app{pf::Services{&prefs, &system, &ads, &audio, &measure}, 1};

  // Registers the scene as scene 1 and loads it.
  void start(std::function<void(pf::Scene&)> build) {
    app.register_scene(1, std::move(build));
    app.start(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app.frame(kFrame);
  }
  pf::Scene& scene() { return app.scene(); }
};
