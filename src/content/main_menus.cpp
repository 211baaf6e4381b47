// The help panel (how to play, in four lines with pictures), the settings
// panel (language, sound, privacy page), and the bottom-row buttons that open
// the collection, the help and the settings.
#include <string>

#include "content/main_progress_parts.h"
#include "main_screen/game.h"

namespace {

using namespace progress_ui;

// The bottom row has six slots across; the economy's three buttons take the
// left half, these the right. Six of this size fit the slimmest phone.
constexpr int kBottomSlots = 6;
constexpr float kOpenerSize = 136;

}  // namespace

void build_help_panel(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Game& g = *ms.game;
  kit::Dialog d = hidden_dialog(ms, "Menu_help", "Menu_help_childform", {kFormWidth, 1500});
  g.Menu_help = d.root;
  close_button(ms, *d.form, "button_menu_help_exit", [&g] { g.button_menu_help_exit(); });
  g.Text_Name_Header_help =
      &label(s, *d.form, "Text_Name_Header_help", "How to play?", 72, {0, 620}, {600, 110});
  struct Line {
    const char* name;
    const char* icon;
    pf::Text** text;
  };
  const Line lines[] = {
      {"Text_help_connect", "paw", &g.Text_help_connect},
      {"Text_help_buy_in_shop", "icon_cart", &g.Text_help_buy_in_shop},
      {"Text_help_upgrade", "icon_upgrade", &g.Text_help_upgrade},
      {"Text_help_basictext", "era_3", &g.Text_help_basictext},
  };
  float y = 390;
  for (const Line& line : lines) {
    no_rays(kit::image(s, *d.form, "", line.icon, {-300, y}, {150, 150}));
    pf::Text& t = label(s, *d.form, line.name, "", 40, {80, y}, {560, 260});
    t.halign = pf::HAlign::Left;
    *line.text = &t;
    y -= 290;
  }
}

void build_settings_panel(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Game& g = *ms.game;
  kit::Dialog d = hidden_dialog(ms, "Menu_collection_panel_configuration",
                                "Menu_collection_panel_configuration_childform", {kFormWidth, 1000});
  g.Menu_collection_panel_configuration = d.root;
  g.Menu_configuration_childform = d.form;
  close_button(ms, *d.form, "button_menu_configuratin_exit", [&g] { g.button_menu_configuratin_exit(); });
  g.text_header_collection_configuration =
      &label(s, *d.form, "text_header_collection_configuration", "Settings", 72, {0, 400}, {560, 110});

  // The flag of the language a press switches to; only one shows at a time.
  g.Button_change_language_en = &kit::button(
      s, *d.form, "button_menu_configuratin_language_en", [&g] { g.button_menu_configuratin_language_en(); },
      "flag_en", {0, 170}, {240, 160}, "Button_change_language_en");
  g.Button_change_language_ru = &kit::button(
      s, *d.form, "button_menu_configuratin_language_ru", [&g] { g.button_menu_configuratin_language_ru(); },
      "flag_ru", {0, 170}, {240, 160}, "Button_change_language_ru");
  g.Button_change_language_ru->set_active(false);

  // The sound button shows the sound as it is; a press turns it the other way.
  g.Button_change_sound_on = &kit::button(
      s, *d.form, "button_menu_configuratin_sound_off", [&g] { g.button_menu_configuratin_sound_off(); },
      "sound_on", {0, -70}, {200, 200}, "Button_change_sound_on");
  g.Button_change_sound_off = &kit::button(
      s, *d.form, "button_menu_configuratin_sound_on", [&g] { g.button_menu_configuratin_sound_on(); },
      "sound_off", {0, -70}, {200, 200}, "Button_change_sound_off");
  g.Button_change_sound_off->set_active(false);

  pf::Object& privacy = kit::button(s, *d.form, "button_menu_configuratin_privacy_policy",
                                    [&g] { g.button_menu_configuratin_privacy_policy(); }, "button_blue",
                                    {0, -330}, {640, 130});
  g.Text_privacy_policy =
      &label(s, privacy, "Text_privacy_policy", "Privacy policy", 36, {0, 0}, {600, 110}, kOnButton);
}

void build_progress_openers(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Game& g = *ms.game;
  struct Opener {
    const char* handler;
    const char* icon;
    std::function<void()> action;
  };
  Opener openers[] = {
      {"button_menu_collection_enter", "icon_collection", [&g] { g.button_menu_collection_enter(); }},
      {"button_menu_help_enter", "icon_help", [&g] { g.button_menu_help_enter(); }},
      {"button_menu_configuratin_enter", "icon_settings", [&g] { g.button_menu_configuratin_enter(); }},
  };
  int slot = kBottomSlots / 2;
  for (Opener& o : openers) {
    pf::Object& b = kit::button(s, *ms.bottom_bar, o.handler, std::move(o.action), "button_round", {},
                                {kOpenerSize, kOpenerSize});
    kit::anchor(b, {(static_cast<float>(slot) + 0.5f) / kBottomSlots, 0.5f});
    b.set_anchored_position({0, 0});
    no_rays(kit::image(s, b, "", o.icon, {0, 4}, {kOpenerSize * 0.64f, kOpenerSize * 0.64f}));
    ++slot;
  }
}
