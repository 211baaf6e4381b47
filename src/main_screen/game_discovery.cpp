// Discovery and eras, in a first reduced form: the new-dog panel shows the
// newly reached level and counts it, its OK opens the eras by the count so
// that spawning starts, and the era buttons bring their field to the front.
// The panel's names and descriptions and the era panel come later.
#include "main_screen/game.h"

#include <cstdio>

#include "platform/app.h"
#include "platform/ui.h"

namespace {

// Drawing order of the three field layers and the glow, per era view.
struct EraView {
  int layer_order[3];
  int glow_order;
};
constexpr EraView kEraViews[3] = {{{2, 1, 0}, 3}, {{1, 2, 0}, 3}, {{0, 1, 2}, 3}};

}  // namespace

void Game::New_cat() {
  if (Menu_new_cat) Menu_new_cat->set_active(true);
  std::string code = language();
  if (Text_Name_Header_panel_new_cat) {
    if (code == "RUSSIAN")
      Text_Name_Header_panel_new_cat->text = "Новая собака";
    else if (code == "ENGLISH")
      Text_Name_Header_panel_new_cat->text = "New dog";
  }
  if (opened_cats >= 0 && opened_cats <= 14 && open_new_cat) {
    int n = opened_cats + 1;
    opened_cats = n;
    app().prefs().set_int("opened_cats", n);
    char sprite[8];
    std::snprintf(sprite, sizeof sprite, "dog%02d", n);
    if (Image_new_cat)
      if (auto* img = Image_new_cat->get<pf::Image>()) img->sprite = sprite;
    open_new_cat = false;
  }
}

void Game::button_new_cat_ok() {
  if (Menu_new_cat) Menu_new_cat->set_active(false);
  if (Era == 0) {
    Era = 1;
    app().prefs().set_int("Era", 1);
    pause_start_game = false;
  }
  if (Era == 1 && opened_cats >= 6) {
    Era = 2;
    app().prefs().set_int("Era", 2);
  }
  if (Era == 2 && opened_cats >= 11) {
    Era = 3;
    app().prefs().set_int("Era", 3);
  }
  play_clip(click);
}

namespace {

void show_view(pf::Object* layer1, pf::Object* layer2, pf::Object* layer3, pf::Object* glow,
               const pf::Object* button, int era) {
  const EraView& v = kEraViews[era - 1];
  pf::Object* layers[3] = {layer1, layer2, layer3};
  for (int i = 0; i < 3; ++i)
    if (layers[i]) layers[i]->set_sibling_index(v.layer_order[i]);
  if (glow) {
    glow->set_sibling_index(v.glow_order);
    if (button) glow->set_world_position(button->world_position());
  }
}

}  // namespace

void Game::button_era_1() {
  show_view(Panel_center_1, Panel_center_2, Panel_center_3, Glow_effect, Button_era_1, 1);
  play_clip(click);
}

void Game::button_era_2() {
  show_view(Panel_center_1, Panel_center_2, Panel_center_3, Glow_effect, Button_era_2, 2);
  play_clip(click);
}

void Game::button_era_3() {
  show_view(Panel_center_1, Panel_center_2, Panel_center_3, Glow_effect, Button_era_3, 3);
  play_clip(click);
}

void Game::button_to_game_over() { app().load_scene(ratio_phone ? 4 : 5); }
