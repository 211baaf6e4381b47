// The collection menu: a slot per level, a placeholder for every level not
// yet discovered and a button for every one that is; a slot's button opens
// the dog's picture, name and description. The menu keeps nothing of its own
// and is rebuilt from the count of discovered levels (Game::opened_cats) at
// every opening. It lives on the main screen's object and plays its clicks
// on that object's audio source.
#pragma once

#include <array>
#include <string>

#include "creatures/level_table.h"
#include "platform/component.h"
#include "platform/object.h"

namespace pf {
class Text;
}

class Collection_menu : public pf::Component {
 public:
  // Scene references, filled when the scene is built; slot k is index k - 1.
  pf::Object* Menu_collection_panel = nullptr;
  pf::Object* Menu_collection_panel_form = nullptr;
  pf::Object* Menu_collection_panel_collection = nullptr;
  pf::Object* Menu_collection_scrollbar = nullptr;
  pf::Object* Menu_collection_panel_description = nullptr;
  std::array<pf::Object*, kMaxLevel> unknown_cat{};
  std::array<pf::Object*, kMaxLevel> Button_collection_cat{};
  pf::Text* text_header_collection = nullptr;
  pf::Text* text_opened_cats = nullptr;
  pf::Object* image_collection_descript = nullptr;
  pf::Text* Text_collection_name_description = nullptr;
  pf::Text* Text_collection_description = nullptr;
  // One picture per level: sprite_cat[0] is sprite_cat01 ... sprite_cat[14] sprite_cat15.
  std::array<std::string, kMaxLevel> sprite_cat{};
  std::string click = "click";

  void needs(pf::Needs& need) const override;
  // After Game's start: the language and the count of discovered levels are known.
  void start() override;

  // Opens the menu on its grid, filled.
  void Menu_collection();
  // The header, the counter and the slots, without opening anything.
  void InsertAllText();
  // Closes the menu without a sound, as another menu opening does.
  void hide();

  void button_menu_collection_enter();
  void button_menu_collection_exit();
  // Every slot button is bound to this with its own level (the handlers
  // button_collection_cat01..15).
  void button_collection_cat(int level);
  void button_collection_description_exit();
};
