// The buy menu: dogs of levels 1 to 5 for coins or diamonds.
#pragma once

#include <string>

#include "platform/component.h"
#include "state/format_money.h"

class Buy_cats : public pf::Component {
 public:
  inline static const MoneySuffixes& names = kMoneySuffixes;
  static std::string FormatMoney(float value) { return ::FormatMoney(value, names); }
};
