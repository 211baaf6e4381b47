/*
 * Returns the static fields of several classes to their starting values, so a second run in the
 * same process does not inherit the money, flags or counters of the one before.
 */
#include "state/class_wide.h"

#include "creatures/drag_drop.h"
#include "economy/buy_cats.h"
#include "economy/reclam_controller.h"
#include "economy/upgrades.h"
#include "economy/welcome_back.h"
#include "main_screen/game.h"
#include "persistence/save_load.h"
#include "scenes/loading.h"
#include "scenes/music_controller.h"

void reset_class_wide_state() {
  Game::money = 0;
  Game::diamond = 0;
  Game::Era = 0;
  Game::opened_cats = 0;
  Game::ratio_phone = false;
  Game::open_new_cat = false;
  Game::max_cats_onscene = false;
  Game::pause_start_game = false;
  Game::spawn_first_cat = false;
  // Upgrade levels are reached through the table, so a new row is covered without a line here; a
  // role that gives null is skipped.
  for (const UpgradeInfo& u : kUpgradeTable)
    if (float* level = Upgrades::class_wide_level(u.role)) *level = 0;
  Upgrades::income_lvl = 0;
  Save_load::save_data_bool = false;
  reclam_controller::reclam_video_on = false;
  reclam_controller::run.reset();
  music_controller::intro_music_play = false;
  music_controller::gameplay_music_play = false;
  loading::ratio_phone = false;
  DragDrop::merges_made = 0;
  Buy_cats::dogs_bought = 0;
  Welcome_back::start_of_run_checked = false;
}
