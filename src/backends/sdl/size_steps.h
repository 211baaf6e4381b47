// Sizes a pulse goes through (the merge hint's ring, the spawn timer): drawn
// scaled from another picture every frame, a pulse costs several times a
// plain copy. Pictures made once at the steps of a fixed grid of sizes, the
// nearest drawn as it is, cost a copy, and the grid keeps them few: a pulse
// between 92 and 106 % of its size goes through ten steps, whatever the
// frame rate.
#pragma once

namespace sdl {

// Neighbouring steps differ by this share of the size; a sprite drawn at its
// nearest step is at most half of it larger or smaller than asked.
constexpr double kSizeStep = 0.015;
// A drawing whose size has not held still for this many frames in a row,
// for as many frames, pulses (a squash, a coin's flight or a menu growing
// in is over sooner; a pulse turning back holds its size for a few).
constexpr int kPulseFrames = 15;

struct StepSize {
  int w = 0, h = 0;
};
// The step nearest `w` x `h` pixels, each side on its own (a squash keeps
// its shape within half a step).
StepSize step_size(int w, int h);

}  // namespace sdl
