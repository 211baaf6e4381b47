// Puts a new dog on the field as an egg: the timed spawn and a bought dog.
#pragma once

#include "platform/object.h"
#include "platform/scene.h"

// Creates the dog at the origin's position and rotation, under `layer`
// (keeping that position), then at a random spot of the layer's middle, as an
// egg, and asks for the field to be saved. The dog moves itself to the layer
// of its level when it comes to life.
pf::Object& place_egg(pf::Scene& scene, const pf::Template& creature, const pf::Object& origin,
                      pf::Object& layer);
