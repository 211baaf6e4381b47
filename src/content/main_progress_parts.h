// The pieces of the main scene's progress menus, shared by the files that
// build them: the collection, the help and settings panels, and the buttons
// that open them from the bottom row.
#pragma once

#include <string>

#include "content/main_scene.h"
#include "content/ui_kit.h"

namespace progress_ui {

// Tall phones show every form at scale 1 on a canvas 887 (the slimmest) to
// 1080 units wide, so no form is wider than this.
inline constexpr float kFormWidth = 860;

// A dimmed full-screen panel with its form, closed until its button opens it.
kit::Dialog hidden_dialog(MainScene& ms, const std::string& name, const std::string& form, pf::Vec2 size);
// A green "OK" button.
pf::Object& ok_button(MainScene& ms, pf::Object& parent, const std::string& handler,
                      std::function<void()> action, pf::Vec2 pos);

}  // namespace progress_ui

void build_collection_menu(MainScene& ms);
void build_help_panel(MainScene& ms);
void build_settings_panel(MainScene& ms);
// The collection, help and settings buttons on the right half of the bottom row.
void build_progress_openers(MainScene& ms);
