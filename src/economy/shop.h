// The diamond shop: one free diamond for a watched rewarded video.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

class Shop : public pf::Component {
 public:
  // Scene references.
  std::string click = "click";
  pf::Object* Menu_no_money = nullptr;  // the no-money dialog leads here
  pf::Object* Menu_shop = nullptr;
  pf::Object* Menu_shop_childform = nullptr;  // scaled at creation
  pf::Text* Text_Name_Header_shop = nullptr;
  pf::Text* Text_name_free_diamond = nullptr;

  void needs(pf::Needs& need) const override;
  void start() override;
  void InsertAllText();

  void button_shop_open();
  void button_shop_closed();
  void button_free_diamond();
};
