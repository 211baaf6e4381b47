// Scene 3, the main game: the parts meet in one record, then Game is given
// its references once everything exists.
#include "content/main_scene.h"

#include "main_screen/game.h"
#include "platform/app.h"
#include "platform/ui.h"

void build_main_scene(pf::Scene& scene) {
  MainScene ms;
  ms.scene = &scene;
  build_field_and_bar(ms);
  build_creature_templates(ms);
  build_progress_menus(ms);
  build_economy_menus(ms);
  announcements_to_front(ms);
  build_persistence(ms);
  build_main_music(ms);
  wire_game(ms);
}

void wire_game(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Game& g = *ms.game;
  auto object = [&s](const char* name) {
    pf::Object* o = s.find(name);
    if (!o) s.app().log(std::string("main scene: no object named ") + name);
    return o;
  };
  auto text = [&object](const char* name) -> pf::Text* {
    pf::Object* o = object(name);
    return o ? o->get<pf::Text>() : nullptr;
  };
  g.Text_money = text("Text_money");
  g.Text_diamond = text("Text_diamond");
  g.Panel_center_1 = ms.layers[0];
  g.Panel_center_2 = ms.layers[1];
  g.Panel_center_3 = ms.layers[2];
  g.Button_era_1 = object("Button_era_1");
  g.Button_era_2 = object("Button_era_2");
  g.Button_era_3 = object("Button_era_3");
  g.Glow_effect = object("Glow_effect");
  g.Menu_new_cat = object("Menu_new_cat");
  g.Menu_help_childform = object("Menu_help_childform");
  g.Menu_collection_panel_form = object("Menu_collection_panel_form");
  g.Menu_new_era_childform = object("Menu_new_era_childform");
  g.Menu_new_cat_childform = object("Menu_new_cat_childform");
  g.Button_change_sound_on = object("Button_change_sound_on");
  g.Button_change_sound_off = object("Button_change_sound_off");
  g.Timer = object("Timer");
  g.Text_second_last_button = text("Text_second_last_button");
  g.cat01 = ms.cats[0];
  g.cat02 = ms.cats[1];
  g.cat03 = ms.cats[2];
  g.cat04 = ms.cats[3];
  g.cat05 = ms.cats[4];
  g.cat06 = ms.cats[5];
  g.button_gameover = object("button_gameover");
  g.Image_new_cat = object("Image_new_cat");
  g.Text_Name_Header_panel_new_cat = text("Text_Name_Header_panel_new_cat");
  g.Text_name_panel_new_cat = text("Text_name_panel_new_cat");
  g.Text_description_panel_new_cat = text("Text_description_panel_new_cat");
}
