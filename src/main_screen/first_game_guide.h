// The first game's guide: a hand shows a new player what to do, one step at
// a time. It taps the first egg; once two dogs of one level are on the field
// in front it drags one onto the other; after the first merge it points at
// the buy button while a dog is affordable and, in the buy menu, at a price
// the player can pay, until the first dog is bought. A step goes as soon as
// the player has done it, and the guide is stored step by step, so that it
// is shown once (and again after "New game", which empties the store).
// Drawing only: it catches no touches and changes nothing of the game.
#pragma once

#include <string>

#include "creatures/field_view.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "state/texts.h"

class Buy_cats;

class First_game_guide : public pf::Component {
 public:
  enum Step { kNone = 0, kTapEgg = 1, kMerge = 2, kBuy = 3, kDone = 4 };
  // Integer, the step the guide is at; absent for a player who started
  // before the guide existed (then no guide).
  static constexpr const char* kKey = "guide_step";

  FieldLayers Panel_center{};
  pf::Object* Menus = nullptr;          // a menu open there hides the guide
  pf::Object* Guide_hand = nullptr;     // the pointing hand: its tip is its position
  pf::Object* Guide_caption = nullptr;  // the words, at the top of the field
  pf::Text* Text_guide = nullptr;
  pf::Object* Button_buy = nullptr;   // the bottom row's button that opens the buy menu
  pf::Object* Menu_addcat = nullptr;  // the buy menu: the hand points at a price there
  const Buy_cats* buy = nullptr;      // prices and locks: whether a dog is affordable

  int step = kNone;
  std::string pointing_at;  // "egg", "dogs", "buy", "price" or empty: what the hand shows now
  std::string price;        // the price button it points at in the buy menu, or empty

  void needs(pf::Needs& need) const override;
  void update(float dt) override;

 private:
  void load();
  void go_to(int next);
  void advance();
  bool any_menu_open() const;
  bool only_buy_menu_open() const;
  // The price button of the first dog the balance pays for (coins before
  // diamonds), or null.
  pf::Object* affordable_price() const;
  // The hand is drawn over the buy menu while it points there, and over the
  // field otherwise.
  void hand_over(pf::Object& parent);
  void hide();
  // The hand at a point: a tap, a drag from one point to another, or a point at a button.
  void show_tap(pf::Vec2 at, const char* what = "egg");
  void show_drag(pf::Vec2 from, pf::Vec2 to);
  void show_point(pf::Vec2 at);
  void show_caption(TextId words);
  // The fingertip at a point; turned, pressed smaller, faded.
  void place_hand(pf::Vec2 tip, float rotation, float scale, float alpha);

  bool loaded_ = false;
  int merges_before_ = 0;
  int bought_before_ = 0;
  pf::Object* hand_home_ = nullptr;  // the hand's place over the field
  float clock_ = 0;                  // seconds into the hand's motion
};
