// The help panel (five lines on how to play) and the settings panel: the
// language, the sound, and the privacy page.
#include "main_screen/game.h"
#include "main_screen/privacy_page.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "state/asset_dir.h"
#include "state/texts.h"
#include "state/vibration.h"

void Game::button_menu_help_enter() {
  Menu_collection_panel->set_active(false);
  Menu_help->set_active(true);
  menu_help_opened();
  play_clip(click);
}

void Game::button_menu_help_exit() {
  Menu_help->set_active(false);
  play_clip(click);
}

void Game::menu_help_opened() {
  const Language language = text_language(app());
  say(Text_Name_Header_help, tr(TextId::help_header, language));
  say(Text_help_connect, tr(TextId::help_connect, language));
  say(Text_help_buy_in_shop, tr(TextId::help_buy_in_shop, language));
  say(Text_help_upgrade, tr(TextId::help_upgrade, language));
  say(Text_help_basictext, tr(TextId::help_basictext, language));
}

void Game::button_menu_configuratin_enter() {
  Menu_collection_panel_configuration->set_active(true);
  play_clip(click);
}

void Game::button_menu_configuratin_exit() {
  Menu_collection_panel_configuration->set_active(false);
  play_clip(click);
}

// The new code is stored at once; the collection is refilled in it now, every
// other menu reads it the next time it fills its texts.
void Game::button_menu_configuratin_language(Language language) {
  app().prefs().set_string(kLanguageKey, language.row().code);
  Menu_collection();
  play_clip(click);
}

// The choice lives only in the listener volume; every new main screen turns
// the sound back on.
void Game::button_menu_configuratin_sound_on() {
  Button_change_sound_on->set_active(true);
  Button_change_sound_off->set_active(false);
  app().audio().set_listener_volume(1);
  play_clip(click);
}

void Game::button_menu_configuratin_sound_off() {
  Button_change_sound_on->set_active(false);
  Button_change_sound_off->set_active(true);
  app().audio().set_listener_volume(0);
  play_clip(click);
}

void Game::button_menu_configuratin_privacy_policy() {
  // Handed to the system's browser as an address; nothing is run through a shell.
  app().system().open_url(privacy_page_url(app().settings().privacy_url, asset_dir()));
  play_clip(click);
}

void Game::show_vibration_switch(bool on) {
  Button_vibration_on->set_active(on);
  Button_vibration_off->set_active(!on);
}

void Game::button_menu_configuratin_vibration_on() {
  set_vibration(app(), true);
  show_vibration_switch(true);
  play_clip(click);
}

void Game::button_menu_configuratin_vibration_off() {
  set_vibration(app(), false);
  show_vibration_switch(false);
  play_clip(click);
}
