#include "main_screen/keyboard_shortcuts.h"

#include <string_view>

#include "main_screen/collection_scroll.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace {

// The buttons a key may press, by the handler they are bound to. Only the
// one in front that a finger could reach counts: a key never acts behind
// what covers it, and an announcement in front (its OK only) keeps Escape
// from closing the menu under it.
struct KeyTarget {
  std::string_view handler;
  bool escape;  // closes its dialog, panel or menu
  bool enter;   // the OK of its panel
};

constexpr KeyTarget kKeyTargets[] = {
    {"button_menu_nomoney_closed", true, false},
    {"button_collection_description_exit", true, true},
    {"button_menu_addcat_closed", true, false},
    {"button_close_upgrades_menu", true, false},
    {"button_shop_closed", true, false},
    {"button_menu_collection_exit", true, false},
    {"button_menu_configuratin_exit", true, false},
    {"button_menu_help_exit", true, false},
    {"button_new_cat_ok", false, true},
    {"button_new_era", false, true},
    {"button_welcome_back_ok", false, true},
    {"buttion_start_game", false, true},
    {"Back_to_game", false, true},
};

const KeyTarget* target_of(const pf::Button& b) {
  for (const KeyTarget& t : kKeyTargets)
    if (t.handler == b.handler) return &t;
  return nullptr;
}

pf::Vec2 screen_centre(pf::App& app, const pf::Object& o) {
  pf::Object::Box box = o.local_box();
  return app.camera().world_to_screen(o.world_matrix().apply({box.x + box.w / 2, box.y + box.h / 2}));
}

bool reachable(pf::App& app, pf::Object& o) {
  return pf::PointerInput::receiver_for(
             pf::PointerInput::raycast(app.scene(), app.camera(), screen_centre(app, o))) == &o;
}

void on_key(pf::App& app, pf::Key key) {
  // The walk goes in drawing order: the last one found is in front.
  pf::Button* front = nullptr;
  const KeyTarget* front_target = nullptr;
  app.scene().walk([&](pf::Object& o) {
    auto* b = o.get<pf::Button>();
    if (!b || !b->interactable || !b->action || !o.active_in_hierarchy()) return;
    const KeyTarget* t = target_of(*b);
    if (!t || !reachable(app, o)) return;
    front = b;
    front_target = t;
  });
  if (!front) return;
  const bool closes = key == pf::Key::Escape || key == pf::Key::Backspace;
  if ((closes && front_target->escape) || (key == pf::Key::Enter && front_target->enter)) front->action();
}

// A notch of the wheel moves the collection by this much of the screen's height.
constexpr float kScreenPerNotch = 0.06f;

// The collection's window scrolls wherever the pointer is, as long as
// nothing covers it (its description, an announcement).
void on_wheel(pf::App& app, pf::Vec2, float notches) {
  Collection_scroll* open = nullptr;
  app.scene().walk([&](pf::Object& o) {
    auto* scroll = o.get<Collection_scroll>();
    if (!scroll || !o.active_in_hierarchy()) return;
    for (pf::Object* h = pf::PointerInput::raycast(app.scene(), app.camera(), screen_centre(app, o)); h;
         h = h->parent())
      if (h == &o) open = scroll;
  });
  // Turned towards the player, the wheel brings up what lies below, as a
  // finger drawing up does.
  if (open) open->drag_by(-notches * kScreenPerNotch * app.camera().screen_height);
}

}  // namespace

pf::KeyRule keyboard_shortcuts() { return {on_key, on_wheel}; }
