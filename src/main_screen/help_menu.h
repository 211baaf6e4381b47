// The help panel: how to play, in four lines beside their pictures. Opening
// it closes the collection. It lives on the main screen's object and plays
// its clicks on that object's audio source.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/object.h"

namespace pf {
class Text;
}
class Collection_menu;

class Help_menu : public pf::Component {
 public:
  // Scene references, filled when the scene is built.
  pf::Object* Menu_help = nullptr;
  pf::Object* Menu_help_childform = nullptr;
  pf::Text* Text_Name_Header_help = nullptr;
  pf::Text* Text_help_connect = nullptr;
  pf::Text* Text_help_buy_in_shop = nullptr;
  pf::Text* Text_help_upgrade = nullptr;
  pf::Text* Text_help_basictext = nullptr;
  Collection_menu* collection = nullptr;
  std::string click = "click";

  void needs(pf::Needs& need) const override;
  // After Game's start: the language is known.
  void start() override;

  // The header and the lines in the player's language.
  void InsertAllText();

  void button_menu_help_enter();
  void button_menu_help_exit();
};
