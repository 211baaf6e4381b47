#include "creatures/egg_placement.h"

#include "creatures/drag_drop.h"
#include "persistence/save_load.h"
#include "platform/app.h"

pf::Object& place_egg(pf::Scene& scene, const pf::Template& creature, const pf::Object& origin,
                      pf::Object& layer) {
  pf::Object& o = scene.instantiate(creature, origin.world_position(), origin.local_rotation);
  o.set_parent(&layer, true);
  pf::Random& random = scene.app().random();
  float x = static_cast<float>(random.range_int(-250, 250));
  float y = static_cast<float>(random.range_int(-320, 350));
  o.set_local_position({x, y, 0});
  if (auto* dog = o.get<DragDrop>()) {
    dog->egg_stage = true;
    // The egg look, tag included, from this very moment: the field may be
    // saved later in this same frame by counting level tags, and an egg
    // still tagged "cat01" would be stored (and restored) as a hatched dog.
    // The level is remembered first, since the tag no longer tells it.
    dog->take_identity();
    dog->show_egg_look();
  }
  Save_load::save_data_bool = true;
  return o;
}
