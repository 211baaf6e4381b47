// The one no-money dialog that the buy menu, the upgrades menu and the shop
// share: one scene object, shown in a coin form or a diamond form.
#pragma once

#include "economy/currency.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "state/language.h"

struct NoMoneyDialog {
  pf::Object* Menu_no_money = nullptr;
  pf::Text* Text_Name_Header_nomoney = nullptr;
  pf::Text* Text_description_menu_nomoney = nullptr;
  pf::Text* Text_button_to_diamondshop = nullptr;

  // Names these references for the component that holds the dialog.
  void needs(pf::Needs& need) const;
  // Opens the dialog and writes its texts for the currency that ran short.
  void show(Currency short_of, Language language) const;
};
