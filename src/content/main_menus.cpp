// The help panel (how to play, in four lines with pictures), the settings
// panel (language, sound, privacy page, and room at its foot for moving the
// game, content/main_transfer.cpp), and the bottom-row buttons that open
// the collection, the help and the settings.
#include <string>

#include "content/main_progress_parts.h"
#include "main_screen/collection_menu.h"
#include "main_screen/help_menu.h"
#include "main_screen/settings_menu.h"

using namespace progress_ui;

void build_help_panel(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Help_menu& menu = *ms.help;
  kit::Dialog d = hidden_dialog(ms, "Menu_help", "Menu_help_childform", {kFormWidth, 1500});
  menu.Menu_help = d.root;
  menu.Menu_help_childform = d.form;
  kit::close_button(s, *d.form, "button_menu_help_exit", [&menu] { menu.button_menu_help_exit(); });
  menu.Text_Name_Header_help =
      &kit::text(s, *d.form, "Text_Name_Header_help", TextId::help_header, 72, {0, 620}, {600, 110});
  struct Line {
    const char* name;
    const char* icon;
    pf::Text** text;
  };
  const Line lines[] = {
      {"Text_help_connect", "paw", &menu.Text_help_connect},
      {"Text_help_buy_in_shop", "icon_cart", &menu.Text_help_buy_in_shop},
      {"Text_help_upgrade", "icon_upgrade", &menu.Text_help_upgrade},
      {"Text_help_basictext", "era_3", &menu.Text_help_basictext},
  };
  float y = 390;
  for (const Line& line : lines) {
    kit::no_rays(kit::image(s, *d.form, "", line.icon, {-300, y}, {150, 150}));
    *line.text = &kit::text(s, *d.form, line.name, "", 40, {80, y}, {560, 260}, kit::kInk, pf::HAlign::Left);
    y -= 290;
  }
}

void build_settings_panel(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Settings_menu& menu = *ms.settings;
  kit::Dialog d = hidden_dialog(ms, "Menu_collection_panel_configuration",
                                "Menu_collection_panel_configuration_childform", {kFormWidth, 1200});
  menu.Menu_collection_panel_configuration = d.root;
  menu.Menu_configuration_childform = d.form;
  kit::close_button(s, *d.form, "button_menu_configuratin_exit",
                    [&menu] { menu.button_menu_configuratin_exit(); });
  menu.text_header_collection_configuration = &kit::text(s, *d.form, "text_header_collection_configuration",
                                                         TextId::settings_header, 72, {0, 470}, {560, 110});

  // A flag per language: a press switches to it. Only the flags of the other
  // languages show, so with two languages one flag stands here at a time; the
  // scene starts with the first language's.
  for (int i = 0; i < kLanguageCount; ++i) {
    const Language language{i};
    const std::string suffix = language.row().suffix;
    pf::Object& flag = kit::button(
        s, *d.form, "button_menu_configuratin_language_" + suffix,
        [&menu, language] { menu.button_menu_configuratin_language(language); }, "flag_" + suffix, {0, 170},
        {240, 160}, "Button_change_language_" + suffix);
    flag.set_active(i == 0);
    menu.Button_change_language[static_cast<size_t>(i)] = &flag;
  }

  // The sound and the vibration side by side: each button shows its switch
  // as it is, and a press turns it the other way.
  constexpr float kSwitchY = -40, kLabelY = -175, kSwitchX = 170;
  menu.Button_change_sound_on = &kit::button(
      s, *d.form, "button_menu_configuratin_sound_off",
      [&menu] { menu.button_menu_configuratin_sound_off(); }, "sound_on", {-kSwitchX, kSwitchY}, {180, 180},
      "Button_change_sound_on");
  menu.Button_change_sound_off = &kit::button(
      s, *d.form, "button_menu_configuratin_sound_on", [&menu] { menu.button_menu_configuratin_sound_on(); },
      "sound_off", {-kSwitchX, kSwitchY}, {180, 180}, "Button_change_sound_off");
  menu.Button_change_sound_off->set_active(false);
  menu.Text_sound =
      &kit::text(s, *d.form, "Text_sound", TextId::settings_sound, 40, {-kSwitchX, kLabelY}, {320, 70});
  menu.Button_vibration_on = &kit::button(
      s, *d.form, "button_menu_configuratin_vibration_off",
      [&menu] { menu.button_menu_configuratin_vibration_off(); }, "vibration_on", {kSwitchX, kSwitchY},
      {180, 180}, "Button_vibration_on");
  menu.Button_vibration_off = &kit::button(
      s, *d.form, "button_menu_configuratin_vibration_on",
      [&menu] { menu.button_menu_configuratin_vibration_on(); }, "vibration_off", {kSwitchX, kSwitchY},
      {180, 180}, "Button_vibration_off");
  menu.Button_vibration_off->set_active(false);
  menu.Text_vibration = &kit::text(s, *d.form, "Text_vibration", TextId::settings_vibration, 40,
                                   {kSwitchX, kLabelY}, {320, 70});

  pf::Object& privacy = kit::button(s, *d.form, "button_menu_configuratin_privacy_policy",
                                    [&menu] { menu.button_menu_configuratin_privacy_policy(); },
                                    "button_blue", {0, -330}, {640, 130});
  menu.Text_privacy_policy = &kit::text(s, privacy, "Text_privacy_policy", TextId::privacy_policy, 36, {0, 0},
                                        {600, 110}, kit::kOnButton);
}

void build_progress_openers(MainScene& ms) {
  Collection_menu& collection = *ms.collection;
  bottom_button(ms, 3, "button_menu_collection_enter", "icon_collection",
                [&collection] { collection.button_menu_collection_enter(); });
  Help_menu& help = *ms.help;
  Settings_menu& settings = *ms.settings;
  bottom_button(ms, 4, "button_menu_help_enter", "icon_help", [&help] { help.button_menu_help_enter(); });
  bottom_button(ms, 5, "button_menu_configuratin_enter", "icon_settings",
                [&settings] { settings.button_menu_configuratin_enter(); });
}
