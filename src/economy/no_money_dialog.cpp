/*
 * Fills one shared dialog with the texts for whichever currency ran short, after needs has named
 * the references that show uses unchecked.
 */
#include "economy/no_money_dialog.h"

#include "state/texts.h"

void NoMoneyDialog::needs(pf::Needs& need) const {
  need("Menu_no_money", Menu_no_money);
  need("Text_Name_Header_nomoney", Text_Name_Header_nomoney);
  need("Text_description_menu_nomoney", Text_description_menu_nomoney);
  need("Text_button_to_diamondshop", Text_button_to_diamondshop);
}

void NoMoneyDialog::show(Currency short_of, Language language) const {
  Menu_no_money->set_active(true);
  const bool coins = short_of == Currency::Coins;
  // Anything other than Coins gets the diamond form; the button text below is the same for both.
  say(Text_Name_Header_nomoney, tr(coins ? TextId::no_coins_header : TextId::no_diamonds_header, language));
  say(Text_description_menu_nomoney,
      tr(coins ? TextId::no_coins_question : TextId::no_diamonds_question, language));
  say(Text_button_to_diamondshop, tr(TextId::no_money_yes, language));
}
