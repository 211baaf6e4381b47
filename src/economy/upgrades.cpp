#include "economy/upgrades.h"

#include "economy/click_sound.h"
#include "economy/language_pick.h"
#include "main_screen/game.h"
#include "persistence/save_load.h"
#include "platform/app.h"
#include "state/stored_values.h"

float& Upgrades::level(int k) {
  switch (k) {
    case 1:
      return upgrade_time_spawn_lvl;
    case 2:
      return upgrade_lvl_new_creatures;
    case 3:
      return upgrade_money_lvl;
    default:
      return upgrade_lucky_lvl;
  }
}

void Upgrades::start() {
  float s = Game::ratio_phone ? 1.0f : 0.8f;
  panelUpgrade->local_scale = {s, s, s};

  // Absent or unusable levels start at 1 and are written back. So does any
  // level that is not a whole one of the menu's: at 2.5 no spawn rule would
  // apply and not one egg would ever come.
  for (int k : {3, 1, 2, 4})
    level(k) = load_whole_or_write(app(), kUpgradeTable[k - 1].key, 1, 1, kMaxUpgradeLevel);
  income_lvl = upgrade_money_lvl;

  for (int i = 0; i < kUpgrades; ++i) {
    Button_money_upgrade[i]->set_active(true);
    Button_diamond_upgrade[i]->set_active(true);
  }
  InsertAllText();
}

void Upgrades::InsertAllText() {
  TextLanguage language = text_language(app());
  if (language != TextLanguage::Other) {
    bool ru = language == TextLanguage::Russian;
    Text_Name_Header_upgrade->text = ru ? kUpgradeHeader.ru : kUpgradeHeader.en;
    for (int i = 0; i < kUpgrades; ++i) {
      const UpgradeInfo& u = kUpgradeTable[i];
      Text_name_upgrade[i]->text = ru ? u.name_ru : u.name_en;
      Text_small_description_upgrade[i]->text = ru ? u.explanation_ru : u.explanation_en;
      // Only an exact whole level has a line; anything else keeps the old one.
      float lvl = level(i + 1);
      for (int l = 1; l <= kMaxUpgradeLevel; ++l)
        if (lvl == static_cast<float>(l))
          Text_description_upgrade[i]->text = (ru ? u.line_ru : u.line_en)[l - 1];
    }
  }

  for (int i = 0; i < kUpgrades; ++i) {
    float lvl = level(i + 1);
    if (lvl >= kMaxUpgradeLevel) {
      Button_money_upgrade[i]->set_active(false);
      Button_diamond_upgrade[i]->set_active(false);
      continue;
    }
    int row = 0;  // levels at or below 1 read the first row
    for (int l = 2; l < kMaxUpgradeLevel; ++l)
      if (lvl == static_cast<float>(l)) row = l - 1;
    if (lvl > 1 && row == 0) continue;  // not a whole level: the prices stay
    const UpgradePriceRow& r = kUpgradeTable[i].prices[row];
    price_money_upgrade[i] = r.coins;
    price_diamond_upgrade[i] = r.diamonds;
    Text_money_upgrade[i]->text = r.coin_label;
    Text_diamond_upgrade[i]->text = r.diamond_label;
  }
}

void Upgrades::button_open_upgrades_menu() {
  menuUpgrade->set_active(true);
  play_click(object(), click);
}

void Upgrades::button_close_upgrades_menu() {
  menuUpgrade->set_active(false);
  play_click(object(), click);
}

void Upgrades::button_upgrade(int k, Currency currency) {
  play_click(object(), click);
  float& lvl = level(k);
  if (lvl >= kMaxUpgradeLevel) {
    app().log("max lvl");
    return;
  }
  bool coins = currency == Currency::Coins;
  float& balance = coins ? Game::money : Game::diamond;
  float price = coins ? price_money_upgrade[k - 1] : price_diamond_upgrade[k - 1];
  if (balance < price) {
    no_money.show(currency, text_language(app()));
    return;
  }
  balance -= price;
  lvl += 1;
  if (k == 3) income_lvl = upgrade_money_lvl;
  // Both at once: a restart right after the buy must not undo it. The whole
  // moment is stored again at the end of the frame, with the coins the dogs
  // pay in it.
  pf::PrefStore& prefs = app().prefs();
  prefs.set_float(coins ? "save_money" : "save_diamond", balance);
  prefs.set_float(kUpgradeTable[k - 1].key, lvl);
  Save_load::save_data_bool = true;
  InsertAllText();
}
