// The main screen: the bar, the spawn countdown, discovery and eras, the
// collection, help and settings. Owns the state every part of the game shares.
#pragma once

#include <limits>
#include <string>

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
  // Class-wide state: zero at application start, kept across scenes.
  inline static float money = 0;    // coin balance
  inline static float diamond = 0;  // diamond balance
  inline static const MoneySuffixes& names = kMoneySuffixes;
  inline static int Era = 0;                    // 0 until the first discovery is confirmed, then 1..3
  inline static int opened_cats = 0;            // discovered levels, 0..15 (also the highest one)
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
  pf::Object* Menu_help_childform = nullptr;
  pf::Object* Menu_collection_panel_form = nullptr;
  pf::Object* Menu_new_era_childform = nullptr;
  pf::Object* Menu_new_cat_childform = nullptr;
  pf::Object* Button_change_sound_on = nullptr;
  pf::Object* Button_change_sound_off = nullptr;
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

  void start() override;
  void update(float dt) override;

  // Discovery and eras.
  void New_cat();
  void button_new_cat_ok();
  void button_era_1();
  void button_era_2();
  void button_era_3();
  void button_to_game_over();

  // The stored language code, "RUSSIAN" or "ENGLISH" (or whatever a player's
  // store holds; texts then stay as they are).
  std::string language() const;

 private:
  void show_balances();
  void choose_spawn_interval();
  void choose_spawn_template();
  void run_countdown(float dt);
  void show_era_buttons();
  void place_egg(const pf::Template& creature);
  void play_clip(const std::string& clip);
  void set_countdown_text(const std::string& text, float font_size);

  // What the balance texts show now, so they are rebuilt only on a change.
  float shown_money_ = std::numeric_limits<float>::quiet_NaN();
  float shown_diamond_ = std::numeric_limits<float>::quiet_NaN();
};
