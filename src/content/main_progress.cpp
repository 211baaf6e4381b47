// The progress menus of the main scene: the new-dog and era panels, and (in
// their own files) the collection, help and settings. All start hidden.
// Drawing order, back to front: help, collection, settings (a language
// switch opens the collection under it), the economy's menus, then the two
// announcements, which may come while any menu is open.
#include <string>

#include "content/main_progress_parts.h"
#include "main_screen/era_table.h"
#include "main_screen/game.h"

namespace progress_ui {

kit::Dialog hidden_dialog(MainScene& ms, const std::string& name, const std::string& form, pf::Vec2 size) {
  kit::Dialog d = kit::dialog(*ms.scene, *ms.menus, name, form, size);
  d.root->set_active(false);
  return d;
}

pf::Object& ok_button(MainScene& ms, pf::Object& parent, const std::string& handler,
                      std::function<void()> action, pf::Vec2 pos) {
  pf::Object& ok =
      kit::button(*ms.scene, parent, handler, std::move(action), "button_green", pos, {360, 130});
  kit::text(*ms.scene, ok, "", TextId::button_ok, 64, {0, 0}, {340, 110}, kit::kOnButton);
  return ok;
}

}  // namespace progress_ui

namespace {

using namespace progress_ui;

void build_new_cat_panel(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Game& g = *ms.game;
  kit::Dialog d = hidden_dialog(ms, "Menu_new_cat", "Menu_new_cat_childform", {kFormWidth, 1300});
  g.Menu_new_cat = d.root;
  g.Menu_new_cat_childform = d.form;
  g.Text_Name_Header_panel_new_cat = &kit::text(s, *d.form, "Text_Name_Header_panel_new_cat",
                                                TextId::new_dog_header, 76, {0, 540}, {780, 110});
  pf::Object& picture = kit::image(s, *d.form, "Image_new_cat", "dog01", {0, 190}, {380, 380});
  kit::no_rays(picture);
  g.Image_new_cat = &picture;
  g.Text_name_panel_new_cat = &kit::text(s, *d.form, "Text_name_panel_new_cat", "", 60, {0, -50}, {780, 90});
  g.Text_description_panel_new_cat =
      &kit::text(s, *d.form, "Text_description_panel_new_cat", "", 36, {0, -290}, {780, 380});
  ok_button(ms, *d.form, "button_new_cat_ok", [&g] { g.button_new_cat_ok(); }, {0, -540});
}

void build_new_era_panel(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Game& g = *ms.game;
  kit::Dialog d = hidden_dialog(ms, "Menu_new_era", "Menu_new_era_childform", {kFormWidth, 1100});
  g.Menu_new_era = d.root;
  g.Menu_new_era_childform = d.form;
  g.Text_Name_Header_panel_new_era =
      &kit::text(s, *d.form, "Text_Name_Header_panel_new_era", "", 64, {0, 430}, {800, 160});
  // The era panel sets the picture's size per era, up to 400 x 300.
  pf::Object& picture = kit::image(s, *d.form, "Image_new_era", "era_1", {0, 150}, {300, 300});
  kit::no_rays(picture);
  g.Image_new_era = &picture;
  g.Text_description_panel_new_era =
      &kit::text(s, *d.form, "Text_description_panel_new_era", "", 40, {0, -170}, {780, 280});
  ok_button(ms, *d.form, "button_new_era", [&g] { g.button_new_era(); }, {0, -425});
}

}  // namespace

void build_progress_menus(MainScene& ms) {
  Game& g = *ms.game;
  for (int k = 1; k <= kMaxLevel; ++k) g.sprite_cat[static_cast<size_t>(k - 1)] = "dog" + level_digits(k);
  for (int k = 1; k <= kEras; ++k) g.sprite_new_era[static_cast<size_t>(k - 1)] = "era_" + std::to_string(k);

  build_help_panel(ms);
  build_collection_menu(ms);
  build_settings_panel(ms);
  build_new_cat_panel(ms);
  build_new_era_panel(ms);
  build_progress_openers(ms);
}

void announcements_to_front(MainScene& ms) {
  // In front of every menu, the shop's and the upgrades' included: a
  // discovery made while one is open (an egg of a new level after a buy) must
  // be seen and answered. The era panel stays in front of the new-dog panel.
  for (pf::Object* panel : {ms.game->Menu_new_cat, ms.game->Menu_new_era})
    if (panel) panel->set_sibling_index(panel->parent() ? panel->parent()->child_count() : 0);
}
