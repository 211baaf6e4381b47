// The help panel (five lines on how to play) and the settings panel: the
// language, the sound, and the privacy page.
#include "main_screen/game.h"
#include "main_screen/privacy_page.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "state/asset_dir.h"
#include "state/language.h"

namespace {

void set_active(pf::Object* o, bool active) {
  if (o) o->set_active(active);
}

}  // namespace

void Game::button_menu_help_enter() {
  set_active(Menu_collection_panel, false);
  set_active(Menu_help, true);
  menu_help_opened();
  play_clip(click);
}

void Game::button_menu_help_exit() {
  set_active(Menu_help, false);
  play_clip(click);
}

void Game::menu_help_opened() {
  say(Text_Name_Header_help, "Как играть?", "How to play?");
  say(Text_help_connect, "Соединяй собак и получай новых!", "Connect dogs and get new!");
  say(Text_help_buy_in_shop, "Покупай доступных собак в магазине!", "Buy available dogs in the shop!");
  say(Text_help_upgrade,
      "Улучшай скорость появления новых собак, их уровень, доход, а также шанс удачного слияния.",
      "Improve the time of the emerge of new dogs, the level to him, revenue, the chance of a successful "
      "merger.");
  say(Text_help_basictext, "Пройди через все эпохи и открой всех собак!",
      "Go through all periods and opened the all dogs!");
}

void Game::button_menu_configuratin_enter() {
  set_active(Menu_collection_panel_configuration, true);
  play_clip(click);
}

void Game::button_menu_configuratin_exit() {
  set_active(Menu_collection_panel_configuration, false);
  play_clip(click);
}

// The new code is stored at once; the collection is refilled in it now, every
// other menu reads it the next time it fills its texts.
void Game::button_menu_configuratin_language_en() {
  app().prefs().set_string(kLanguageKey, kEnglish);
  Menu_collection();
  play_clip(click);
}

void Game::button_menu_configuratin_language_ru() {
  app().prefs().set_string(kLanguageKey, kRussian);
  Menu_collection();
  play_clip(click);
}

// The choice lives only in the listener volume; every new main screen turns
// the sound back on.
void Game::button_menu_configuratin_sound_on() {
  set_active(Button_change_sound_on, true);
  set_active(Button_change_sound_off, false);
  app().audio().set_listener_volume(1);
  play_clip(click);
}

void Game::button_menu_configuratin_sound_off() {
  set_active(Button_change_sound_on, false);
  set_active(Button_change_sound_off, true);
  app().audio().set_listener_volume(0);
  play_clip(click);
}

void Game::button_menu_configuratin_privacy_policy() {
  // Handed to the system's browser as an address; nothing is run through a shell.
  app().system().open_url(privacy_page_url(app().settings().privacy_url, asset_dir()));
  play_clip(click);
}
