// A template per dog level and the short-lived things around a dog: the
// coin and diamond pop-ups, the hatch burst and the lucky-merge banner.
#include <array>
#include <memory>

#include "content/animations.h"
#include "content/main_scene.h"
#include "content/ui_kit.h"
#include "creatures/anim_dead.h"
#include "creatures/coin_flight.h"
#include "creatures/drag_drop.h"
#include "creatures/level_table.h"
#include "creatures/monetka_dead_move.h"
#include "creatures/move.h"
#include "creatures/taxi_dead.h"
#include "main_screen/game.h"
#include "platform/animator.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace {

// What every dog template refers to; filled once all templates exist, since
// each level's template names the templates of the levels above it.
struct CreatureKit {
  std::array<const pf::Template*, kMaxLevel> cats{};
  const pf::Template* plus_money = nullptr;
  const pf::Template* plus_diamond = nullptr;
  const pf::Template* bang = nullptr;
  const pf::Template* lucky = nullptr;
  const pf::Template* burst = nullptr;
  const pf::Template* lucky_burst = nullptr;
  std::array<pf::Object*, 3> layers{};
  pf::Canvas* canvas = nullptr;
};

void build_dog(pf::Object& root, const CreatureKit& kit, const LevelRow& row) {
  root.tag = level_tag(row.level);
  root.set_size(DragDrop::kDogSize);
  root.add<pf::Image>("dog" + level_digits(row.level));
  root.add<pf::CanvasGroup>();
  root.add<pf::BoxCollider2D>(DragDrop::kDogSize);
  root.add<pf::AudioSource>();
  anim::add_creature_states(root.add<pf::Animator>());
  // Walking before the dog's own step, so the field borders hold in the same frame.
  root.add<Move>();
  auto& dog = root.add<DragDrop>();
  dog.bang_anim = kit.bang;
  dog.plus_money = kit.plus_money;
  dog.plus_diamond = kit.plus_diamond;
  dog.cats = kit.cats;
  dog.Panel_lucky = kit.lucky;
  dog.merge_burst = kit.burst;
  dog.merge_burst_lucky = kit.lucky_burst;
  dog.Panel_center = kit.layers;
  dog.canvas = kit.canvas;
  // The ring the field's hints light up: over the dog, catching no touches.
  pf::Object& hint = kit::image(root.scene(), root, "Merge_hint", "hint_ring", {0, 0}, {300, 300});
  kit::no_rays(hint);
  hint.get<pf::Image>()->round = true;  // it rocks with its dog, but a ring turned is the same ring
  auto& glow = hint.add<pf::Animator>();
  glow.add_state(anim::hint_glow());
  glow.add_state(anim::hint_pulse());
  hint.set_active(false);
  dog.Merge_hint = &hint;
  // A dog is made at the scene's root and moves under its field layer when it
  // comes to life; joining the layer at once already keeps it from being drawn
  // for a frame at the root's scale (world units, 192 times too big).
  root.set_parent(kit.layers[static_cast<size_t>(row.layer - 1)], true);
}

// The coin (or diamond) that flies from a pop-up to its balance.
void build_flight(pf::Object& root, const char* icon, pf::Object* balance_icon) {
  root.set_size({84, 84});
  root.add<pf::Image>(icon).raycast_target = false;
  root.add<Coin_flight>().target = balance_icon;
}

struct PopupFlight {
  const pf::Template* flight;
  pf::Object* effects;
};

void build_popup(pf::Object& root, const char* icon, pf::Color color, PopupFlight flight) {
  // The box sits above the point it is made at, so the amount shows over the dog's head.
  root.rect.pivot = {0.2f, -0.6f};
  root.set_size({180, 110});
  auto& t = root.add<pf::Text>("", 64);
  t.halign = pf::HAlign::Left;
  t.wrap = false;
  t.color = color;
  pf::Object& i = kit::image(root.scene(), root, "", icon, {}, {96, 96});
  kit::anchor(i, {0, 0.5f}, {1, 0.5f});
  i.set_anchored_position({-2, 0});
  kit::no_rays(i);
  auto& a = root.add<pf::Animator>();
  a.add_state(anim::popup_rise());
  a.play("popup_rise");
  root.add<Monetka_dead_move>();
  auto& send = root.add<Send_to_balance>();
  send.flight = flight.flight;
  send.Effects = flight.effects;
}

void build_bang(pf::Object& root) {
  // Sizes in canvas units: the hatching dog puts the burst on the field.
  root.set_size({320, 320});
  root.add<pf::Image>("bang").raycast_target = false;
  auto& a = root.add<pf::Animator>();
  a.add_state(anim::bang_burst());
  a.play("bang_burst");
  root.add<Taxi_dead>();
}

// The burst where two dogs merged; a lucky merge's is bigger and golden.
void build_merge_burst(pf::Object& root, bool lucky) {
  root.set_size({360, 360});
  root.local_scale = lucky ? pf::Vec3{1.7f, 1.7f, 1} : pf::Vec3{1, 1, 1};
  auto& img = root.add<pf::Image>(lucky ? "merge_burst_lucky" : "merge_burst");
  img.raycast_target = false;
  auto& a = root.add<pf::Animator>();
  a.add_state(anim::merge_burst());
  a.play("merge_burst");
  root.add<Taxi_dead>();
}

void build_lucky(pf::Object& root) {
  root.set_size({480, 240});
  root.add<pf::Image>("lucky").raycast_target = false;
  // In the player's language when the banner appears, whatever the code.
  pf::Text& t = kit::text(root.scene(), root, "", tr_or_built(TextId::lucky_merge, text_language(root.app())),
                          56, {0, -70}, {400, 80}, kit::kOnButton);
  t.wrap = false;
  auto& a = root.add<pf::Animator>();
  a.add_state(anim::lucky_show());
  auto& dead = root.add<Anim_dead>();
  dead.cur_anim = anim::lucky_show();
  dead.time_to_play = 0;
  root.add<anim::InFront>();
}

}  // namespace

void build_creature_templates(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  auto kit = std::make_shared<CreatureKit>();
  kit->layers = ms.layers;
  kit->canvas = ms.canvas->get<pf::Canvas>();
  const PopupFlight coins{
      &s.add_template("Coin_flight",
                      [icon = ms.coin_icon](pf::Object& root) { build_flight(root, "coin", icon); }),
      ms.effects};
  const PopupFlight diamonds{
      &s.add_template("Diamond_flight",
                      [icon = ms.diamond_icon](pf::Object& root) { build_flight(root, "diamond", icon); }),
      ms.effects};
  kit->plus_money = &s.add_template("plus_money", [coins](pf::Object& root) {
    build_popup(root, "popup_coin", {0.45f, 0.27f, 0.02f, 1}, coins);
  });
  kit->plus_diamond = &s.add_template("plus_diamond", [diamonds](pf::Object& root) {
    build_popup(root, "popup_diamond", {0.05f, 0.3f, 0.55f, 1}, diamonds);
  });
  kit->burst = &s.add_template("Merge_burst", [](pf::Object& root) { build_merge_burst(root, false); });
  kit->lucky_burst =
      &s.add_template("Merge_burst_lucky", [](pf::Object& root) { build_merge_burst(root, true); });
  kit->bang = &s.add_template("bang_anim", build_bang);
  kit->lucky = &s.add_template("Panel_lucky", build_lucky);
  for (const LevelRow& row : kLevelTable) {
    const pf::Template& t =
        s.add_template(level_tag(row.level), [kit, &row](pf::Object& root) { build_dog(root, *kit, row); });
    kit->cats[static_cast<size_t>(row.level - 1)] = &t;
  }
  ms.cats = kit->cats;

  // A timed spawn is of one of the first six levels.
  Game& g = *ms.game;
  g.cat01 = ms.cats[0];
  g.cat02 = ms.cats[1];
  g.cat03 = ms.cats[2];
  g.cat04 = ms.cats[3];
  g.cat05 = ms.cats[4];
  g.cat06 = ms.cats[5];
}
