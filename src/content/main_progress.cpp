// The progress menus of the main scene: the new-dog and era panels, and (in
// their own files) the collection, help and settings. All start hidden.
// Drawing order, back to front: help, collection, settings (a language
// switch opens the collection under it), the economy's menus, then the two
// announcements, which may come while any menu is open.
#include <optional>
#include <string>
#include <vector>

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

// The two announcements are one layout: a header, a picture, the texts under
// it and an OK. Each row names the objects and the fields of Game they fill.
struct AnnouncementText {
  const char* name;
  std::optional<TextId> words;  // none: filled when the panel opens
  float font;
  pf::Vec2 at, size;
  pf::Text* Game::*field;
};

struct Announcement {
  const char* name;
  const char* form;
  float height;
  pf::Object* Game::*root;
  pf::Object* Game::*form_field;
  AnnouncementText header;
  const char* picture_name;
  const char* picture;  // the panel sets its own picture when it opens
  pf::Vec2 picture_at, picture_size;
  pf::Object* Game::*picture_field;
  std::vector<AnnouncementText> texts;  // under the picture, top to bottom
  const char* ok;
  void (Game::*on_ok)();
  float ok_y;
};

void build_announcement(MainScene& ms, const Announcement& a) {
  pf::Scene& s = *ms.scene;
  Game& g = *ms.game;
  kit::Dialog d = hidden_dialog(ms, a.name, a.form, {kFormWidth, a.height});
  g.*a.root = d.root;
  g.*a.form_field = d.form;
  auto text = [&](const AnnouncementText& t) {
    g.*t.field = t.words ? &kit::text(s, *d.form, t.name, *t.words, t.font, t.at, t.size)
                         : &kit::text(s, *d.form, t.name, "", t.font, t.at, t.size);
  };
  text(a.header);
  pf::Object& picture = kit::image(s, *d.form, a.picture_name, a.picture, a.picture_at, a.picture_size);
  kit::no_rays(picture);
  g.*a.picture_field = &picture;
  for (const AnnouncementText& t : a.texts) text(t);
  ok_button(ms, *d.form, a.ok, [&g, on_ok = a.on_ok] { (g.*on_ok)(); }, {0, a.ok_y});
}

void build_new_cat_panel(MainScene& ms) {
  build_announcement(
      ms,
      {"Menu_new_cat",
       "Menu_new_cat_childform",
       1300,
       &Game::Menu_new_cat,
       &Game::Menu_new_cat_childform,
       {"Text_Name_Header_panel_new_cat",
        TextId::new_dog_header,
        76,
        {0, 540},
        {780, 110},
        &Game::Text_Name_Header_panel_new_cat},
       "Image_new_cat",
       "dog01",
       {0, 190},
       {380, 380},
       &Game::Image_new_cat,
       {{"Text_name_panel_new_cat", std::nullopt, 60, {0, -50}, {780, 90}, &Game::Text_name_panel_new_cat},
        {"Text_description_panel_new_cat",
         std::nullopt,
         36,
         {0, -290},
         {780, 380},
         &Game::Text_description_panel_new_cat}},
       "button_new_cat_ok",
       &Game::button_new_cat_ok,
       -540});
}

void build_new_era_panel(MainScene& ms) {
  // The era panel sets the picture's size per era, up to 400 x 300.
  build_announcement(ms, {"Menu_new_era",
                          "Menu_new_era_childform",
                          1100,
                          &Game::Menu_new_era,
                          &Game::Menu_new_era_childform,
                          {"Text_Name_Header_panel_new_era",
                           std::nullopt,
                           64,
                           {0, 430},
                           {800, 160},
                           &Game::Text_Name_Header_panel_new_era},
                          "Image_new_era",
                          "era_1",
                          {0, 150},
                          {300, 300},
                          &Game::Image_new_era,
                          {{"Text_description_panel_new_era",
                            std::nullopt,
                            40,
                            {0, -170},
                            {780, 280},
                            &Game::Text_description_panel_new_era}},
                          "button_new_era",
                          &Game::button_new_era,
                          -425});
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
