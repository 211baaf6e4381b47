// Moving the game: the settings' "Move game" entry, the transfer panel
// (copy, paste, the page's file buttons, undo, and a line that says what
// happened) and the panel that puts both games side by side.
#include "content/main_progress_parts.h"
#include "content/main_scene.h"
#include "content/ui_kit.h"
#include "main_screen/settings_menu.h"
#include "main_screen/transfer_menu.h"
#include "platform/audio.h"

namespace {

// A wide button with a label, its label kept for refilling.
pf::Object& labelled(pf::Scene& s, Transfer_menu& t, pf::Object& parent, const std::string& handler,
                     std::function<void()> action, const char* sprite, pf::Vec2 pos, pf::Vec2 size,
                     TextId label, const std::string& name = "") {
  pf::Object& b = kit::button(s, parent, handler, std::move(action), sprite, pos, size, name);
  // The label box is 40 narrower and 20 lower than the button, so a 640 by 125 button gives its
  // words 600 by 105.
  pf::Text& words = kit::text(s, b, "", label, 44, {0, 0}, {size.x - 40, size.y - 20}, kit::kOnButton);
  // Labels pairs the widget's raw pointer with its TextId, so a label must not be destroyed while
  // the menu still uses the list.
  t.Labels.push_back({&words, label});
  return b;
}

// Stores in t the root, the form and the widgets the menu needs after building. The handlers
// capture t by reference, so the menu must outlive the buttons.
void build_panel(MainScene& ms, Transfer_menu& t) {
  pf::Scene& s = *ms.scene;
  kit::Dialog d = progress_ui::hidden_dialog(ms, "Menu_transfer", "Menu_transfer_childform",
                                             {progress_ui::kFormWidth, 1300});
  t.Menu_transfer = d.root;
  t.Menu_transfer_childform = d.form;
  kit::close_button(s, *d.form, "button_menu_transfer_exit", [&t] { t.button_menu_transfer_exit(); });
  t.Labels.push_back(
      {&kit::text(s, *d.form, "Text_Name_Header_transfer", TextId::transfer_header, 68, {0, 540}, {600, 110}),
       TextId::transfer_header});
  t.Labels.push_back(
      {&kit::text(s, *d.form, "Text_transfer_explain", TextId::transfer_explain, 38, {0, 390}, {720, 140}),
       TextId::transfer_explain});
  constexpr pf::Vec2 kButton{640, 125};
  labelled(
      s, t, *d.form, "button_transfer_copy", [&t] { t.button_transfer_copy(); }, "button_blue", {0, 230},
      kButton, TextId::transfer_copy);
  labelled(
      s, t, *d.form, "button_transfer_paste", [&t] { t.button_transfer_paste(); }, "button_blue", {0, 80},
      kButton, TextId::transfer_paste);
  // Unlike copy and paste, the file buttons and undo are kept in t, so the menu can still reach
  // them once the panel is built.
  t.Button_transfer_save_file = &labelled(
      s, t, *d.form, "button_transfer_save_file", [&t] { t.button_transfer_save_file(); }, "button_blue",
      {0, -70}, kButton, TextId::transfer_save_file, "Button_transfer_save_file");
  t.Button_transfer_open_file = &labelled(
      s, t, *d.form, "button_transfer_open_file", [&t] { t.button_transfer_open_file(); }, "button_blue",
      {0, -220}, kButton, TextId::transfer_open_file, "Button_transfer_open_file");
  t.Button_transfer_undo = &labelled(
      s, t, *d.form, "button_transfer_undo", [&t] { t.button_transfer_undo(); }, "button_red",
      {0, Transfer_menu::kUndoBelowFiles}, kButton, TextId::transfer_undo, "Button_transfer_undo");
  // This line stays out of Labels, because it has no fixed TextId to refill it from.
  t.Text_transfer_status = &kit::text(s, *d.form, "Text_transfer_status", "", 36, {0, -525}, {760, 120});
}

void build_confirm(MainScene& ms, Transfer_menu& t) {
  pf::Scene& s = *ms.scene;
  kit::Dialog d = progress_ui::hidden_dialog(ms, "Menu_transfer_confirm", "Menu_transfer_confirm_childform",
                                             {progress_ui::kFormWidth, 1100});
  t.Menu_transfer_confirm = d.root;
  t.Menu_transfer_confirm_childform = d.form;
  // Creates a fixed text and enters it in Labels in one step, so a text made through this lambda
  // is never left out of a refill.
  auto label = [&](const char* name, TextId id, float size, pf::Vec2 pos, pf::Vec2 box,
                   pf::HAlign align = pf::HAlign::Center) {
    t.Labels.push_back({&kit::text(s, *d.form, name, id, size, pos, box, kit::kInk, align), id});
  };
  label("Text_transfer_confirm_header", TextId::transfer_confirm_header, 64, {0, 430}, {720, 110});
  // Three columns: what each row is, this game, the incoming game.
  constexpr float kMine = 70, kTheirs = 295, kValueWidth = 210;
  // With centred boxes, this game's column spans -35 to 175 and the incoming one 190 to 400; the
  // row names, 370 wide around -225, end at -40, so no column overlaps the next.
  label("Text_transfer_this_game", TextId::transfer_this_game, 34, {kMine, 290}, {kValueWidth, 90});
  label("Text_transfer_new_game", TextId::transfer_new_game, 34, {kTheirs, 290}, {kValueWidth, 90});
  // Both arrays and the menu's value cells share one index, so they must keep the same order. If
  // kRows grew without new entries here, the missing name would be null, and building a
  // std::string from null is undefined.
  const TextId rows[Transfer_menu::kRows] = {TextId::transfer_levels, TextId::transfer_coins,
                                             TextId::transfer_diamonds, TextId::transfer_last_played};
  const char* names[Transfer_menu::kRows] = {"levels", "coins", "diamonds", "last_played"};
  float y = 170;
  // y takes 170, 50, -70 and -190; boxes 100 high leave 20 between rows.
  for (size_t i = 0; i < Transfer_menu::kRows; ++i, y -= 120) {
    const std::string row = names[i];
    label(("Text_transfer_" + row).c_str(), rows[i], 34, {-225, y}, {370, 100}, pf::HAlign::Left);
    // The value cells go into t by row index and not into Labels, since they hold a game's figures
    // and no fixed text.
    t.Text_transfer_this[i] =
        &kit::text(s, *d.form, "Text_transfer_this_" + row, "", 32, {kMine, y}, {kValueWidth, 100});
    t.Text_transfer_new[i] =
        &kit::text(s, *d.form, "Text_transfer_new_" + row, "", 32, {kTheirs, y}, {kValueWidth, 100});
  }
  labelled(
      s, t, *d.form, "button_transfer_replace", [&t] { t.button_transfer_replace(); }, "button_red",
      {-195, -400}, {350, 130}, TextId::transfer_replace);
  labelled(
      s, t, *d.form, "button_transfer_keep", [&t] { t.button_transfer_keep(); }, "button_green", {195, -400},
      {350, 130}, TextId::transfer_keep);
}

}  // namespace

// The settings panel must exist first, as its form is dereferenced here. The menu component is
// created before the buttons, because their handlers hold a reference to it.
void build_transfer_menu(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  pf::Object& host = s.create("Transfer");
  host.add<pf::AudioSource>();
  auto& t = host.add<Transfer_menu>();
  // The entry at the foot of the settings panel.
  labelled(
      s, t, *ms.settings->Menu_configuration_childform, "button_menu_transfer_enter",
      [&t] { t.button_menu_transfer_enter(); }, "button_blue", {0, -475}, {640, 110}, TextId::transfer_open);
  build_panel(ms, t);
  build_confirm(ms, t);
}
