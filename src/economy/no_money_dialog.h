// The one no-money dialog that the buy menu, the upgrades menu and the shop
// share: one scene object, shown in a coin form or a diamond form.
#pragma once

#include "economy/currency.h"
#include "economy/language_pick.h"
#include "platform/object.h"
#include "platform/ui.h"

struct NoMoneyDialog {
  pf::Object* Menu_no_money = nullptr;
  pf::Text* Text_Name_Header_nomoney = nullptr;
  pf::Text* Text_description_menu_nomoney = nullptr;
  pf::Text* Text_button_to_diamondshop = nullptr;

  // Opens the dialog and writes its texts for the currency that ran short.
  void show(Currency short_of, TextLanguage language) const;
};
