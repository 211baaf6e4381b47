/*
 * Opens and closes the shop menu and passes a press for the free diamond on as a static flag,
 * which reclam_controller reads and clears in its own update. No diamond is paid here.
 */
#include "economy/shop.h"

#include "economy/reclam_controller.h"
#include "main_screen/game.h"
#include "platform/app.h"
#include "state/component_kit.h"
#include "state/texts.h"

void Shop::needs(pf::Needs& need) const {
  need("Menu_no_money", Menu_no_money);
  need("Menu_shop", Menu_shop);
  need("Menu_shop_childform", Menu_shop_childform);
  need("Text_Name_Header_shop", Text_Name_Header_shop);
  need("Text_name_free_diamond", Text_name_free_diamond);
}

void Shop::start() {
  Menu_shop->set_active(false);
  // The scale is taken once, from ratio_phone as it stands when start runs.
  Menu_shop_childform->local_scale = menu_scale(Game::ratio_phone);
}

void Shop::InsertAllText() {
  const Language language = text_language(app());
  say(Text_Name_Header_shop, tr(TextId::shop_header, language));
  say(Text_name_free_diamond, tr(TextId::shop_free_diamond, language));
}

void Shop::button_shop_open() {
  // The no-money dialog may have led here, so it is hidden before the shop shows.
  Menu_no_money->set_active(false);
  Menu_shop->set_active(true);
  InsertAllText();
  play_clip(object(), click);
}

void Shop::button_shop_closed() {
  Menu_shop->set_active(false);
  play_clip(object(), click);
}

void Shop::button_free_diamond() {
  // The advertising component decides at its next step whether the cooldown allows it.
  reclam_controller::reclam_video_on = true;
  // Rewrites the header and name only; the button's countdown text belongs to reclam_controller.
  InsertAllText();
  play_clip(object(), click);
}
