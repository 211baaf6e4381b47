#include "main_screen/first_game_guide.h"

#include <cmath>

#include "economy/buy_cats.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "platform/object.h"
#include "state/stored_values.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTapPeriod = 1.2f;
constexpr float kDragPeriod = 2.4f;
constexpr float kPointPeriod = 0.9f;

// Canvas units (the hand's own scale) to world units.
pf::Vec2 canvas_offset(float x, float y) {
  return {x / pf::Canvas::kUnitsPerWorldUnit, y / pf::Canvas::kUnitsPerWorldUnit};
}

float smooth(float t) {
  t = pf::clampf(t, 0, 1);
  return t * t * (3 - 2 * t);
}

}  // namespace

void First_game_guide::needs(pf::Needs& need) const {
  need("Panel_center", Panel_center);
  need("Menus", Menus);
  need("Guide_hand", Guide_hand);
  need("Guide_caption", Guide_caption);
  need("Text_guide", Text_guide);
  need("Button_buy", Button_buy);
  need("Menu_addcat", Menu_addcat);
  need("buy", buy);
}

void First_game_guide::load() {
  loaded_ = true;
  merges_before_ = DragDrop::merges_made;
  bought_before_ = Buy_cats::dogs_bought;
  hand_home_ = Guide_hand->parent();
  if (std::optional<int> stored = stored_int(app(), kKey)) {
    step = *stored < kTapEgg ? kTapEgg : (*stored > kDone ? kDone : *stored);
    return;
  }
  // Read in the first frame, after every creation step: only the very first
  // start of a game (no first dog yet, the first-start pause holding) begins
  // the guide. A player from before the guide has no key and plays without.
  if (Game::pause_start_game && Game::opened_cats == 0) go_to(kTapEgg);
}

void First_game_guide::go_to(int next) {
  step = next;
  clock_ = 0;
  bought_before_ = Buy_cats::dogs_bought;  // a dog bought before this step does not end it
  app().prefs().set_int(kKey, next);
}

void First_game_guide::advance() {
  if (step == kTapEgg) {
    bool hatched = Game::opened_cats >= 1;
    for (pf::Object* layer : Panel_center) for_each_hatched_dog(*layer, [&](DragDrop&) { hatched = true; });
    if (hatched) go_to(kMerge);
  }
  if (step == kMerge && DragDrop::merges_made > merges_before_) go_to(kBuy);
  if (step == kBuy && Buy_cats::dogs_bought > bought_before_) go_to(kDone);
}

bool First_game_guide::any_menu_open() const {
  for (const pf::Object* menu : Menus->children())
    if (menu->active_self()) return true;
  return false;
}

bool First_game_guide::only_buy_menu_open() const {
  for (const pf::Object* menu : Menus->children())
    if (menu->active_self() != (menu == Menu_addcat)) return false;
  return true;
}

pf::Object* First_game_guide::affordable_price() const {
  for (Currency currency : {Currency::Coins, Currency::Diamonds}) {
    for (size_t i = 0; i < kBuyableDogs; ++i) {
      if (Game::opened_cats < kBuyTable[i].level + 1) continue;  // still locked
      bool coins = currency == Currency::Coins;
      if ((coins ? Game::money : Game::diamond) < (coins ? buy->money_buy_cat[i] : buy->diamond_buy_cat[i]))
        continue;
      const pf::Text* label = coins ? buy->Text_money_buy_cat[i] : buy->Text_diamond_buy_cat[i];
      return label->object().parent();
    }
  }
  return nullptr;
}

void First_game_guide::hand_over(pf::Object& parent) {
  // Last among its new siblings: drawn over all of them.
  if (Guide_hand->parent() != &parent) Guide_hand->set_parent(&parent, true);
}

void First_game_guide::update(float dt) {
  if (!loaded_) load();
  if (step == kNone) return;
  advance();
  clock_ += dt;
  if (step == kBuy && only_buy_menu_open()) {
    // In the buy menu the hand taps the price the player can pay.
    pf::Object* at = affordable_price();
    if (!at || !at->active_in_hierarchy()) return hide();
    if (Guide_caption->active_self()) Guide_caption->set_active(false);
    hand_over(*Menu_addcat);
    price = at->name();
    return show_tap(world_centre(*at), "price");
  }
  if (step >= kDone || any_menu_open()) return hide();
  hand_over(*hand_home_);
  price.clear();

  pf::Object* front = front_layer(Panel_center);
  if (step == kTapEgg) {
    for (pf::Object* o : front->children()) {
      auto* d = o->get<DragDrop>();
      if (d && d->egg_stage) {
        show_caption(TextId::guide_tap_egg);
        return show_tap(world_centre(*o));
      }
    }
    return hide();
  }
  if (step == kMerge) {
    // The first two of one level, in the order the field draws them.
    std::array<const DragDrop*, kMaxLevel> first{};
    const DragDrop* from = nullptr;
    const DragDrop* to = nullptr;
    for_each_hatched_dog(*front, [&](const DragDrop& d) {
      if (to || d.level >= kMaxLevel) return;
      const DragDrop*& seen = first[static_cast<size_t>(d.level - 1)];
      if (!seen) {
        seen = &d;
      } else {
        from = seen;
        to = &d;
      }
    });
    if (!to) return hide();
    show_caption(TextId::guide_merge);
    return show_drag(world_centre(from->object()), world_centre(to->object()));
  }
  if (!affordable_price()) return hide();
  show_caption(TextId::guide_buy);
  show_point(world_centre(*Button_buy));
}

void First_game_guide::hide() {
  pointing_at.clear();
  price.clear();
  hand_over(*hand_home_);
  if (Guide_hand->active_self()) Guide_hand->set_active(false);
  if (Guide_caption->active_self()) Guide_caption->set_active(false);
}

void First_game_guide::show_caption(TextId words) {
  if (!Guide_caption->active_self()) Guide_caption->set_active(true);
  say(Text_guide, tr(words, text_language(app())));
}

void First_game_guide::show_tap(pf::Vec2 at, const char* what) {
  pointing_at = what;
  // Over it, down onto it, up again.
  float p = std::fmod(clock_, kTapPeriod) / kTapPeriod;
  float press = p < 0.45f ? 0 : (p < 0.6f ? smooth((p - 0.45f) / 0.15f) : 1 - smooth((p - 0.6f) / 0.2f));
  place_hand(at + canvas_offset(10, -20 - 40 * (1 - press)), 0, 1 - 0.12f * press, 1);
}

void First_game_guide::show_drag(pf::Vec2 from, pf::Vec2 to) {
  pointing_at = "dogs";
  // In at the first dog, pressed, across to the other, let go, and away.
  float t = std::fmod(clock_, kDragPeriod);
  float alpha = t < 0.25f ? t / 0.25f : (t > 1.9f ? 1 - (t - 1.9f) / 0.5f : 1);
  float press =
      t < 0.25f ? 0 : (t < 0.35f ? (t - 0.25f) / 0.1f : (t < 1.55f ? 1 : 1 - smooth((t - 1.55f) / 0.2f)));
  float k = smooth((t - 0.35f) / 1.2f);
  pf::Vec2 at = from + (to - from) * k;
  place_hand(at + canvas_offset(10, -20 - 30 * (1 - press)), 0, 1 - 0.12f * press, pf::clampf(alpha, 0, 1));
}

void First_game_guide::show_point(pf::Vec2 at) {
  pointing_at = "buy";
  // Hanging over the button, its hand to the right so that it stays on the
  // screen over the row's first slot, bobbing towards it.
  float bob = std::fabs(std::sin(kPi * clock_ / kPointPeriod));
  place_hand(at + canvas_offset(10, 60 + 30 * bob), 145, 1, 1);
}

void First_game_guide::place_hand(pf::Vec2 tip, float rotation, float scale, float alpha) {
  Guide_hand->set_active(true);
  Guide_hand->set_world_position({tip.x, tip.y, 0});
  Guide_hand->local_rotation = rotation;
  Guide_hand->local_scale = {scale, scale, 1};
  Guide_hand->get<pf::Image>()->color.a = alpha;
}
