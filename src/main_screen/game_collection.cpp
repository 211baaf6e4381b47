// The collection menu: a slot per level, a placeholder for every level not
// yet discovered and a button for every one that is; a slot's button opens
// the dog's picture, name and description. The menu keeps nothing of its own
// and is rebuilt from the count of discovered levels at every opening.
#include <array>
#include <cstddef>
#include <string>

#include "main_screen/creature_table.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "platform/ui.h"
#include "state/texts.h"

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

void Game::Menu_collection() {
  // The menu always opens on its grid.
  Menu_collection_panel->set_active(true);
  Menu_collection_panel_collection->set_active(true);
  Menu_collection_scrollbar->set_active(true);
  Menu_collection_panel_description->set_active(false);
  fill_collection();
}

void Game::fill_collection() {
  const Language language = text_language(app());
  say(text_header_collection, tr(TextId::collection_header, language));
  say(text_header_collection_configuration, tr(TextId::settings_header, language));
  say(Text_privacy_policy, tr(TextId::privacy_policy, language));
  say(Text_sound, tr(TextId::settings_sound, language));
  say(Text_vibration, tr(TextId::settings_vibration, language));
  // A press on a flag switches to its language.
  if (language.known()) show_other_flags(Button_change_language, language);

  const int n = opened_cats;
  for (int k = 1; k <= kMaxLevel; ++k) unknown_cat[static_cast<size_t>(k - 1)]->set_active(k > n);
  for (int k = 1; k <= kMaxLevel; ++k) Button_collection_cat[static_cast<size_t>(k - 1)]->set_active(k <= n);

  // The counter never reads 0: before the first discovery it says 1.
  say(text_opened_cats, tr(TextId::collection_opened, language),
      {std::to_string(n == 0 ? 1 : n), std::to_string(kMaxLevel)});
}

void Game::button_menu_collection_enter() {
  Menu_collection();
  play_clip(click);
}

void Game::button_menu_collection_exit() {
  Menu_collection_panel->set_active(false);
  play_clip(click);
}

void Game::button_collection_cat(int level) {
  const CreatureRow* row = creature_row(level);
  if (!row) return;
  Menu_collection_panel_collection->set_active(false);
  Menu_collection_scrollbar->set_active(false);
  Menu_collection_panel_description->set_active(true);
  if (auto* img = image_collection_descript->get<pf::Image>())
    img->sprite = sprite_cat[static_cast<size_t>(row->sprite_field)];
  const Language language = text_language(app());
  say(Text_collection_name_description, tr(row->name, language));
  say(Text_collection_description, tr(row->description, language));
  play_clip(click);
}

void Game::button_collection_description_exit() {
  Menu_collection_panel_description->set_active(false);
  Menu_collection_panel_collection->set_active(true);
  Menu_collection_scrollbar->set_active(true);
  play_clip(click);
}
