// The system as a headless run sees it: a fixed screen, a chosen system
// language, web addresses and log lines recorded instead of acted on.
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/clock.h"
#include "platform/services.h"

class HeadlessSystem : public pf::SystemServices {
 public:
  int width = 1080;
  int height = 1920;
  std::string language = "English";
  // Screen pixels per density-independent pixel: a fixed default, so that a
  // run's drags and taps are the same on every machine.
  float density = kDefaultPixelsPerDp;
  bool echo_log = false;  // also print log lines to stderr
  std::vector<std::string> opened_urls;

  int screen_width() const override { return width; }
  int screen_height() const override { return height; }
  std::string system_language() const override { return language; }
  void open_url(const std::string& url) override { opened_urls.push_back(url); }
  float pixels_per_dp() const override { return density; }
  void log(std::string_view line) override {
    if (echo_log) std::cerr << "[log] " << line << '\n';
  }
};

// The wall clock of a headless run: it starts at a fixed moment and runs
// with the game's time only, across restarts too, so that a run gives the
// same result on every machine and a restart is never a time away. The
// script's `away` moves it on.
class HeadlessClock : public pf::WallClock {
 public:
  static constexpr double kStart = 1700000000;  // 2023-11-14 22:13:20 UTC

  // The application that runs now (none between two runs).
  const pf::App* app = nullptr;
  double earlier = 0;  // game time of the runs before, and the time away

  double now_seconds() const override { return kStart + earlier + (app ? app->time() : 0); }
};
