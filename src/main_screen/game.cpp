// The main screen's creation and its steps of every frame: balances, the
// spawn countdown and the field limit, the era buttons, the discovery call.
#include "main_screen/game.h"

#include <cmath>
#include <iterator>

#include "creatures/egg_placement.h"
#include "economy/upgrades.h"
#include "main_screen/era_table.h"
#include "platform/animator.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "scenes/music_controller.h"
#include "state/component_kit.h"
#include "state/language.h"
#include "state/stored_values.h"
#include "state/texts.h"
#include "state/vibration.h"

namespace {

// Spawn interval by the spawn-interval upgrade level, levels 2..5; level 1
// or less gives 10 s, 6 or more 5 s.
struct IntervalStep {
  float level;
  float seconds;
};
constexpr IntervalStep kSpawnIntervals[] = {{2, 9}, {3, 8}, {4, 7}, {5, 6}};

// The templates a timed spawn can use, by the spawn-level upgrade (1..6).
constexpr const pf::Template* Game::*kSpawnTemplates[] = {&Game::cat01, &Game::cat02, &Game::cat03,
                                                          &Game::cat04, &Game::cat05, &Game::cat06};

}  // namespace

void Game::play_clip(const std::string& clip) { ::play_clip(object(), clip); }

void Game::needs(pf::Needs& need) const {
  need("Text_money", Text_money);
  need("Text_diamond", Text_diamond);
  need("Panel_center_1", Panel_center_1);
  need("Panel_center_2", Panel_center_2);
  need("Panel_center_3", Panel_center_3);
  need("Button_era_1", Button_era_1);
  need("Button_era_2", Button_era_2);
  need("Button_era_3", Button_era_3);
  need("Glow_effect", Glow_effect);
  need("Menu_new_cat", Menu_new_cat);
  need("Menu_help_childform", Menu_help_childform);
  need("Menu_collection_panel_form", Menu_collection_panel_form);
  need("Menu_new_era_childform", Menu_new_era_childform);
  need("Menu_new_cat_childform", Menu_new_cat_childform);
  need("Button_change_sound_on", Button_change_sound_on);
  need("Button_change_sound_off", Button_change_sound_off);
  need("Timer", Timer);
  need("Text_second_last_button", Text_second_last_button);
  need("cat01", cat01);
  need("cat02", cat02);
  need("cat03", cat03);
  need("cat04", cat04);
  need("cat05", cat05);
  need("cat06", cat06);
  need("button_gameover", button_gameover);
  need("Image_new_cat", Image_new_cat);
  need("Text_Name_Header_panel_new_cat", Text_Name_Header_panel_new_cat);
  need("Text_name_panel_new_cat", Text_name_panel_new_cat);
  need("Text_description_panel_new_cat", Text_description_panel_new_cat);
  need("sprite_cat", sprite_cat);
  need("Menu_new_era", Menu_new_era);
  need("Image_new_era", Image_new_era);
  need("Text_Name_Header_panel_new_era", Text_Name_Header_panel_new_era);
  need("Text_description_panel_new_era", Text_description_panel_new_era);
  need("sprite_new_era", sprite_new_era);
  need("Menu_collection_panel", Menu_collection_panel);
  need("Menu_collection_panel_collection", Menu_collection_panel_collection);
  need("Menu_collection_scrollbar", Menu_collection_scrollbar);
  need("Menu_collection_panel_description", Menu_collection_panel_description);
  need("unknown_cat", unknown_cat);
  need("Button_collection_cat", Button_collection_cat);
  need("text_header_collection", text_header_collection);
  need("text_header_collection_configuration", text_header_collection_configuration);
  need("text_opened_cats", text_opened_cats);
  need("image_collection_descript", image_collection_descript);
  need("Text_collection_name_description", Text_collection_name_description);
  need("Text_collection_description", Text_collection_description);
  need("Button_change_language", Button_change_language);
  need("Menu_help", Menu_help);
  need("Text_Name_Header_help", Text_Name_Header_help);
  need("Text_help_connect", Text_help_connect);
  need("Text_help_buy_in_shop", Text_help_buy_in_shop);
  need("Text_help_upgrade", Text_help_upgrade);
  need("Text_help_basictext", Text_help_basictext);
  need("Menu_collection_panel_configuration", Menu_collection_panel_configuration);
  need("Menu_configuration_childform", Menu_configuration_childform);
  need("Text_privacy_policy", Text_privacy_policy);
  need("Button_vibration_on", Button_vibration_on);
  need("Button_vibration_off", Button_vibration_off);
  need("Text_sound", Text_sound);
  need("Text_vibration", Text_vibration);
}

void Game::start() {
  pf::App& a = app();
  pf::PrefStore& prefs = a.prefs();

  // The sound choice is not kept from screen to screen: it always starts on.
  a.audio().set_listener_volume(1);
  Button_change_sound_on->set_active(true);
  Button_change_sound_off->set_active(false);
  // The vibration's choice, unlike the sound's, is kept.
  show_vibration_switch(vibration_on(a));

  music_controller::intro_music_play = false;
  music_controller::gameplay_music_play = true;

  screen_height = static_cast<float>(a.system().screen_height());
  screen_width = static_cast<float>(a.system().screen_width());
  display_ratio = screen_height / screen_width + 0.01f;
  if (display_ratio > 1.4f) ratio_phone = true;
  if (display_ratio < 1.4f) ratio_phone = false;

  ensure_language(a);

  anim_timer = Timer->get<pf::Animator>();
  time_spawn_pause = true;
  time_microtimer = 2;

  Panel_center_1->set_sibling_index(2);
  Panel_center_2->set_sibling_index(1);
  Panel_center_3->set_sibling_index(0);
  glow_era_ = 1;
  keep_glow_on_era_button();

  Menu_new_cat->set_active(false);
  open_new_cat = false;

  // A store edited by hand or left by an older build may hold anything: an
  // era or a count outside what the game knows is brought back into range
  // (and logged), a value of another type counts as absent.
  Era = load_int_or_write(a, "Era", 0, 0, 3);
  opened_cats = load_int_or_write(a, "opened_cats", 0, 0, kMaxLevel);

  for (pf::Object* form : {Menu_help_childform, Menu_collection_panel_form, Menu_new_era_childform,
                           Menu_new_cat_childform, Menu_configuration_childform})
    form->local_scale = menu_scale(ratio_phone);

  // The first-start pause belongs to a real first start: nothing found yet
  // and no era. A store that lost its "first_start" entry alone would
  // otherwise hold back every timed egg for the whole session.
  const bool first_start = !prefs.has("first_start") && opened_cats == 0 && Era == 0;
  if (!prefs.has("first_start")) {
    if (!first_start)
      a.log("stored first_start is missing, but the game has begun; written again, no first start");
    prefs.set_int("first_start", 1);
  }
  pause_start_game = spawn_first_cat = first_start;

  button_gameover->set_active(prefs.has("game_over"));

  // The menus' words are in the player's language before any of them opens.
  fill_collection();
  menu_help_opened();

  // A discovery is stored when it is announced, its era only at the OK. A
  // game that ended with the panel open would leave, say, the level-6 dogs on
  // a field nobody can bring to the front; the eras it has earned open now.
  if (opened_cats >= 1) open_reached_eras();
  // Likewise the way to the final screen: a game closed on the last level's
  // panel, or within the pause after its OK, sets off again now, so the end
  // can always be reached.
  if (opened_cats >= kMaxLevel && !prefs.has("game_over")) to_game_over();
}

void Game::update(float dt) {
  show_balances();
  choose_spawn_interval();
  count_cats_on_scene = field_count();
  choose_spawn_template();

  // The very first egg comes even while the first-start pause holds.
  if (spawn_first_cat) {
    place_egg(*cat01);
    time_microtimer = time_spawn;
    spawn_first_cat = false;
  }

  run_countdown(dt);
  show_era_buttons();
  keep_glow_on_era_button();
  if (open_new_cat) New_cat();
}

int Game::field_count() const {
  int n = 0;
  for (const pf::Object* layer : {Panel_center_1, Panel_center_2, Panel_center_3}) n += layer->child_count();
  return n;
}

void Game::show_balances() {
  // "x " and the amount, whatever the language code.
  if (!(money == shown_money_)) {
    shown_money_ = money;
    Text_money->text = fill(tr_or_built(TextId::balance, text_language(app())),
                            {money > 999 ? FormatMoney(money) : format_floor(money)});
  }
  if (!(diamond == shown_diamond_)) {
    shown_diamond_ = diamond;
    Text_diamond->text = fill(tr_or_built(TextId::balance, text_language(app())), {format_floor(diamond)});
  }
}

void Game::choose_spawn_interval() {
  float lvl = Upgrades::upgrade_time_spawn_lvl;
  if (lvl <= 1) {
    time_spawn = 10;
  } else if (lvl >= 6) {
    time_spawn = 5;
  } else {
    // A level between the whole numbers keeps the interval it had.
    for (const IntervalStep& step : kSpawnIntervals)
      if (lvl == step.level) time_spawn = step.seconds;
  }
}

void Game::choose_spawn_template() {
  float lvl = Upgrades::upgrade_lvl_new_creatures;
  constexpr int kTop = static_cast<int>(std::size(kSpawnTemplates));
  if (lvl <= 1) {
    cat_current = this->*kSpawnTemplates[0];
  } else if (lvl >= kTop) {
    cat_current = this->*kSpawnTemplates[kTop - 1];
  } else {
    for (int k = 2; k < kTop; ++k)
      if (lvl == static_cast<float>(k)) cat_current = this->*kSpawnTemplates[k - 1];
  }
}

void Game::set_countdown_text(const std::string& text, float font_size) {
  if (Text_second_last_button->text != text) Text_second_last_button->text = text;
  Text_second_last_button->font_size = font_size;
}

void Game::run_countdown(float dt) {
  if (pause_start_game) {
    if (!Text_second_last_button->text.empty()) Text_second_last_button->text.clear();
    if (anim_timer) anim_timer->enabled = false;
    return;
  }
  if (count_cats_on_scene < kFieldLimit) {
    max_cats_onscene = false;
    if (time_spawn_pause) {
      if (anim_timer) anim_timer->enabled = false;
      if (time_microtimer >= 0) {
        time_microtimer -= dt;
        float shown = pf::clampf(time_microtimer, 0, time_spawn);
        set_countdown_text(format_floor(shown), kCountdownFont);
      } else {
        // The countdown has run out: this frame ends it, the next one places.
        time_spawn_pause = false;
      }
    } else {
      Text_second_last_button->text.clear();
      if (cat_current) place_egg(*cat_current);
      time_spawn_pause = true;
      time_microtimer += time_spawn;  // the overshoot of the last frame carries over
    }
    return;
  }
  // The field is full. The countdown stands still and goes on from here once
  // there is room again.
  max_cats_onscene = true;
  set_countdown_text(tr_or_built(TextId::field_full, text_language(app())), kFullFont);
  if (anim_timer) {
    anim_timer->enabled = true;
    anim_timer->play("button_add_cat_1");
  }
}

void Game::show_era_buttons() {
  Button_era_1->set_active(true);
  if (Era < 0 || Era > kEras) return;
  Button_era_2->set_active(Era >= 2);
  Button_era_3->set_active(Era >= 3);
}

void Game::place_egg(const pf::Template& creature) {
  // The limit is hard: a dog bought earlier in this frame already counts.
  if (field_full()) return;
  ::place_egg(scene(), creature, object(), *Panel_center_1);
}
