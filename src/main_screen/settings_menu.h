// The settings panel: a flag per other language, the sound and the
// vibration switches, and the privacy page. A new language refills the
// collection and opens it. It lives on the main screen's object and plays
// its clicks on that object's audio source.
#pragma once

#include <array>
#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "state/language.h"

namespace pf {
class Text;
}
class Collection_menu;

class Settings_menu : public pf::Component {
 public:
  // Scene references, filled when the scene is built.
  pf::Object* Menu_collection_panel_configuration = nullptr;
  // Scaled with the other menus' forms, so that no menu outgrows another on a tablet.
  pf::Object* Menu_configuration_childform = nullptr;
  pf::Text* text_header_collection_configuration = nullptr;
  // The privacy button carries a label in the player's language.
  pf::Text* Text_privacy_policy = nullptr;
  // The flag buttons Button_change_language_en, _ru: one per language, by its column.
  std::array<pf::Object*, kLanguageCount> Button_change_language{};
  pf::Object* Button_change_sound_on = nullptr;
  pf::Object* Button_change_sound_off = nullptr;
  // The vibration switch beside the sound's, each with its label. The
  // choice is stored (state/vibration.h); Button_vibration_on shows while on.
  pf::Object* Button_vibration_on = nullptr;
  pf::Object* Button_vibration_off = nullptr;
  pf::Text* Text_sound = nullptr;
  pf::Text* Text_vibration = nullptr;
  Collection_menu* collection = nullptr;
  std::string click = "click";

  void needs(pf::Needs& need) const override;
  // After Game's start: the language is known.
  void start() override;

  // The header, the labels and the flags of the other languages.
  void InsertAllText();

  void button_menu_configuratin_enter();
  void button_menu_configuratin_exit();
  // The flag of each language is bound to this with its own language (the
  // handlers button_menu_configuratin_language_en, _ru).
  void button_menu_configuratin_language(Language language);
  void button_menu_configuratin_sound_on();
  void button_menu_configuratin_sound_off();
  void button_menu_configuratin_vibration_on();
  void button_menu_configuratin_vibration_off();
  void button_menu_configuratin_privacy_policy();

 private:
  void show_vibration_switch(bool on);
};
