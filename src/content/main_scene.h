// Scene 3, the main game, is built in parts; each part adds its objects and
// sets the references of the components that use them, once, where it builds
// them. The parts meet through this record of what exists. The scene checks
// every component's references once it is built (pf::Needs).
#pragma once

#include <array>
#include <functional>

#include "creatures/level_table.h"
#include "platform/object.h"
#include "platform/scene.h"

class Buy_cats;
class Collection_menu;
class Game;
class Help_menu;
class Settings_menu;

struct MainScene {
  pf::Scene* scene = nullptr;
  pf::Object* canvas = nullptr;         // the object named "Canvas"
  pf::Object* bar = nullptr;            // top bar: balances, countdown, era buttons
  pf::Object* field = nullptr;          // the play field frame holding the three layers
  std::array<pf::Object*, 3> layers{};  // Panel_center_1..3: levels 1-5, 6-10, 11-15
  pf::Object* bottom_bar = nullptr;     // the row of menu buttons under the field
  pf::Object* effects = nullptr;        // over the field and the bars, under the menus
  pf::Object* menus = nullptr;          // parent of menus and dialogs, drawn above all else
  pf::Object* coin_icon = nullptr;      // the balances' icons in the bar
  pf::Object* diamond_icon = nullptr;
  pf::Object* main_object = nullptr;                  // carries Game and Buy_cats and their audio source
  std::array<const pf::Template*, kMaxLevel> cats{};  // creature templates, index = level - 1
  Game* game = nullptr;
  Collection_menu* collection = nullptr;  // on main_object, after Game
  Help_menu* help = nullptr;
  Settings_menu* settings = nullptr;
  Buy_cats* buy = nullptr;
  pf::Object* buy_button = nullptr;  // the bottom row's button that opens the buy menu
};

void build_main_scene(pf::Scene& scene);

// The parts, in the order build_main_scene runs them.
void build_field_and_bar(MainScene& ms);       // main_screen + creatures
void build_creature_templates(MainScene& ms);  // creatures
void build_progress_menus(MainScene& ms);      // new-dog and era panels, collection, help, settings
void build_economy_menus(MainScene& ms);       // buy menu, upgrades, shop, no-money dialog
void build_play_help(MainScene& ms);           // the first game's guide, merge hints, era badges
void build_welcome_back(MainScene& ms);        // the panel of coins earned while away
void build_transfer_menu(MainScene& ms);       // moving the game to another device, from the settings
void announcements_to_front(MainScene& ms);    // the new-dog and era panels over every menu
void build_persistence(MainScene& ms);         // Save_load
void build_main_music(MainScene& ms);          // music_controller

// A round button in one of the six slots (0..5, left to right) of the bottom
// row, showing an icon: the three menus of the economy on the left, the
// collection, help and settings on the right.
pf::Object& bottom_button(MainScene& ms, int slot, const char* handler, const char* icon,
                          std::function<void()> action);
