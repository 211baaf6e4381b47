// The panels of progress: the new-dog panel, and the era, help, collection
// and settings panels in their first, empty form. All start hidden.
#include "content/main_scene.h"
#include "content/ui_kit.h"
#include "main_screen/game.h"

namespace {

const pf::Color kInk{0.24f, 0.17f, 0.12f, 1};
const pf::Color kOnButton{1, 1, 1, 1};

pf::Text& label(pf::Scene& s, pf::Object& parent, const std::string& name, const std::string& value,
                float font, pf::Vec2 pos, pf::Vec2 size, pf::Color color = kInk) {
  return kit::text(s, parent, name, value, font, pos, size, color);
}

kit::Dialog hidden_dialog(MainScene& ms, const std::string& name, const std::string& form, pf::Vec2 size) {
  kit::Dialog d = kit::dialog(*ms.scene, *ms.menus, name, form, size);
  d.root->set_active(false);
  return d;
}

void build_new_cat_panel(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  kit::Dialog d = hidden_dialog(ms, "Menu_new_cat", "Menu_new_cat_childform", {900, 1240});
  label(s, *d.form, "Text_Name_Header_panel_new_cat", "New dog", 76, {0, 500}, {800, 120});
  pf::Object& picture = kit::image(s, *d.form, "Image_new_cat", "dog01", {0, 160}, {460, 460});
  picture.get<pf::Image>()->raycast_target = false;
  label(s, *d.form, "Text_name_panel_new_cat", "", 60, {0, -130}, {800, 90});
  label(s, *d.form, "Text_description_panel_new_cat", "", 36, {0, -310}, {800, 240});
  Game* game = ms.game;
  pf::Object& ok = kit::button(s, *d.form, "button_new_cat_ok", [game] { game->button_new_cat_ok(); },
                               "button_green", {0, -520}, {360, 140});
  label(s, ok, "", "OK", 64, {0, 0}, {340, 120}, kOnButton);
}

void build_new_era_panel(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  kit::Dialog d = hidden_dialog(ms, "Menu_new_era", "Menu_new_era_childform", {900, 1100});
  label(s, *d.form, "Text_Name_Header_panel_new_era", "", 72, {0, 430}, {800, 120});
  kit::image(s, *d.form, "Image_new_era", "era_1", {0, 120}, {300, 300}).get<pf::Image>()->raycast_target =
      false;
  label(s, *d.form, "Text_description_panel_new_era", "", 40, {0, -200}, {800, 300});
}

void build_settings_panel(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  kit::Dialog d = hidden_dialog(ms, "Menu_configuration", "Menu_configuration_childform", {900, 1000});
  // The sound toggle: one of the two shows the current choice.
  for (const char* name : {"Button_change_sound_on", "Button_change_sound_off"}) {
    pf::Object& b =
        kit::image(s, *d.form, name, name[20] == 'n' ? "sound_on" : "sound_off", {0, 200}, {200, 200});
    b.add<pf::Button>();
  }
}

}  // namespace

void build_progress_menus(MainScene& ms) {
  build_new_cat_panel(ms);
  build_new_era_panel(ms);
  hidden_dialog(ms, "Menu_help", "Menu_help_childform", {940, 1500});
  hidden_dialog(ms, "Menu_collection", "Menu_collection_panel_form", {1000, 1700});
  build_settings_panel(ms);
}
