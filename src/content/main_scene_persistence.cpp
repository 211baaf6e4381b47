/*
 * Creates the Save_load object under the canvas and hands it the creature templates and the first
 * layer, so both must exist by then.
 */
#include "content/main_scene.h"
#include "persistence/save_load.h"

void build_persistence(MainScene& ms) {
  pf::Object& o = ms.scene->create("Save_load", ms.canvas);
  auto& s = o.add<Save_load>();
  s.cats_prefabs = ms.cats;
  s.Panel_center_1 = ms.layers[0];
}
