// The game in a real window (SDL2): drawing, mouse and touch, sound, the store
// file, the system language and the frame limiter.
#pragma once

#include <string>
#include <vector>

#include "backends/headless/runner.h"

// Plays interactively, or plays `script` (a file, or "-") with screenshots.
int run_window(const RunnerOptions& options, const std::string& script);
