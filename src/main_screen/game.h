// The main screen: the bar, the spawn countdown, discovery and eras. Owns the
// state every part of the game shares. The collection, the help and the
// settings are components of their own on the same object
// (main_screen/collection_menu.h, help_menu.h, settings_menu.h).
#pragma once

#include <array>
#include <limits>
#include <string>

#include "creatures/level_table.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "state/format_money.h"

namespace pf {
class Animator;
class Text;
}  // namespace pf

class Game : public pf::Component {
 public:
  // Class-wide state: zero at application start, kept across scenes. The
  // balances change only through economy/balance.h.
  inline static float money = 0;    // coin balance
  inline static float diamond = 0;  // diamond balance
  inline static const MoneySuffixes& names = kMoneySuffixes;
  inline static int Era = 0;                    // 0 until the first discovery is confirmed, then 1..3
  inline static int opened_cats = 0;            // discovered levels, 0..kMaxLevel (also the highest one)
  inline static bool ratio_phone = false;       // tall phone screen
  inline static bool open_new_cat = false;      // request: announce a discovery
  inline static bool max_cats_onscene = false;  // state: the field is full
  inline static bool pause_start_game = false;  // state: first start, no timed eggs yet
  inline static bool spawn_first_cat = false;   // request: place the very first egg

  static std::string FormatMoney(float value) { return ::FormatMoney(value, names); }

  // Scene references, filled when the scene is built.
  pf::Text* Text_money = nullptr;
  pf::Text* Text_diamond = nullptr;
  pf::Object* Panel_center_1 = nullptr;  // levels 1-5
  pf::Object* Panel_center_2 = nullptr;  // levels 6-10
  pf::Object* Panel_center_3 = nullptr;  // levels 11-15
  pf::Object* Button_era_1 = nullptr;
  pf::Object* Button_era_2 = nullptr;
  pf::Object* Button_era_3 = nullptr;
  pf::Object* Glow_effect = nullptr;
  pf::Object* Menu_new_cat = nullptr;
  pf::Object* Menu_new_era_childform = nullptr;
  pf::Object* Menu_new_cat_childform = nullptr;
  pf::Object* Timer = nullptr;
  pf::Text* Text_second_last_button = nullptr;
  // Templates of the levels a timed spawn can have.
  const pf::Template* cat01 = nullptr;
  const pf::Template* cat02 = nullptr;
  const pf::Template* cat03 = nullptr;
  const pf::Template* cat04 = nullptr;
  const pf::Template* cat05 = nullptr;
  const pf::Template* cat06 = nullptr;
  pf::Object* button_gameover = nullptr;
  // The new-dog panel.
  pf::Object* Image_new_cat = nullptr;
  pf::Text* Text_Name_Header_panel_new_cat = nullptr;
  pf::Text* Text_name_panel_new_cat = nullptr;
  pf::Text* Text_description_panel_new_cat = nullptr;
  // One picture per level: sprite_cat[0] is sprite_cat01 ... sprite_cat[14] sprite_cat15.
  std::array<std::string, kMaxLevel> sprite_cat{};
  // The era panel; sprite_new_era[0..2] are sprite_new_era_1..3.
  pf::Object* Menu_new_era = nullptr;
  pf::Object* Image_new_era = nullptr;
  pf::Text* Text_Name_Header_panel_new_era = nullptr;
  pf::Text* Text_description_panel_new_era = nullptr;
  std::array<std::string, 3> sprite_new_era{};
  // Clips played on this object's own audio source.
  std::string click = "click";
  std::string new_cat = "new_cat";

  // Working fields.
  pf::Animator* anim_timer = nullptr;
  const pf::Template* cat_current = nullptr;  // the next timed spawn
  int count_cats_on_scene = 0;                // children of the three field layers
  float time_spawn = 10;                      // spawn interval, seconds
  bool time_spawn_pause = false;              // counting down; clear: place in this frame
  float time_microtimer = 0;                  // the countdown, seconds
  float screen_height = 0, screen_width = 0, display_ratio = 0;

  static constexpr int kFieldLimit = 12;
  static constexpr float kCountdownFont = 60;
  static constexpr float kFullFont = 36;
  static constexpr float kGameOverDelay = 3;  // seconds from the last OK to the final screen

  void needs(pf::Needs& need) const override;
  void start() override;
  void update(float dt) override;

  // The children of the three field layers at this very moment: dogs, eggs
  // and a lucky banner while it lives. A buy and every placement judge the
  // field by this, not by the count of the last frame, so that two
  // placements in one frame see each other.
  int field_count() const;
  bool field_full() const { return field_count() >= kFieldLimit; }

  // Discovery and eras.
  void New_cat();
  void New_era();
  void button_new_cat_ok();
  // The era rule of the OK: opens, with its panel, every era that the count
  // of discovered levels has reached.
  void open_reached_eras();
  void button_new_era();
  void button_era_1();
  void button_era_2();
  void button_era_3();
  void to_game_over();
  void button_to_game_over();

 private:
  void show_balances();
  void choose_spawn_interval();
  void choose_spawn_template();
  void run_countdown(float dt);
  void show_era_buttons();
  void place_egg(const pf::Template& creature);
  // Stores the whole moment and loads the final screen for this screen shape.
  void leave_for_final_screen();
  void play_clip(const std::string& clip);
  void set_countdown_text(const std::string& text, float font_size);
  // Switches the field in front to an era's layer and marks its button.
  void show_era_view(int era);
  // The highlight follows its button when the screen changes size.
  void keep_glow_on_era_button();

  // What the balance texts show now, so they are rebuilt only on a change.
  float shown_money_ = std::numeric_limits<float>::quiet_NaN();
  float shown_diamond_ = std::numeric_limits<float>::quiet_NaN();
  // The era whose button the highlight marks, and where it was put on it.
  int glow_era_ = 1;
  pf::Object* glow_on_ = nullptr;
  pf::Vec3 glow_at_;
};
