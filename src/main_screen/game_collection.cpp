// The collection menu: fifteen slots, a placeholder for every level not yet
// discovered and a button for every one that is; a slot's button opens the
// dog's picture, name and description. The menu keeps nothing of its own and
// is rebuilt from the count of discovered levels at every opening.
#include <cstddef>
#include <string>

#include "main_screen/creature_table.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "platform/ui.h"
#include "state/language.h"

namespace {

void set_active(pf::Object* o, bool active) {
  if (o) o->set_active(active);
}

}  // namespace

void Game::Menu_collection() {
  // The menu always opens on its grid.
  set_active(Menu_collection_panel, true);
  set_active(Menu_collection_panel_collection, true);
  set_active(Menu_collection_scrollbar, true);
  set_active(Menu_collection_panel_description, false);
  fill_collection();
}

void Game::fill_collection() {
  const std::string code = language();
  const bool russian = code == kRussian, english = code == kEnglish;
  say(text_header_collection, "Коллекция", "Collection");
  say(text_header_collection_configuration, "Настройки", "Settings");
  say(Text_privacy_policy, "Политика конфиденциальности", "Privacy policy");
  // Only the button that switches to the other language shows.
  if (russian || english) {
    set_active(Button_change_language_en, russian);
    set_active(Button_change_language_ru, english);
  }

  const int n = opened_cats;
  for (int k = 1; k <= kLevels; ++k) set_active(unknown_cat[static_cast<size_t>(k - 1)], k > n);
  for (int k = 1; k <= kLevels; ++k) set_active(Button_collection_cat[static_cast<size_t>(k - 1)], k <= n);

  // The counter never reads 0: before the first discovery it says 1.
  const std::string count = std::to_string(n == 0 ? 1 : n);
  say(text_opened_cats, ("Открыто " + count + " / 15").c_str(), ("Opened " + count + " / 15").c_str());
}

void Game::button_menu_collection_enter() {
  Menu_collection();
  play_clip(click);
}

void Game::button_menu_collection_exit() {
  set_active(Menu_collection_panel, false);
  play_clip(click);
}

void Game::button_collection_cat(int level) {
  const CreatureRow* row = creature_row(level);
  if (!row) return;
  set_active(Menu_collection_panel_collection, false);
  set_active(Menu_collection_scrollbar, false);
  set_active(Menu_collection_panel_description, true);
  if (image_collection_descript)
    if (auto* img = image_collection_descript->get<pf::Image>())
      img->sprite = sprite_cat[static_cast<size_t>(row->sprite_field)];
  say(Text_collection_name_description, row->name_ru, row->name_en);
  say(Text_collection_description, row->description_ru, row->description_en);
  play_clip(click);
}

void Game::button_collection_description_exit() {
  set_active(Menu_collection_panel_description, false);
  set_active(Menu_collection_panel_collection, true);
  set_active(Menu_collection_scrollbar, true);
  play_clip(click);
}
