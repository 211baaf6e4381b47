#include "creatures/drag_drop.h"

#include "creatures/aimed_twin.h"
#include "creatures/anim_dead.h"
#include "creatures/income_hook.h"
#include "economy/upgrades.h"
#include "main_screen/game.h"
#include "persistence/save_load.h"
#include "platform/animator.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "state/component_kit.h"
#include "state/format_money.h"
#include "state/vibration.h"

namespace {

// Sizes are set every frame; a dog's rectangle is anchored to one point, so
// its size is its size delta and the parents need not be measured for it.
void keep_size(pf::Object& o, pf::Vec2 size) {
  if (o.rect.anchor_min == o.rect.anchor_max) {
    if (!(o.rect.size_delta == size)) o.rect.size_delta = size;
  } else {
    o.set_size(size);
  }
}

}  // namespace

void DragDrop::needs(pf::Needs& need) const {
  need("bang_anim", bang_anim);
  need("plus_money", plus_money);
  need("plus_diamond", plus_diamond);
  need("cats", cats);
  need("Panel_lucky", Panel_lucky);
  need("merge_burst", merge_burst);
  need("merge_burst_lucky", merge_burst_lucky);
  need("Merge_hint", Merge_hint);
  need("Panel_center", Panel_center);
  need("canvas", canvas);
}

void DragDrop::take_identity() {
  if (identity_taken_) return;
  identity_taken_ = true;
  image_ = object().get<pf::Image>();
  my_tag = object().tag;
  const LevelRow* row = level_row(my_tag);
  level = row ? row->level : 0;
  if (image_) currect_cat_sprite = image_->sprite;
}

void DragDrop::show_egg_look() {
  if (object().tag != kEggTag) object().tag = kEggTag;
  if (image_ && image_->sprite != egg_sprite) image_->sprite = egg_sprite;
  keep_size(object(), kEggSize);
}

void DragDrop::start() {
  take_identity();
  rectTransform = &object();
  canvasGroup = object().get<pf::CanvasGroup>();
  anim = object().get<pf::Animator>();
  collider_ = object().get<pf::BoxCollider2D>();
  _camera = &app().camera();

  if (const LevelRow* row = level_row(level)) {
    object().set_parent(Panel_center[static_cast<size_t>(row->layer - 1)], true);
    if (row->discover_up_to != kNoDiscoveryAtCreation && Game::opened_cats <= row->discover_up_to)
      Game::open_new_cat = true;
    money_to_click = row->money_to_click;
    money_to_time = row->money_to_time;
    merges_ = row->up_level != kNoMerge;
    lucky_draw_ = row->up_up_level != kNoMerge;
    if (merges_) cat_up_level = cats[static_cast<size_t>(row->up_level - 1)];
    if (lucky_draw_) cat_up_up_level = cats[static_cast<size_t>(row->up_up_level - 1)];
  }

  squeeze = monetka = interaction = false;
  time_to_money_set = 3;
  time_to_money = 3 + static_cast<float>(app().random().range_int(0, 2));

  find_borders();
}

void DragDrop::find_borders() {
  leftBorder = _camera->viewport_to_world({0.1f, 0}).x;
  rightBorder = _camera->viewport_to_world({0.9f, 0}).x;
  topBorder = _camera->viewport_to_world({0, 0.9f}).y;
  bottomBorder = _camera->viewport_to_world({0, 0.2f}).y;
}

void DragDrop::update(float dt) {
  if (egg_stage) {
    show_egg_look();
    if (time_to_squeeze_egg >= 0) time_to_squeeze_egg -= dt;
    if (time_to_squeeze_egg <= 0) {
      if (anim) anim->play("egg_moved", 0, 0.25f);
      time_to_squeeze_egg += static_cast<float>(app().random().range_int(2, 8));
    }
    // An egg stays where it was put, shows nothing and earns nothing.
    return;
  }

  if (object().tag != my_tag) object().tag = my_tag;
  find_borders();  // a window can change size at any time
  pf::Vec3 p = rectTransform->world_position();
  pf::Vec3 inside{pf::clampf(p.x, leftBorder, rightBorder), pf::clampf(p.y, bottomBorder, topBorder), 0};
  if (!(inside == p)) rectTransform->set_world_position(inside);
  keep_size(*rectTransform, kDogSize);

  if (squeeze) {
    if (anim) anim->play("squeeze_for_cat", 0, 0.25f);
    squeeze = false;
  }
  // Every amount reaches the balance in the frame its pop-up shows it.
  if (monetka) {
    show_popup(*plus_money, format_plain(monetka_count));
    Game::money += monetka_count;
    monetka = false;
  }
  if (monetka_diamond) {
    show_popup(*plus_diamond, "1");
    Game::diamond += 1;
    monetka_diamond = false;
  }

  time_to_money = pf::clampf(time_to_money, 0, time_to_money_set);
  if (time_to_money >= 0) time_to_money -= dt;
  if (time_to_money <= 0) {
    squeeze = monetka = true;
    monetka_count = dog_income(money_to_time);
    time_to_money = time_to_money_set;
  }
}

void DragDrop::show_popup(const pf::Template& popup, const std::string& text) {
  pf::Object& o = scene().instantiate(popup, object().world_position(), object().local_rotation);
  // A child of the dog: it follows the dog and goes with it when the dog is merged away.
  o.set_parent(&object(), true);
  o.local_scale = object().local_scale;
  if (auto* t = o.get<pf::Text>()) t->text = text;
}

void DragDrop::set_collider(bool on) {
  if (collider_) collider_->enabled = on;
}

void DragDrop::on_press(const pf::PointerEvent&) {
  // The release test must not find the dog that is being moved.
  if (!egg_stage) set_collider(false);
}

void DragDrop::on_click(const pf::PointerEvent&) {
  if (egg_stage) return hatch();
  set_collider(true);
  interaction = false;
  if (squeeze) return;  // one reward per dog per frame
  play_clip(object(), money_blink);
  int r = app().random().range_int(0, 170);
  if (r < 3) {
    monetka_diamond = true;
  } else {
    monetka = true;
    monetka_count = dog_income(r < 10 ? 2 * money_to_click : money_to_click);
  }
  squeeze = true;
}

void DragDrop::hatch() {
  if (image_) image_->sprite = currect_cat_sprite;
  // The burst belongs to the field, drawn over the dogs and under the
  // menus; not on a layer, where it would count towards the field limit.
  pf::Object& bang = scene().instantiate(*bang_anim, object().world_position(), object().local_rotation);
  pf::Object* layer = object().parent();
  if (layer && layer->parent()) bang.set_parent(layer->parent());
  if (anim) anim->play("increase_anim", 0, 0.25f);
  // The very first dog is discovered when it hatches; later levels when they are made.
  if (Game::opened_cats <= 0) Game::open_new_cat = true;
  play_clip(object(), new_cat);
  egg_stage = false;
  // Its level tag at once, not only at its next step: the field may be
  // counted by level tags later in this frame, and a dog still tagged as an
  // egg would come back as an egg after a restart.
  object().tag = my_tag;
  // The store must learn that the egg hatched, or a restart brings it back as an egg.
  Save_load::save_data_bool = true;
}

void DragDrop::on_begin_drag(const pf::PointerEvent&) {
  if (egg_stage) return;
  interaction = true;
  if (canvasGroup) canvasGroup->blocks_raycasts = false;
}

void DragDrop::on_drag(const pf::PointerEvent& e) {
  if (egg_stage) return;
  interaction = true;
  float scale = canvas->scale_factor();
  rectTransform->set_anchored_position(rectTransform->anchored_position() + e.delta * (1 / scale));
}

void DragDrop::on_end_drag(const pf::PointerEvent& e) {
  // An egg never moves; a finger pressed on it and lifted on it is a tap,
  // however far it slid in between (a thumb rarely lifts where it landed).
  if (egg_stage) {
    if (e.over_pressed) hatch();
    return;
  }
  interaction = false;
  if (canvasGroup) {
    canvasGroup->alpha = 1;
    canvasGroup->blocks_raycasts = true;
  }
  pf::Vec2 world = _camera->screen_to_world(app().input().position());
  pf::BoxCollider2D* hit = pf::overlap_point(scene(), world);
  pf::Object* found = hit ? &hit->object() : nullptr;
  // Nothing under the finger: a twin it trailed as the twin walked on is
  // still the one aimed at. A drop on another dog or an egg stays one.
  if (merges_ && !found)
    if (pf::Object* twin = aimed_twin(*this, world)) found = twin;
  if (!found) {
    set_collider(true);
    return;
  }
  curObj = found;
  // The top level never merges; the others only with their own kind, never
  // with an egg. A level with nothing two above it merges without a draw.
  if (merges_ && curObj->tag == object().tag) {
    bool lucky = false;
    if (lucky_draw_) {
      int r = app().random().range_int(1, 100);
      random_chance = static_cast<float>(r);
      lucky = Upgrades::upgrade_lucky_lvl > 1 && static_cast<float>(r) <= Upgrades::upgrade_lucky_lvl;
    }
    merge_into(lucky ? *cat_up_up_level : *cat_up_level);
    if (lucky) void_panel_lucky();
    show_merge_burst(lucky);
    ++merges_made;
    buzz(app(), Buzz::Merge);
    scene().destroy(*curObj.get());
    scene().destroy(object());
  }
  set_collider(true);
}

void DragDrop::merge_into(const pf::Template& result) {
  // Where the finger let go, not where the partner stood.
  pf::Object& fresh = scene().instantiate(result, object().world_position(), object().local_rotation);
  cat_fresh_inst = &fresh;
  fresh.local_scale = object().local_scale;
  Save_load::save_data_bool = true;
  play_clip(fresh, new_cat);
}

void DragDrop::show_merge_burst(bool lucky) {
  // On the field over the dogs, outside the layers like the hatch burst, so
  // that it never counts towards the field limit.
  pf::Object& burst =
      scene().instantiate(lucky ? *merge_burst_lucky : *merge_burst, object().world_position(), 0);
  pf::Object* layer = object().parent();
  if (layer && layer->parent()) burst.set_parent(layer->parent());
}

void DragDrop::void_panel_lucky() {
  if (curlucky_panel) {
    if (auto* a = curlucky_panel->get<Anim_dead>()) a->Endanimation();
    curlucky_panel.reset();
  }
  pf::Object& panel = scene().instantiate(*Panel_lucky, object().world_position(), object().local_rotation);
  curlucky_panel = &panel;
  // Always the same place of the layer, whatever the place of the merge.
  panel.set_parent(object().parent(), true);
  panel.set_local_position({-190, 460, 0});
  panel.local_scale = {1, 1, 1};
}
