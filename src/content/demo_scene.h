// A small scene that exercises the engine: draggable images, a button that
// counts presses, a text in Latin and Cyrillic, a sound and a timed routine.
#pragma once

namespace pf {
class Scene;
}

void build_demo_scene(pf::Scene& scene);
