/*
 * Runs the collection menu: a grid with a cover and a button per creature level, and a description
 * page that takes the grid's place inside the same panel. Opening the menu resets it to the grid
 * and rewrites its texts and cells from Game::opened_cats. Picking a creature swaps the grid and
 * its scrollbar for the description; leaving that page swaps them back.
 */
#include "main_screen/collection_menu.h"

#include <cstddef>
#include <string>

#include "main_screen/creature_table.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "platform/ui.h"
#include "state/component_kit.h"
#include "state/texts.h"

void Collection_menu::needs(pf::Needs& need) const {
  need("Menu_collection_panel", Menu_collection_panel);
  need("Menu_collection_panel_form", Menu_collection_panel_form);
  need("Menu_collection_panel_collection", Menu_collection_panel_collection);
  need("Menu_collection_scrollbar", Menu_collection_scrollbar);
  need("Menu_collection_panel_description", Menu_collection_panel_description);
  need("unknown_cat", unknown_cat);
  need("Button_collection_cat", Button_collection_cat);
  need("text_header_collection", text_header_collection);
  need("text_opened_cats", text_opened_cats);
  need("image_collection_descript", image_collection_descript);
  need("Text_collection_name_description", Text_collection_name_description);
  need("Text_collection_description", Text_collection_description);
  need("sprite_cat", sprite_cat);
}

void Collection_menu::start() {
  // Scaled with the other menus' forms, so that no menu outgrows another on a tablet.
  Menu_collection_panel_form->local_scale = menu_scale(Game::ratio_phone);
  // The words are in the player's language before the menu opens.
  InsertAllText();
}

void Collection_menu::Menu_collection() {
  // The menu always opens on its grid.
  Menu_collection_panel->set_active(true);
  Menu_collection_panel_collection->set_active(true);
  Menu_collection_scrollbar->set_active(true);
  Menu_collection_panel_description->set_active(false);
  InsertAllText();
}

void Collection_menu::InsertAllText() {
  const Language language = text_language(app());
  say(text_header_collection, tr(TextId::collection_header, language));

  // One number describes the whole grid, as levels count as opened in order: with n = 3, levels 1
  // to 3 lose their cover and get their button, and higher ones the reverse. At 0 every level
  // stays covered.
  const int n = Game::opened_cats;
  for (int k = 1; k <= kMaxLevel; ++k) unknown_cat[static_cast<size_t>(k - 1)]->set_active(k > n);
  for (int k = 1; k <= kMaxLevel; ++k) Button_collection_cat[static_cast<size_t>(k - 1)]->set_active(k <= n);

  // The counter never reads 0: before the first discovery it says 1.
  say(text_opened_cats, tr(TextId::collection_opened, language),
      {std::to_string(n == 0 ? 1 : n), std::to_string(kMaxLevel)});
}

// Turns off only the outer panel and makes no sound. A description page left open keeps its active
// flag, which is why Menu_collection sets the inner parts again.
void Collection_menu::hide() { Menu_collection_panel->set_active(false); }

void Collection_menu::button_menu_collection_enter() {
  Menu_collection();
  play_clip(object(), click);
}

void Collection_menu::button_menu_collection_exit() {
  hide();
  play_clip(object(), click);
}

void Collection_menu::button_collection_cat(int level) {
  // Looked up before anything is switched, so that a level without a row leaves the grid as it is,
  // with no click.
  const CreatureRow* row = creature_row(level);
  if (!row) return;
  Menu_collection_panel_collection->set_active(false);
  Menu_collection_scrollbar->set_active(false);
  Menu_collection_panel_description->set_active(true);
  // The picture goes by the row's sprite_field, a zero-based index into sprite_cat, not by the
  // level.
  if (auto* img = image_collection_descript->get<pf::Image>())
    img->sprite = sprite_cat[static_cast<size_t>(row->sprite_field)];
  const Language language = text_language(app());
  say(Text_collection_name_description, tr(row->name, language));
  say(Text_collection_description, tr(row->description, language));
  play_clip(object(), click);
}

void Collection_menu::button_collection_description_exit() {
  // The cells are not rewritten here; they keep the state of the last InsertAllText.
  Menu_collection_panel_description->set_active(false);
  Menu_collection_panel_collection->set_active(true);
  Menu_collection_scrollbar->set_active(true);
  play_clip(object(), click);
}
