// The release test's second look, where the finger let go over nothing: a
// dropped dog merges with the twin the player aimed at, even when that twin
// walked on a little after the finger last moved (an eye follows a walking
// dog about 150 ms behind).
#pragma once

#include "platform/math.h"

class DragDrop;
namespace pf {
class Object;
}

// How long a finger may trail a walking twin and still be aiming at it.
constexpr float kAimLagSeconds = 0.15f;

// The hatched dog of the dragged dog's level, on its layer, whose collider
// lies within the distance a walking dog covers in kAimLagSeconds of the
// world point; the nearest one, or null. Never the dragged dog, never an egg.
pf::Object* aimed_twin(const DragDrop& dragged, pf::Vec2 world);
