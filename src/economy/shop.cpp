#include "economy/shop.h"

#include "economy/click_sound.h"
#include "economy/language_pick.h"
#include "economy/reclam_controller.h"
#include "main_screen/game.h"
#include "platform/app.h"

void Shop::start() {
  Menu_shop->set_active(false);
  float s = Game::ratio_phone ? 1.0f : 0.8f;
  Menu_shop_childform->local_scale = {s, s, s};
}

void Shop::InsertAllText() {
  TextLanguage language = text_language(app());
  if (language == TextLanguage::Other) return;
  bool ru = language == TextLanguage::Russian;
  Text_Name_Header_shop->text = ru ? "Магазин" : "Shop";
  Text_name_free_diamond->text = ru ? "Бесплатный бриллиант" : "Free diamond";
}

void Shop::button_shop_open() {
  Menu_no_money->set_active(false);
  Menu_shop->set_active(true);
  InsertAllText();
  play_click(object(), click);
}

void Shop::button_shop_closed() {
  Menu_shop->set_active(false);
  play_click(object(), click);
}

void Shop::button_free_diamond() {
  // The advertising component decides at its next step whether the cooldown allows it.
  reclam_controller::reclam_video_on = true;
  InsertAllText();
  play_click(object(), click);
}
