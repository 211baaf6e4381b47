#include "main_screen/era_badges.h"

#include <algorithm>

void Era_badges::needs(pf::Needs& need) const {
  need("Panel_center", Panel_center);
  need("Badge_era", Badge_era);
}

void Era_badges::update(float) {
  const pf::Object* front = front_layer(Panel_center);
  next_.clear();
  for (size_t k = 0; k < Panel_center.size(); ++k) {
    const pf::Object* layer = Panel_center[k];
    bool unseen = false;
    for (pf::Object* o : layer->children()) {
      // Dogs and eggs carry a level's tag or the egg's; a lucky banner is no news.
      if (o->tag != DragDrop::kEggTag && level_of_tag(o->tag) == 0) continue;
      const bool known = std::any_of(seen_.begin(), seen_.end(),
                                     [&](const Seen& s) { return s.id == o->id() && s.layer == layer; });
      if (known || layer == front || !started_looking_)
        next_.push_back({o->id(), layer});
      else
        unseen = true;
    }
    if (Badge_era[k]->active_self() != unseen) Badge_era[k]->set_active(unseen);
  }
  // Only what is on the field now is remembered, so the list stays as short as the field.
  seen_.swap(next_);
  started_looking_ = true;
}
