// The buy menu: dogs of levels 1 to 5 for coins or diamonds.
#pragma once

#include <array>
#include <string>

#include "economy/buy_table.h"
#include "economy/currency.h"
#include "economy/no_money_dialog.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "state/format_money.h"

class Buy_cats : public pf::Component {
 public:
  // Dogs bought in this run of the application (the first game's guide waits for one).
  inline static int dogs_bought = 0;

  inline static const MoneySuffixes& names = kMoneySuffixes;
  static std::string FormatMoney(float value) { return ::FormatMoney(value, names); }

  // Scene references; index k-1 is buyable dog k.
  std::string click = "click";
  std::array<const pf::Template*, kBuyableDogs> cat{};  // cat01..cat05
  const pf::Template* Error_panel = nullptr;            // carries Anim_dead
  pf::Object* Panel_center_1 = nullptr;                 // the field layer a bought egg lands on
  pf::Object* Menu_addcat = nullptr;
  pf::Object* Menu_addcat_childpanel = nullptr;  // scaled; parent of the error notice
  pf::Object* Menu_no_money_childform = nullptr;
  NoMoneyDialog no_money;
  std::array<pf::Object*, kBuyableDogs> Panel_blocked_buy_cat{};
  std::array<pf::Object*, kBuyableDogs> Panel_unblocked_buy_cat{};  // holds the two buy buttons
  pf::Text* Text_Name_Header_addcat = nullptr;
  std::array<pf::Text*, kBuyableDogs> Text_name_buy_cat{};
  std::array<pf::Text*, kBuyableDogs> Text_description_buy_cat{};  // "Purchased: N"
  std::array<pf::Text*, kBuyableDogs> Text_money_buy_cat{};
  std::array<pf::Text*, kBuyableDogs> Text_diamond_buy_cat{};
  // On each locked row: what opens it, "Discover level N".
  std::array<pf::Text*, kBuyableDogs> Text_locked_buy_cat{};
  // A voice of its own for the sound of a dog bought, beside the click.
  pf::Object* Sound_buy = nullptr;
  std::string buy = "buy";

  // State.
  std::array<int, kBuyableDogs> count_buy_cat{};      // persisted
  std::array<float, kBuyableDogs> money_buy_cat{};    // persisted, x1.2 per coin buy
  std::array<float, kBuyableDogs> diamond_buy_cat{};  // fixed
  const pf::Template* curcatObj = nullptr;
  pf::Handle setcatObj;
  pf::Handle curerrorPanel;  // a notice that destroyed itself reads as none

  void needs(pf::Needs& need) const override;
  void start() override;

  void button_menu_addcat_open();
  void button_menu_addcat_closed();
  void button_menu_nomoney_closed();
  // The ten buy buttons (button_money_buy_cat01.., button_diamond_buy_cat01..)
  // are this one operation, k = 1..5.
  void button_buy(int k, Currency currency);

 private:
  void InsertAllText();
  void instantiate_cat();
  void panel_error();
  void end_error_panel();
};
