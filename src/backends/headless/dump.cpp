/*
 * Builds a JSON snapshot of the running game from the scene, the class-wide game values, the
 * stored preferences and the sound. dump_game assembles it and leaves the field and the on-screen
 * help to helpers, which look their objects up afresh on each call, so no pointer is kept between
 * dumps. Upgrade levels, help and music that are absent are written as null, so a reader can tell
 * "not there" from zero. Named objects share flat maps keyed by name, while objects made from
 * templates are only counted.
 */
#include "backends/headless/dump.h"

#include <string>

#include "creatures/level_table.h"
#include "creatures/merge_hints.h"
#include "economy/upgrades.h"
#include "economy/welcome_back.h"
#include "main_screen/first_game_guide.h"
#include "main_screen/game.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace {

// A float is widened without rounding, so a stored 0.1f reads as about 0.10000000149. Whatever is
// neither an integer nor a float is taken for a string; a further type in PrefValue would make
// std::get throw here.
nlohmann::json pref_value(const pf::PrefValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return static_cast<double>(*f);
  return std::get<std::string>(v);
}

// The search starts at the object itself and climbs to the root, so a child of a clone counts as
// inside it even when its own mark is not set.
bool inside_clone(const pf::Object& o) {
  for (const pf::Object* p = &o; p; p = p->parent())
    if (p->is_clone) return true;
  return false;
}

// Where a field child stands, in world units (the centre of its box, as a
// selector aims), so that a script can aim at the place a dog stood.
nlohmann::json place_of(const pf::Object& o, int layer) {
  // The centre is worked out in the object's own units and then carried into the world: a box with
  // x 10 and w 40 has its centre at 30 before the matrix applies. Width and height are only
  // scaled.
  pf::Object::Box b = o.local_box();
  pf::Affine m = o.world_matrix();
  pf::Vec2 centre = m.apply({b.x + b.w / 2, b.y + b.h / 2});
  return {{"tag", o.tag},  {"id", o.id()},  {"layer", layer},         {"active", o.active_in_hierarchy()},
          {"x", centre.x}, {"y", centre.y}, {"w", b.w * m.scale_x()}, {"h", b.h * m.scale_y()}};
}

nlohmann::json field_counts(pf::Scene& scene) {
  nlohmann::json field = nlohmann::json::object();
  // These zeros do two jobs: a level with no dogs still shows up as 0, and the keys serve below as
  // the list of tags that are counted.
  for (int k = 1; k <= kMaxLevel; ++k) field[level_tag(k)] = 0;
  field["egg_tag"] = 0;
  int children = 0;
  nlohmann::json places = nlohmann::json::array();
  int layer_number = 0;
  for (const char* name : {"Panel_center_1", "Panel_center_2", "Panel_center_3"}) {
    // Raised before the null check, so a missing panel does not shift the others: without
    // Panel_center_2, the children of Panel_center_3 still read layer 3.
    ++layer_number;
    pf::Object* layer = scene.find(name);
    if (!layer) continue;
    for (pf::Object* c : layer->children()) {
      // Takes in inactive children and unknown tags, unlike the counts by tag. With three active
      // eggs and one inactive, `egg_tag` reads 3 and `children` reads 4.
      ++children;
      if (c->active_in_hierarchy() && field.contains(c->tag)) field[c->tag] = field[c->tag].get<int>() + 1;
      places.push_back(place_of(*c, layer_number));
    }
  }
  field["children"] = children;
  field["places"] = std::move(places);
  return field;
}

// Returns the first live component that is a T or derives from it, or null. Components of
// destroyed objects can still be in the scene's list, hence the check. The scene keeps ownership.
template <class T>
T* find_component(pf::Scene& scene) {
  for (pf::Component* c : scene.components())
    if (auto* t = dynamic_cast<T*>(c); t && !c->object().destroyed()) return t;
  return nullptr;
}

// The help drawn over the game, where the scene has it (null elsewhere).
void help_while_playing(pf::Scene& scene, nlohmann::json& j) {
  const auto* guide = find_component<First_game_guide>(scene);
  // Null for the whole entry means the scene has no guide; null inside it means the guide is there
  // with nothing to point at or no price. Both arms are spelled out as json because the
  // conditional operator needs a common type.
  j["guide"] =
      guide ? nlohmann::json{{"step", guide->step},
                             {"pointing_at", guide->pointing_at.empty() ? nlohmann::json(nullptr)
                                                                        : nlohmann::json(guide->pointing_at)},
                             {"price",
                              guide->price.empty() ? nlohmann::json(nullptr) : nlohmann::json(guide->price)}}
            : nlohmann::json(nullptr);
  const auto* hints = find_component<Merge_hints>(scene);
  j["hints"] = hints ? nlohmann::json{{"idle", hints->idle},
                                      {"highlighted", hints->highlighted},
                                      {"pulsing", hints->pulsing}}
                     : nlohmann::json(nullptr);
  const auto* back = find_component<Welcome_back>(scene);
  j["welcome_back"] = back ? nlohmann::json{{"amount", back->amount},
                                            {"minutes_away", back->minutes_away},
                                            {"doubled", back->doubled}}
                           : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json dump_game(pf::App& app) {
  pf::Scene& scene = app.scene();
  nlohmann::json j;
  j["scene"] = scene.number();
  j["time"] = app.time();
  j["frame"] = app.frame_count();
  j["game"] = {{"money", Game::money},
               {"diamond", Game::diamond},
               {"Era", Game::Era},
               {"opened_cats", Game::opened_cats},
               {"open_new_cat", Game::open_new_cat},
               {"max_cats_onscene", Game::max_cats_onscene},
               {"pause_start_game", Game::pause_start_game},
               {"spawn_first_cat", Game::spawn_first_cat},
               {"ratio_phone", Game::ratio_phone}};
  // The menu's own level (income) reads null where there is no menu.
  Upgrades* menu = nullptr;
  // There is no early exit, so with several live menus the last one in the list is used, whereas
  // find_component takes the first.
  for (pf::Component* c : scene.components())
    if (auto* u = dynamic_cast<Upgrades*>(c); u && !c->object().destroyed()) menu = u;
  nlohmann::json upgrades = nlohmann::json::object();
  for (const UpgradeInfo& u : kUpgradeTable) {
    // A null pointer means the level is not shared by the whole class, and it is then read from
    // the menu object.
    if (const float* level = Upgrades::class_wide_level(u.role))
      upgrades[u.field] = *level;
    else
      upgrades[u.field] = menu ? nlohmann::json(menu->level(u.role)) : nlohmann::json(nullptr);
  }
  j["upgrades"] = std::move(upgrades);
  j["field"] = field_counts(scene);

  nlohmann::json active = nlohmann::json::object(), texts = nlohmann::json::object();
  nlohmann::json images = nlohmann::json::object(), fades = nlohmann::json::object();
  // Objects made from templates (notices, pop-ups), counted by name while active.
  nlohmann::json clones = nlohmann::json::object();
  scene.walk([&](pf::Object& o) {
    // Counted before the return below, which keeps clones out of the maps by name. The first
    // active clone of a name turns the default 0 into 1, and a clone nested in another counts
    // under its own name.
    if (o.is_clone && o.active_in_hierarchy()) clones[o.name()] = clones.value(o.name(), 0) + 1;
    if (o.name().empty() || inside_clone(o)) return;
    // The first object of a name wins, but each map decides for itself. If the first "Label" has
    // only an image and a second one a text, `active` and `images` describe the first and `texts`
    // the second.
    if (!active.contains(o.name())) active[o.name()] = o.active_in_hierarchy();
    if (auto* t = o.get<pf::Text>(); t && !texts.contains(o.name())) texts[o.name()] = t->text;
    // Fades and curtains show only in an image's opacity.
    if (auto* img = o.get<pf::Image>(); img && !images.contains(o.name())) images[o.name()] = img->color.a;
    // A canvas group fades a whole subtree: a dimmed price, a field layer out of view.
    if (auto* g = o.get<pf::CanvasGroup>(); g && !fades.contains(o.name())) fades[o.name()] = g->alpha;
  });
  j["active"] = std::move(active);
  j["texts"] = std::move(texts);
  j["images"] = std::move(images);
  j["clones"] = std::move(clones);
  j["fades"] = std::move(fades);
  help_while_playing(scene, j);

  nlohmann::json prefs = nlohmann::json::object();
  for (auto& [k, v] : app.prefs().entries()) prefs[k] = pref_value(v);
  j["prefs"] = std::move(prefs);
  j["volume"] = app.audio().listener_volume();
  // The key is written either way, with null when no music is named.
  std::string music = app.audio().music();
  j["music"] = music.empty() ? nlohmann::json(nullptr) : nlohmann::json(music);
  return j;
}
