#include "main_screen/settings_menu.h"

#include <cstddef>

#include "main_screen/collection_menu.h"
#include "main_screen/game.h"
#include "main_screen/privacy_page.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "state/asset_dir.h"
#include "state/component_kit.h"
#include "state/texts.h"
#include "state/vibration.h"

namespace {

// A flag is 240 wide: side by side they keep a gap between them.
constexpr float kFlagSpacing = 280;

// Only the flags of the other languages show, side by side and centred where
// the first one stands, however many languages the game has.
void show_other_flags(std::array<pf::Object*, kLanguageCount>& flags, Language language) {
  int shown = 0;
  for (int i = 0; i < kLanguageCount; ++i) shown += Language{i} != language ? 1 : 0;
  int slot = 0;
  for (int i = 0; i < kLanguageCount; ++i) {
    pf::Object& flag = *flags[static_cast<size_t>(i)];
    flag.set_active(Language{i} != language);
    if (!flag.active_self()) continue;
    pf::Vec2 at = flag.anchored_position();
    at.x = (static_cast<float>(slot++) - static_cast<float>(shown - 1) / 2) * kFlagSpacing;
    flag.set_anchored_position(at);
  }
}

}  // namespace

void Settings_menu::needs(pf::Needs& need) const {
  need("Menu_collection_panel_configuration", Menu_collection_panel_configuration);
  need("Menu_configuration_childform", Menu_configuration_childform);
  need("text_header_collection_configuration", text_header_collection_configuration);
  need("Text_privacy_policy", Text_privacy_policy);
  need("Button_change_language", Button_change_language);
  need("Button_change_sound_on", Button_change_sound_on);
  need("Button_change_sound_off", Button_change_sound_off);
  need("Button_vibration_on", Button_vibration_on);
  need("Button_vibration_off", Button_vibration_off);
  need("Text_sound", Text_sound);
  need("Text_vibration", Text_vibration);
  need("collection", collection);
}

void Settings_menu::start() {
  pf::App& a = app();
  // The sound choice is not kept from screen to screen: it always starts on.
  a.audio().set_listener_volume(1);
  Button_change_sound_on->set_active(true);
  Button_change_sound_off->set_active(false);
  // The vibration's choice, unlike the sound's, is kept.
  show_vibration_switch(vibration_on(a));
  Menu_configuration_childform->local_scale = menu_scale(Game::ratio_phone);
  InsertAllText();
}

void Settings_menu::InsertAllText() {
  const Language language = text_language(app());
  say(text_header_collection_configuration, tr(TextId::settings_header, language));
  say(Text_privacy_policy, tr(TextId::privacy_policy, language));
  say(Text_sound, tr(TextId::settings_sound, language));
  say(Text_vibration, tr(TextId::settings_vibration, language));
  // A press on a flag switches to its language.
  if (language.known()) show_other_flags(Button_change_language, language);
}

void Settings_menu::button_menu_configuratin_enter() {
  Menu_collection_panel_configuration->set_active(true);
  play_clip(object(), click);
}

void Settings_menu::button_menu_configuratin_exit() {
  Menu_collection_panel_configuration->set_active(false);
  play_clip(object(), click);
}

// The new code is stored at once; the collection (opened) and this panel are
// refilled in it now, every other menu reads it the next time it fills its texts.
void Settings_menu::button_menu_configuratin_language(Language language) {
  app().prefs().set_string(kLanguageKey, language.row().code);
  collection->Menu_collection();
  InsertAllText();
  play_clip(object(), click);
}

// The choice lives only in the listener volume; every new main screen turns
// the sound back on.
void Settings_menu::button_menu_configuratin_sound_on() {
  Button_change_sound_on->set_active(true);
  Button_change_sound_off->set_active(false);
  app().audio().set_listener_volume(1);
  play_clip(object(), click);
}

void Settings_menu::button_menu_configuratin_sound_off() {
  Button_change_sound_on->set_active(false);
  Button_change_sound_off->set_active(true);
  app().audio().set_listener_volume(0);
  play_clip(object(), click);
}

void Settings_menu::button_menu_configuratin_privacy_policy() {
  // Handed to the system's browser as an address; nothing is run through a shell.
  app().system().open_url(privacy_page_url(app().settings().privacy_url, asset_dir()));
  play_clip(object(), click);
}

void Settings_menu::show_vibration_switch(bool on) {
  Button_vibration_on->set_active(on);
  Button_vibration_off->set_active(!on);
}

void Settings_menu::button_menu_configuratin_vibration_on() {
  set_vibration(app(), true);
  show_vibration_switch(true);
  play_clip(object(), click);
}

void Settings_menu::button_menu_configuratin_vibration_off() {
  set_vibration(app(), false);
  show_vibration_switch(false);
  play_clip(object(), click);
}
