// A dog on the field: its egg stage and hatching, its income and tap
// rewards, staying inside the field, and dragging it onto another dog.
#pragma once

#include <array>
#include <string>

#include "creatures/level_table.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace pf {
class Animator;
class AudioSource;
class BoxCollider2D;
class Canvas;
class CanvasGroup;
class Image;
struct Camera;
}  // namespace pf

class DragDrop : public pf::Component {
 public:
  // Merges made in this run of the application (the first game's guide waits for one).
  inline static int merges_made = 0;

  // Set on each template.
  std::string money_blink = "coin";  // clip of a tap reward
  std::string new_cat = "new_cat";   // clip of hatching and of a merge result
  std::string egg_sprite = "egg";
  const pf::Template* bang_anim = nullptr;  // the hatch effect
  const pf::Template* plus_money = nullptr;
  const pf::Template* plus_diamond = nullptr;
  std::array<const pf::Template*, kMaxLevel> cats{};  // every level's template, index = level - 1
  const pf::Template* Panel_lucky = nullptr;
  // The burst at the point of a merge, and the bigger one of a lucky merge.
  const pf::Template* merge_burst = nullptr;
  const pf::Template* merge_burst_lucky = nullptr;
  // A ring on the dog that the field's hints light up (drawing only).
  pf::Object* Merge_hint = nullptr;
  // The field layers Panel_center_1..3 (a dog moves under its level's at its
  // creation) and the canvas a drag is measured by.
  std::array<pf::Object*, 3> Panel_center{};
  pf::Canvas* canvas = nullptr;

  // Filled at creation.
  pf::Object* rectTransform = nullptr;
  pf::CanvasGroup* canvasGroup = nullptr;
  const pf::Camera* _camera = nullptr;
  std::string currect_cat_sprite;  // the hatched look
  std::string my_tag;              // the level tag, kept while the object reads "egg_tag"
  int level = 0;                   // 1..kMaxLevel from the template's tag; 0 for a tag of no level
  const pf::Template* cat_up_level = nullptr;
  const pf::Template* cat_up_up_level = nullptr;
  float money_to_click = 0;
  float money_to_time = 0;
  pf::Animator* anim = nullptr;
  float time_to_money_set = 3;
  float leftBorder = 0, rightBorder = 0, topBorder = 0, bottomBorder = 0;  // world units

  // Working state.
  bool egg_stage = false;
  bool interaction = false;  // being dragged; wandering waits while it is set
  float time_to_money = 0;
  float time_to_squeeze_egg = 0;
  bool squeeze = false;  // also holds back further tap rewards until it has played
  bool monetka = false;
  float monetka_count = 0;
  bool monetka_diamond = false;
  float random_chance = 0;
  pf::Handle curObj;
  pf::Handle curlucky_panel;
  pf::Handle cat_fresh_inst;

  static constexpr const char* kEggTag = "egg_tag";
  static constexpr pf::Vec2 kDogSize{230, 230};
  static constexpr pf::Vec2 kEggSize{170, 170};

  void needs(pf::Needs& need) const override;
  void start() override;
  void update(float dt) override;

  bool receives_pointer() const override { return true; }
  void on_press(const pf::PointerEvent&) override;
  void on_click(const pf::PointerEvent&) override;
  void on_begin_drag(const pf::PointerEvent&) override;
  void on_drag(const pf::PointerEvent&) override;
  void on_end_drag(const pf::PointerEvent&) override;

  // Shows the lucky-merge banner on this dog's field layer.
  void void_panel_lucky();

  // Remembers the level, the level tag and the hatched look the template
  // gave the object. Runs once, before anything may retag it as an egg.
  void take_identity();
  // The egg look: its own tag (so nothing merges with it), sprite and size.
  void show_egg_look();
  // A tap on an egg: the hatched look, the burst and the sound.
  void hatch();

 private:
  // The field borders on the current screen.
  void find_borders();
  void merge_into(const pf::Template& result);
  void show_merge_burst(bool lucky);
  void show_popup(const pf::Template& popup, const std::string& text);
  void set_collider(bool on);

  bool identity_taken_ = false;
  bool merges_ = false;      // the level has a merge result (all but the top)
  bool lucky_draw_ = false;  // and a lucky one, drawn for at each merge
  pf::Image* image_ = nullptr;
  pf::BoxCollider2D* collider_ = nullptr;
};
