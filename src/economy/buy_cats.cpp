#include "economy/buy_cats.h"

#include "creatures/anim_dead.h"
#include "creatures/egg_placement.h"
#include "main_screen/creature_table.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "state/component_kit.h"
#include "state/stored_values.h"
#include "state/texts.h"

void Buy_cats::needs(pf::Needs& need) const {
  // The field's count comes from the Game on the same object.
  need("a Game on its object", object().get<Game>());
  need("cat", cat);
  need("Error_panel", Error_panel);
  need("Panel_center_1", Panel_center_1);
  need("Menu_addcat", Menu_addcat);
  need("Menu_addcat_childpanel", Menu_addcat_childpanel);
  need("Menu_no_money_childform", Menu_no_money_childform);
  no_money.needs(need);
  need("Panel_blocked_buy_cat", Panel_blocked_buy_cat);
  need("Panel_unblocked_buy_cat", Panel_unblocked_buy_cat);
  need("Text_Name_Header_addcat", Text_Name_Header_addcat);
  need("Text_name_buy_cat", Text_name_buy_cat);
  need("Text_description_buy_cat", Text_description_buy_cat);
  need("Text_money_buy_cat", Text_money_buy_cat);
  need("Text_diamond_buy_cat", Text_diamond_buy_cat);
  need("Text_locked_buy_cat", Text_locked_buy_cat);
  need("Sound_buy", Sound_buy);
}

void Buy_cats::start() {
  Menu_addcat_childpanel->local_scale = menu_scale(Game::ratio_phone);
  Menu_no_money_childform->local_scale = menu_scale(Game::ratio_phone);

  // A missing or unusable value starts again from the table and is written
  // back; a price must be above 0 (a negative one would pay for each buy),
  // a count within what the next buys can add to.
  for (int i = 0; i < kBuyableDogs; ++i)
    count_buy_cat[i] = load_int_or_write(app(), kBuyTable[i].count_key, 0, 0, kMaxBuyCount);
  for (int i = 0; i < kBuyableDogs; ++i)
    money_buy_cat[i] = load_positive_or_write(app(), kBuyTable[i].price_key, kBuyTable[i].initial_price);
  for (int i = 0; i < kBuyableDogs; ++i) diamond_buy_cat[i] = kBuyTable[i].diamond_price;

  Menu_addcat->set_active(false);
  no_money.Menu_no_money->set_active(false);
  InsertAllText();
}

void Buy_cats::InsertAllText() {
  // A dog can be bought once the level above it has been discovered.
  for (int i = 0; i < kBuyableDogs; ++i) {
    bool open = Game::opened_cats >= kBuyTable[i].level + 1;
    Panel_unblocked_buy_cat[i]->set_active(open);
    Panel_blocked_buy_cat[i]->set_active(!open);
  }
  for (int i = 0; i < kBuyableDogs; ++i)
    Text_money_buy_cat[i]->text =
        money_buy_cat[i] > 999 ? FormatMoney(money_buy_cat[i]) : format_floor(money_buy_cat[i]);
  for (int i = 0; i < kBuyableDogs; ++i) Text_diamond_buy_cat[i]->text = format_plain(diamond_buy_cat[i]);

  const Language language = text_language(app());
  say(Text_Name_Header_addcat, tr(TextId::buy_header, language));
  for (int i = 0; i < kBuyableDogs; ++i) {
    // A buyable dog goes by its name in the collection.
    say(Text_name_buy_cat[i], tr(creature_row(kBuyTable[i].level)->name, language));
    say(Text_description_buy_cat[i], tr(TextId::buy_purchased, language), {std::to_string(count_buy_cat[i])});
    // The level whose discovery opens the row: the one above the dog.
    say(Text_locked_buy_cat[i], tr(TextId::buy_unlock_hint, language),
        {std::to_string(kBuyTable[i].level + 1)});
  }
}

void Buy_cats::button_menu_addcat_open() {
  Menu_addcat->set_active(true);
  InsertAllText();
  play_clip(object(), click);
}

void Buy_cats::button_menu_addcat_closed() {
  end_error_panel();
  Menu_addcat->set_active(false);
  play_clip(object(), click);
}

void Buy_cats::button_menu_nomoney_closed() {
  no_money.Menu_no_money->set_active(false);
  play_clip(object(), click);
}

void Buy_cats::button_buy(int k, Currency currency) {
  const int i = k - 1;
  const BuyableDog& dog = kBuyTable[i];
  bool coins = currency == Currency::Coins;
  float& balance = coins ? Game::money : Game::diamond;
  float& price = coins ? money_buy_cat[i] : diamond_buy_cat[i];

  // The balance is judged before the field, so a player short of money
  // learns that first even when the field is full. The field is counted as
  // it stands now: an egg placed at the end of the last frame is on it,
  // though the FULL sign shows only from the next.
  if (balance < price) {
    no_money.show(currency, text_language(app()));
  } else if (object().get<Game>()->field_full()) {
    panel_error();
  } else {
    balance -= price;
    pf::PrefStore& prefs = app().prefs();
    if (coins) {
      price = price * kBuyPriceGrowth;  // 32-bit floats, never rounded: 720, 864.00006, ...
      prefs.set_float(dog.price_key, price);
    }
    ++dogs_bought;
    if (count_buy_cat[i] < kMaxBuyCount) count_buy_cat[i] += 1;
    prefs.set_int(dog.count_key, count_buy_cat[i]);
    InsertAllText();
    curcatObj = cat[i];
    instantiate_cat();
    play_clip(*Sound_buy, buy);
  }
  play_clip(object(), click);
}

void Buy_cats::instantiate_cat() {
  // A bought dog arrives as an egg, placed like a timed spawn.
  setcatObj = &place_egg(scene(), *curcatObj, object(), *Panel_center_1);
  setcatObj.reset();
  curcatObj = nullptr;
}

void Buy_cats::end_error_panel() {
  if (pf::Object* shown = curerrorPanel.get()) shown->get<Anim_dead>()->Endanimation();
  curerrorPanel.reset();
}

void Buy_cats::panel_error() {
  end_error_panel();
  pf::Object& notice = scene().instantiate(*Error_panel, object().world_position(), object().local_rotation);
  notice.set_parent(Menu_addcat_childpanel);
  notice.set_local_position({0, 60, 0});
  notice.local_scale = {1, 1, 1};
  curerrorPanel = &notice;
}
