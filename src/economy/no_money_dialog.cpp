#include "economy/no_money_dialog.h"

namespace {

struct NoMoneyTexts {
  const char* header;
  const char* question;
  const char* confirm;
};

// [currency][language]: coins, diamonds x Russian, English.
constexpr NoMoneyTexts kTexts[2][2] = {
    {{"Нет монет", "Не достаточно монет, перейти в магазин?", "ДА"},
     {"No coins", "Not enough coins, go to the in-game store?", "YES"}},
    {{"Нет брилиантов", "Не достаточно брилиантов, перейти в магазин?", "ДА"},
     {"No diamonds", "Not enough diamonds, go to the in-game store?", "YES"}},
};

}  // namespace

void NoMoneyDialog::show(Currency short_of, TextLanguage language) const {
  Menu_no_money->set_active(true);
  if (language == TextLanguage::Other) return;
  const NoMoneyTexts& t =
      kTexts[short_of == Currency::Coins ? 0 : 1][language == TextLanguage::Russian ? 0 : 1];
  Text_Name_Header_nomoney->text = t.header;
  Text_description_menu_nomoney->text = t.question;
  Text_button_to_diamondshop->text = t.confirm;
}
