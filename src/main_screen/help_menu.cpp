/*
 * Fills the help panel's texts in the player's language and shows or hides the panel as its
 * buttons are pressed.
 */
#include "main_screen/help_menu.h"

#include "main_screen/collection_menu.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "platform/ui.h"
#include "state/component_kit.h"
#include "state/texts.h"

// The methods below use these pointers without a null check, so a new scene reference belongs in
// this list too; click has a default and stays out.
void Help_menu::needs(pf::Needs& need) const {
  need("Menu_help", Menu_help);
  need("Menu_help_childform", Menu_help_childform);
  need("Text_Name_Header_help", Text_Name_Header_help);
  need("Text_help_connect", Text_help_connect);
  need("Text_help_buy_in_shop", Text_help_buy_in_shop);
  need("Text_help_upgrade", Text_help_upgrade);
  need("Text_help_basictext", Text_help_basictext);
  need("collection", collection);
}

void Help_menu::start() {
  // Scaled with the other menus' forms, so that no menu outgrows another on a tablet.
  Menu_help_childform->local_scale = menu_scale(Game::ratio_phone);
  InsertAllText();
}

void Help_menu::InsertAllText() {
  const Language language = text_language(app());
  say(Text_Name_Header_help, tr(TextId::help_header, language));
  say(Text_help_connect, tr(TextId::help_connect, language));
  say(Text_help_buy_in_shop, tr(TextId::help_buy_in_shop, language));
  say(Text_help_upgrade, tr(TextId::help_upgrade, language));
  say(Text_help_basictext, tr(TextId::help_basictext, language));
}

void Help_menu::button_menu_help_enter() {
  collection->hide();
  Menu_help->set_active(true);
  // The language may have been switched in the settings since the last fill, and nothing there
  // refills this panel.
  InsertAllText();
  play_clip(object(), click);
}

// The collection hidden on entering stays hidden; closing the help does not bring it back.
void Help_menu::button_menu_help_exit() {
  Menu_help->set_active(false);
  play_clip(object(), click);
}
