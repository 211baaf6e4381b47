// The collection menu: the header and the counter, a window on the grid of
// a slot per level (three across, five down) with its scroll bar, and the
// description view that a discovered dog's slot opens in the grid's place.
//
// The whole grid fits its window on every screen (the canvas is always 1920
// units tall and the form has a fixed size); the window scrolls by a drag
// should it ever hold more than it shows.
#include <string>

#include "content/main_progress_parts.h"
#include "main_screen/collection_menu.h"
#include "main_screen/collection_scroll.h"

namespace {

using namespace progress_ui;

constexpr pf::Vec2 kForm{kFormWidth, 1720};
constexpr int kColumns = 3;
constexpr float kPitchX = 240, kPitchY = 258;  // one slot's cell
constexpr float kSlot = 220;                   // the picture in it
constexpr pf::Vec2 kWindow{kColumns * kPitchX, 5 * kPitchY};
constexpr float kWindowY = -60;  // the window's centre in the form
constexpr float kBarWidth = 16;

// Hangs an object from its parent's top edge.
void from_top(pf::Object& o, pf::Vec2 size) {
  o.rect.anchor_min = o.rect.anchor_max = {0.5f, 1};
  o.rect.pivot = {0.5f, 1};
  o.set_size(size);
  o.set_anchored_position({0, 0});
}

void build_grid(MainScene& ms, pf::Object& form) {
  pf::Scene& s = *ms.scene;
  Collection_menu& menu = *ms.collection;
  // The window catches touches between the slots, so a drag anywhere on it scrolls.
  pf::Object& window =
      kit::image(s, form, "Menu_collection_panel_collection", "", {0, kWindowY}, kWindow, {1, 1, 1, 0});
  menu.Menu_collection_panel_collection = &window;
  auto& scroll = window.add<Collection_scroll>();
  pf::Object& content = kit::node(s, window, "Collection_grid_content");
  const int rows = (kMaxLevel + kColumns - 1) / kColumns;
  from_top(content, {kWindow.x, static_cast<float>(rows) * kPitchY});
  scroll.content = &content;

  for (int k = 1; k <= kMaxLevel; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    const int col = (k - 1) % kColumns, row = (k - 1) / kColumns;
    pf::Object& slot = kit::node(s, content, "Collection_slot_" + level_digits(k), {}, {kPitchX, kPitchY});
    kit::anchor(slot, {0.5f, 1});
    slot.set_anchored_position(
        {(static_cast<float>(col) - 1) * kPitchX, -(static_cast<float>(row) + 0.5f) * kPitchY});
    slot.add<pf::CanvasGroup>();
    scroll.slots.push_back(&slot);

    // The placeholder catches touches too: a drag on it scrolls the window.
    menu.unknown_cat[i] =
        &kit::image(s, slot, "unknown_cat" + level_digits(k), "slot_unknown", {}, {kSlot, kSlot});
    pf::Object& b = kit::image(s, slot, "Button_collection_cat" + level_digits(k), "panel", {},
                               {kSlot, kSlot}, {1, 0.96f, 0.88f, 1});
    b.add<ScrollButton>("button_collection_cat" + level_digits(k),
                        [&menu, k] { menu.button_collection_cat(k); });
    kit::no_rays(kit::image(s, b, "", menu.sprite_cat[i], {0, 0}, {kSlot - 30, kSlot - 30}));
    menu.Button_collection_cat[i] = &b;
  }

  // The scroll bar: a track along the window's right edge and its handle.
  pf::Object& track = kit::image(s, form, "Menu_collection_scrollbar", "panel_dark",
                                 {kWindow.x / 2 + 30, kWindowY}, {kBarWidth, kWindow.y}, {1, 1, 1, 0.35f});
  kit::no_rays(track);
  menu.Menu_collection_scrollbar = &track;
  pf::Object& handle = kit::image(s, track, "Menu_collection_scrollbar_handle", "panel_dark", {}, {});
  from_top(handle, {kBarWidth, kWindow.y});
  kit::no_rays(handle);
  scroll.handle = &handle;
}

void build_description(MainScene& ms, pf::Object& form) {
  pf::Scene& s = *ms.scene;
  Collection_menu& menu = *ms.collection;
  pf::Object& view = kit::image(s, form, "Menu_collection_panel_description", "panel", {0, kWindowY}, kWindow,
                                {1, 0.96f, 0.88f, 1});
  view.set_active(false);
  menu.Menu_collection_panel_description = &view;
  pf::Object& picture = kit::image(s, view, "image_collection_descript", "dog01", {0, 340}, {440, 440});
  kit::no_rays(picture);
  menu.image_collection_descript = &picture;
  menu.Text_collection_name_description =
      &kit::text(s, view, "Text_collection_name_description", "", 60, {0, 60}, {680, 90});
  menu.Text_collection_description =
      &kit::text(s, view, "Text_collection_description", "", 36, {0, -250}, {680, 420});
  ok_button(ms, view, "button_collection_description_exit",
            [&menu] { menu.button_collection_description_exit(); }, {0, -525});
}

}  // namespace

void build_collection_menu(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Collection_menu& menu = *ms.collection;
  kit::Dialog d = hidden_dialog(ms, "Menu_collection_panel", "Menu_collection_panel_form", kForm);
  menu.Menu_collection_panel = d.root;
  menu.Menu_collection_panel_form = d.form;
  menu.text_header_collection =
      &kit::text(s, *d.form, "text_header_collection", TextId::collection_header, 72, {0, 760}, {560, 100});
  kit::close_button(s, *d.form, "button_menu_collection_exit",
                    [&menu] { menu.button_menu_collection_exit(); });
  // Before the first discovery the counter reads 1.
  menu.text_opened_cats = &kit::text(
      s, *d.form, "text_opened_cats",
      fill(built_text(TextId::collection_opened), {"1", std::to_string(kMaxLevel)}), 46, {0, 655}, {640, 70});
  build_grid(ms, *d.form);
  build_description(ms, *d.form);
}
