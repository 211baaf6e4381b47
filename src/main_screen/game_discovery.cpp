// Discovery and eras: the new-dog panel announces the next level and counts
// it, its OK opens the eras as the count reaches the first level of each
// era's layer (1, 6 and 11) and, after the last level, sets off the way to
// the final screen; the era buttons bring their field to the front.
#include <cstddef>

#include "main_screen/creature_table.h"
#include "main_screen/era_table.h"
#include "main_screen/game.h"
#include "persistence/save_load.h"
#include "platform/app.h"
#include "platform/ui.h"
#include "scenes/scene_ids.h"
#include "state/texts.h"
#include "state/vibration.h"

namespace {

// Drawing order of the three field layers and the glow, per era view.
struct EraView {
  int layer_order[3];
  int glow_order;
};
constexpr EraView kEraViews[kEras] = {{{2, 1, 0}, 3}, {{1, 2, 0}, 3}, {{0, 1, 2}, 3}};

// The count of discovered levels at which an OK opens each era after the
// first: the first level that lives on the era's own layer.
struct EraStep {
  int from, to, opened_at_least;
};
constexpr EraStep kEraSteps[] = {{1, 2, first_level_on_layer(2)}, {2, 3, first_level_on_layer(3)}};

void set_sprite(pf::Object& o, const std::string& sprite) {
  if (auto* img = o.get<pf::Image>()) img->sprite = sprite;
}

}  // namespace

void Game::New_cat() {
  Menu_new_cat->set_active(true);
  const Language language = text_language(app());
  say(Text_Name_Header_panel_new_cat, tr(TextId::new_dog_header, language));
  // The level announced is always the one after the count: a dog that skipped
  // a level by a lucky merge has the skipped one announced first.
  if (opened_cats >= 0 && opened_cats < kMaxLevel && open_new_cat) {
    int n = opened_cats + 1;
    opened_cats = n;
    app().prefs().set_int("opened_cats", n);
    const CreatureRow& row = *creature_row(n);
    set_sprite(*Image_new_cat, sprite_cat[static_cast<size_t>(row.sprite_field)]);
    say(Text_name_panel_new_cat, tr(row.name, language));
    say(Text_description_panel_new_cat, tr(row.description, language));
    buzz(app(), Buzz::Discovery);
  }
  // Nothing is left to announce once every level is known; a request then
  // would keep the panel coming back every frame.
  open_new_cat = false;
}

void Game::button_new_cat_ok() {
  Menu_new_cat->set_active(false);
  open_reached_eras();
  if (opened_cats >= kMaxLevel && !app().prefs().has("game_over")) to_game_over();
  play_clip(click);
}

void Game::open_reached_eras() {
  // Each test reads what the one before left, so one call can open several eras.
  if (Era == 0) {
    Era = 1;
    app().prefs().set_int("Era", 1);
    New_era();
    pause_start_game = false;
  }
  for (const EraStep& step : kEraSteps) {
    if (Era == step.from && opened_cats >= step.opened_at_least) {
      Era = step.to;
      app().prefs().set_int("Era", step.to);
      New_era();
    }
  }
}

void Game::New_era() {
  play_clip(new_cat);
  Menu_new_era->set_active(true);
  if (const EraRow* row = era_row(Era)) {
    set_sprite(*Image_new_era, sprite_new_era[static_cast<size_t>(row->sprite_field)]);
    Image_new_era->set_size({row->width, row->height});
    const Language language = text_language(app());
    say(Text_Name_Header_panel_new_era, tr(row->header, language));
    say(Text_description_panel_new_era, tr(row->description, language));
  }
  open_new_cat = false;
}

void Game::button_new_era() {
  Menu_new_era->set_active(false);
  show_era_view(Era);
  play_clip(click);
}

void Game::show_era_view(int era) {
  if (era < 1 || era > kEras) return;
  const EraView& v = kEraViews[era - 1];
  pf::Object* layers[3] = {Panel_center_1, Panel_center_2, Panel_center_3};
  for (int i = 0; i < 3; ++i) layers[i]->set_sibling_index(v.layer_order[i]);
  Glow_effect->set_sibling_index(v.glow_order);
  glow_era_ = era;
  keep_glow_on_era_button();
}

void Game::keep_glow_on_era_button() {
  pf::Object* buttons[kEras] = {Button_era_1, Button_era_2, Button_era_3};
  pf::Object* b = glow_era_ >= 1 && glow_era_ <= kEras ? buttons[glow_era_ - 1] : nullptr;
  if (!b) return;
  // The bar's buttons keep to its right edge and the field to the middle, so
  // a screen of another width moves one against the other.
  const pf::Vec3 at = b->world_position();
  if (b == glow_on_ && at == glow_at_) return;
  Glow_effect->set_world_position(at);
  glow_on_ = b;
  glow_at_ = at;
}

void Game::button_era_1() {
  show_era_view(1);
  play_clip(click);
}

void Game::button_era_2() {
  show_era_view(2);
  play_clip(click);
}

void Game::button_era_3() {
  show_era_view(3);
  play_clip(click);
}

void Game::to_game_over() {
  // A timed step of this object: leaving the main screen within the 3 s ends it.
  after(kGameOverDelay, [this] {
    app().prefs().set_int("game_over", 1);
    button_gameover->set_active(true);
    leave_for_final_screen();
  });
}

// Left at the end of the frame, once every dog has been paid for it.
void Game::button_to_game_over() {
  after(0, [this] { leave_for_final_screen(); });
}

void Game::leave_for_final_screen() {
  // The way back builds the main screen again from the store, so the store
  // must hold this moment whole: the field, and the balances that paid for it.
  Save_load::save_moment(scene());
  load_scene(app(), final_scene(ratio_phone));
}
