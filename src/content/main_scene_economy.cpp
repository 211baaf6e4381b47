// The economy part of the main scene: the buy menu, the upgrades menu, the
// diamond shop, the no-money dialog they share, the "FULL" notice, and the
// three buttons that open the menus from the bottom bar.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/animations.h"
#include "content/main_scene.h"
#include "content/ui_kit.h"
#include "creatures/anim_dead.h"
#include "economy/buy_cats.h"
#include "economy/price_dimming.h"
#include "economy/reclam_controller.h"
#include "economy/shop.h"
#include "economy/upgrades.h"
#include "platform/animator.h"
#include "platform/audio.h"

namespace {

// Design sizes of the inner forms at scale 1. Tall phones show them at that
// size on a canvas 887 (the slimmest phones) to 1080 units wide; squarer
// screens at 0.8, which leaves room on their 1440-unit wide canvas. Every
// form fits the 1920-unit height either way.
constexpr pf::Vec2 kTallForm{860, 1760};
// Leaves 30 units of the 860-wide tall form free on each side of a row. The rows of both the buy
// menu and the upgrades menu use it.
constexpr float kRowWidth = 800;

using kit::kInk;
using kit::kOnButton;
const pf::Color kAccent{0.16f, 0.45f, 0.2f, 1};
const pf::Color kLockedTint{0.55f, 0.55f, 0.6f, 1};

// Gives the plain decimal number without padding; the leading zero in names such as
// "button_money_buy_cat01" comes from the literal in front of it.
std::string digit(int k) { return std::to_string(k); }

// A price button: a currency icon and the price label that the menu writes.
pf::Object& price_button(pf::Scene& s, pf::Object& parent, const std::string& handler,
                         std::function<void()> action, const std::string& object_name, Currency currency,
                         pf::Vec2 pos, pf::Vec2 size, const std::string& text_name, pf::Text*& text_out) {
  // This one flag picks both the button's colour and its icon, so any currency other than Coins is
  // drawn as diamonds.
  bool coins = currency == Currency::Coins;
  pf::Object& b = kit::button(s, parent, handler, std::move(action), coins ? "button_green" : "button_blue",
                              pos, size, object_name);
  // dim_buy_prices and dim_upgrade_prices fetch this group from the finished button and hand it to
  // Price_dimming, so it has to be added here, before they run.
  b.add<pf::CanvasGroup>();  // dimmed while the price is out of reach
  // The icon takes 70% of the height and stands 18 units in from the left edge. On a 230 x 105
  // button it is 73.5 wide with its centre at x = -60.25, so it ends at -23.5.
  float icon = size.y * 0.7f;
  kit::no_rays(
      kit::image(s, b, "", coins ? "coin" : "diamond", {-size.x / 2 + icon / 2 + 18, 0}, {icon, icon}));
  // The label starts exactly where the icon ends and stops 6 units short of the right edge: on a
  // 230-wide button it is 132.5 wide around x = 42.75, from -23.5 to 109. The reference parameter
  // writes the label straight into the menu's own field, which leaves the return value free for
  // the button.
  text_out =
      &kit::text(s, b, text_name, "", 40, {icon / 2 + 6, 0}, {size.x - icon - 24, size.y - 10}, kOnButton);
  return b;
}

// Builds the dialog once and records it in buy.no_money; build_economy_menus then passes it on to
// the upgrades and the shop. The press handlers hold references to buy and shop, so both
// components must outlive the buttons.
void build_no_money_dialog(MainScene& ms, Buy_cats& buy, Shop& shop) {
  pf::Scene& s = *ms.scene;
  kit::Dialog d = kit::dialog(s, *ms.menus, "Menu_no_money", "Menu_no_money_childform", {820, 640});
  // It must be a reference: the pointers set through it have to land in buy itself, because that
  // is where build_economy_menus copies them from.
  NoMoneyDialog& dialog = buy.no_money;
  dialog.Menu_no_money = d.root;
  buy.Menu_no_money_childform = d.form;
  dialog.Text_Name_Header_nomoney =
      &kit::text(s, *d.form, "Text_Name_Header_nomoney", TextId::no_coins_header, 60, {0, 215}, {600, 100});
  dialog.Text_description_menu_nomoney = &kit::text(s, *d.form, "Text_description_menu_nomoney",
                                                    TextId::no_coins_question, 44, {0, 45}, {700, 200});
  // "YES" leads to the diamond shop.
  pf::Object& yes = kit::button(
      s, *d.form, "button_shop_open", [&shop] { shop.button_shop_open(); }, "button_green", {0, -190},
      {380, 140}, "Button_to_diamondshop");
  dialog.Text_button_to_diamondshop = &kit::text(s, yes, "Text_button_to_diamondshop", TextId::no_money_yes,
                                                 60, {0, 0}, {360, 120}, kOnButton);
  kit::close_button(s, *d.form, "button_menu_nomoney_closed", [&buy] { buy.button_menu_nomoney_closed(); });
}

void build_buy_menu(MainScene& ms, Buy_cats& buy) {
  pf::Scene& s = *ms.scene;
  kit::Dialog d = kit::dialog(s, *ms.menus, "Menu_addcat", "Menu_addcat_childpanel", kTallForm);
  buy.Menu_addcat = d.root;
  buy.Menu_addcat_childpanel = d.form;
  buy.Text_Name_Header_addcat =
      &kit::text(s, *d.form, "Text_Name_Header_addcat", TextId::buy_header, 76, {0, 790}, {640, 110});
  kit::close_button(s, *d.form, "button_menu_addcat_closed", [&buy] { buy.button_menu_addcat_closed(); });

  // Object names and button_buy count the dogs from 1, while the arrays and kBuyTable count from
  // 0; k and i keep the two apart.
  for (int k = 1; k <= kBuyableDogs; ++k) {
    const int i = k - 1;
    const std::string n = digit(k);
    // The picture follows the level in the table, not the row number, so changing a row's level
    // there changes its picture as well.
    const std::string sprite = "dog" + level_digits(kBuyTable[i].level);
    // Rows are 280 high at a step of 300, which leaves gaps of 20. The first is centred at y = 590
    // and the fifth at -610, where its lower edge is at -750, still inside the form's -880.
    pf::Object& row = kit::node(s, *d.form, "Row_buy_cat_" + n, {0, 590.0f - 300.0f * i}, {kRowWidth, 280});

    // The open and the locked panel fill the same place in the row, and buy receives a pointer to
    // each. Nothing in this function hides either of them.
    pf::Object& open = kit::image(s, row, "Panel_unblocked_buy_cat_" + n, "panel", {0, 0}, {kRowWidth, 280},
                                  {1, 0.96f, 0.88f, 1});
    buy.Panel_unblocked_buy_cat[i] = &open;
    kit::no_rays(kit::image(s, open, "", sprite, {-295, 0}, {190, 190}));
    buy.Text_name_buy_cat[i] =
        &kit::text(s, open, "Text_name_buy_cat_" + n, "", 44, {-25, 55}, {330, 110}, kInk, pf::HAlign::Left);
    buy.Text_description_buy_cat[i] = &kit::text(s, open, "Text_description_buy_cat_" + n, "", 34, {-25, -55},
                                                 {330, 70}, kAccent, pf::HAlign::Left);
    // No object name is given here, and dim_buy_prices later searches for the button by this
    // handler string, so the two spellings must stay the same. k is captured by value because the
    // loop variable is gone by the time of a press.
    price_button(
        s, open, "button_money_buy_cat0" + n, [&buy, k] { buy.button_buy(k, Currency::Coins); }, "",
        Currency::Coins, {275, 62}, {230, 105}, "Text_money_buy_cat_" + n, buy.Text_money_buy_cat[i]);
    price_button(
        s, open, "button_diamond_buy_cat0" + n, [&buy, k] { buy.button_buy(k, Currency::Diamonds); }, "",
        Currency::Diamonds, {275, -62}, {230, 105}, "Text_diamond_buy_cat_" + n, buy.Text_diamond_buy_cat[i]);

    // Locked: the dog's shadow under a lock, until the level above it is discovered.
    pf::Object& locked =
        kit::image(s, row, "Panel_blocked_buy_cat_" + n, "panel", {0, 0}, {kRowWidth, 280}, kLockedTint);
    buy.Panel_blocked_buy_cat[i] = &locked;
    kit::no_rays(kit::image(s, locked, "", sprite, {-295, 0}, {190, 190}, {0.1f, 0.1f, 0.15f, 0.55f}));
    kit::no_rays(kit::image(s, locked, "", "lock", {10, 0}, {150, 150}));
    buy.Text_locked_buy_cat[i] =
        &kit::text(s, locked, "Text_locked_buy_cat_" + n, "", 40, {240, 0}, {270, 200}, kOnButton);
  }
}

// The buy menu's ten prices, dimmed while the balance is short of them.
void dim_buy_prices(MainScene& ms, Buy_cats& buy) {
  // Needs the finished buy menu, since the buttons are looked up among the descendants of
  // Menu_addcat.
  auto& dim = ms.main_object->add<Price_dimming>();
  dim.menu = buy.Menu_addcat;
  for (int k = 1; k <= kBuyableDogs; ++k) {
    const int i = k - 1;
    for (Currency c : {Currency::Coins, Currency::Diamonds}) {
      const char* kind = c == Currency::Coins ? "button_money_buy_cat0" : "button_diamond_buy_cat0";
      pf::Object* b = buy.Menu_addcat->find_descendant(kind + digit(k));
      // A button that is not found yields a null group, but its entry is still added. The price
      // goes in as an address inside buy's arrays rather than as a number, so a later change to it
      // can be seen through the entry; buy must therefore stay where it is.
      dim.prices.push_back({b ? b->get<pf::CanvasGroup>() : nullptr, c,
                            c == Currency::Coins ? &buy.money_buy_cat[i] : &buy.diamond_buy_cat[i]});
    }
  }
}

// Works from the button pointers that build_upgrades_menu stored, with no search by name, so that
// function has to run first. As with the buy menu, the entries hold the addresses of the prices.
void dim_upgrade_prices(pf::Object& host, Upgrades& up) {
  auto& dim = host.add<Price_dimming>();
  dim.menu = up.menuUpgrade;
  for (int i = 0; i < kUpgrades; ++i) {
    dim.prices.push_back(
        {up.Button_money_upgrade[i]->get<pf::CanvasGroup>(), Currency::Coins, &up.price_money_upgrade[i]});
    dim.prices.push_back({up.Button_diamond_upgrade[i]->get<pf::CanvasGroup>(), Currency::Diamonds,
                          &up.price_diamond_upgrade[i]});
  }
}

// A second voice beside a component's click: the sound of what a press bought.
pf::Object& sound_source(pf::Scene& s, pf::Object& parent, const std::string& name) {
  // The source gets a child object of its own, apart from the one the parent carries, so the two
  // sounds do not share a source.
  pf::Object& o = s.create(name, &parent);
  o.add<pf::AudioSource>();
  return o;
}

// The "FULL" notice pops in, shakes its head, holds, fades and ends itself.
std::shared_ptr<const pf::AnimationClip> error_show() {
  // The static is initialised once and each call returns the same clip, so the Animator and
  // Anim_dead in add_error_template refer to one shared object.
  static const std::shared_ptr<const pf::AnimationClip> clip = [] {
    auto c = std::make_shared<pf::AnimationClip>();
    c->name = "error_show";
    c->length = 1.6f;
    c->pose = [](float n) {
      pf::Pose p;
      // The scale grows from 0.6 at n = 0 to 1.08 at n = 0.1, then settles to 1 at n = 0.16. The
      // pieces meet at the same values, so the size never jumps.
      float s = n < 0.1f ? 0.6f + 0.48f * (n / 0.1f) : (n < 0.16f ? 1.08f - 0.08f * (n - 0.1f) / 0.06f : 1);
      p.scale = {s, s};
      // The swing is widest at first, up to 14 units, and shrinks evenly to nothing at n = 0.4;
      // halfway, at 0.28, its limit is 7. The sine starts from zero at 0.16, so the shake begins
      // without a jolt, and it makes about three full swings.
      if (n > 0.16f && n < 0.4f) p.offset.x = 14 * std::sin((n - 0.16f) * 80) * (0.4f - n) / 0.24f;
      p.alpha = anim::fade_after(n, 0.8f, 0.2f);
      return p;
    };
    c->events = {{1.0f, "Endanimation"}};
    return c;
  }();
  return clip;
}

// The notice shown over the buy menu when the field has no room.
void add_error_template(MainScene& ms, Buy_cats& buy) {
  // The lambda captures nothing and takes its scene and language from root. Keep it so: ms is a
  // local of build_main_scene and is gone once the scene is built.
  buy.Error_panel = &ms.scene->add_template("Error_panel", [](pf::Object& root) {
    pf::Scene& s = root.scene();
    root.set_size({700, 210});
    // Keeps the notice's picture from catching touches meant for the menu beneath it.
    root.add<pf::Image>("error").raycast_target = false;
    pf::Text& t =
        kit::text(s, root, "Text_error_full", tr_or_built(TextId::field_full, text_language(root.app())), 96,
                  {0, 0}, {600, 150}, {0.85f, 0.15f, 0.1f, 1});
    t.wrap = false;
    root.add<pf::Animator>().add_state(error_show());
    auto& dead = root.add<Anim_dead>();
    // This has to be the clip that the Animator was given above; both come from error_show().
    dead.cur_anim = error_show();
    dead.time_to_play = 0;
  });
}

void build_upgrades_menu(MainScene& ms, Upgrades& up) {
  pf::Scene& s = *ms.scene;
  kit::Dialog d = kit::dialog(s, *ms.menus, "menuUpgrade", "panelUpgrade", kTallForm);
  up.menuUpgrade = d.root;
  up.panelUpgrade = d.form;
  // The menu starts closed; its creation leaves that as it is.
  d.root->set_active(false);
  up.Text_Name_Header_upgrade =
      &kit::text(s, *d.form, "Text_Name_Header_upgrade", TextId::upgrades_header, 76, {0, 790}, {640, 110});
  kit::close_button(s, *d.form, "button_close_upgrades_menu", [&up] { up.button_close_upgrades_menu(); });

  // Four rows of 350 fill the form below its header; more would share that
  // height, each row drawn smaller.
  const float fit = std::min(1.0f, 4.0f / static_cast<float>(kUpgrades));
  for (int k = 1; k <= kUpgrades; ++k) {
    const int i = k - 1;
    const std::string n = digit(k);
    // The rows hang from y = 710 whatever the scale. With four upgrades fit is 1 and the centres
    // are 535, 165, -205 and -575; with eight it would be 0.5, the first centre 622.5 and the step
    // 185.
    pf::Object& row =
        kit::image(s, *d.form, "Row_upgrade_" + n, "panel", {0, 710.0f - fit * (175.0f + 370.0f * i)},
                   {kRowWidth, 350}, {1, 0.96f, 0.88f, 1});
    // Scaling the row shrinks its children with it, so the positions and sizes below stay written
    // for a full 800 x 350 row.
    row.local_scale = {fit, fit, 1};
    kit::no_rays(kit::image(s, row, "", kUpgradeTable[static_cast<size_t>(i)].icon, {-315, 45}, {150, 150}));
    up.Text_name_upgrade[i] =
        &kit::text(s, row, "Text_name_upgrade_" + n, "", 44, {80, 128}, {560, 64}, kInk, pf::HAlign::Left);
    up.Text_small_description_upgrade[i] = &kit::text(s, row, "Text_small_description_upgrade_" + n, "", 30,
                                                      {80, 55}, {560, 80}, kInk, pf::HAlign::Left);
    up.Text_description_upgrade[i] = &kit::text(s, row, "Text_description_upgrade_" + n, "", 38, {80, -15},
                                                {560, 56}, kAccent, pf::HAlign::Left);
    // Unlike in the buy menu, the returned button is kept, because dim_upgrade_prices reads its
    // CanvasGroup through this field.
    up.Button_money_upgrade[i] = &price_button(
        s, row, "button_upgrade_" + n + "_money", [&up, k] { up.button_upgrade(k, Currency::Coins); },
        "Button_money_upgrade_" + n, Currency::Coins, {-120, -112}, {300, 100}, "Text_money_upgrade_" + n,
        up.Text_money_upgrade[i]);
    up.Button_diamond_upgrade[i] = &price_button(
        s, row, "button_upgrade_" + n + "_diamond", [&up, k] { up.button_upgrade(k, Currency::Diamonds); },
        "Button_diamond_upgrade_" + n, Currency::Diamonds, {230, -112}, {300, 100},
        "Text_diamond_upgrade_" + n, up.Text_diamond_upgrade[i]);
  }
}

// Fills two components: the panel and its texts belong to shop, while the label on the watch
// button belongs to ads.
void build_shop_menu(MainScene& ms, Shop& shop, reclam_controller& ads) {
  pf::Scene& s = *ms.scene;
  kit::Dialog d = kit::dialog(s, *ms.menus, "Menu_shop", "Menu_shop_childform", {820, 960});
  shop.Menu_shop = d.root;
  shop.Menu_shop_childform = d.form;
  shop.Text_Name_Header_shop =
      &kit::text(s, *d.form, "Text_Name_Header_shop", TextId::shop_header, 76, {0, 380}, {600, 110});
  kit::close_button(s, *d.form, "button_shop_closed", [&shop] { shop.button_shop_closed(); });

  pf::Object& offer =
      kit::image(s, *d.form, "Panel_free_diamond", "panel", {0, -20}, {740, 640}, {1, 0.96f, 0.88f, 1});
  kit::no_rays(kit::image(s, offer, "", "diamond", {0, 170}, {230, 230}));
  kit::text(s, offer, "", TextId::shop_one_diamond, 56, {150, 110}, {140, 80}, kAccent);
  shop.Text_name_free_diamond =
      &kit::text(s, offer, "Text_name_free_diamond", TextId::shop_free_diamond, 52, {0, -5}, {680, 80});
  pf::Object& watch = kit::button(
      s, offer, "button_free_diamond", [&shop] { shop.button_free_diamond(); }, "button_green", {0, -185},
      {560, 150}, "Button_free_diamond");
  // The label starts empty and is handed to ads, although a press on the button goes to shop.
  ads.Text_button_free_diamond =
      &kit::text(s, watch, "Text_button_free_diamond", "", 50, {0, 0}, {530, 130}, kOnButton);
}

// The three menus of the economy open from the left half of the bottom row.
void build_open_buttons(MainScene& ms, Buy_cats& buy, Upgrades& up, Shop& shop) {
  // The button is kept in the record because build_play_help, which runs later, points the first
  // game's guide at it.
  ms.buy_button = &bottom_button(ms, 0, "button_menu_addcat_open", "icon_cart",
                                 [&buy] { buy.button_menu_addcat_open(); });
  bottom_button(ms, 1, "button_open_upgrades_menu", "icon_upgrade",
                [&up] { up.button_open_upgrades_menu(); });
  bottom_button(ms, 2, "button_shop_open", "icon_shop", [&shop] { shop.button_shop_open(); });
}

// Creates an object without a parent for one of the economy's controllers, with the audio source
// in place before the caller adds its component.
pf::Object& controller(MainScene& ms, const std::string& name) {
  pf::Object& o = ms.scene->create(name);
  o.add<pf::AudioSource>();
  return o;
}

}  // namespace

// Needs main_object, the layers, the creature templates and the menus' parent already set in ms.
// It sets ms.buy and ms.buy_button, both of which build_play_help reads, so it must run before
// that part.
void build_economy_menus(MainScene& ms) {
  Buy_cats& buy = ms.main_object->add<Buy_cats>();
  // main_object also carries Game, so a source may already be there; the check avoids adding a
  // second one.
  if (!ms.main_object->get<pf::AudioSource>()) ms.main_object->add<pf::AudioSource>();
  // The templates are indexed by level - 1, so a dog of level 5 comes from cats[4]. The pointers
  // are copied now, so build_creature_templates must have filled them before.
  for (int i = 0; i < kBuyableDogs; ++i) buy.cat[i] = ms.cats[static_cast<size_t>(kBuyTable[i].level - 1)];
  buy.Panel_center_1 = ms.layers[0];

  ms.buy = &buy;
  buy.Sound_buy = &sound_source(*ms.scene, *ms.main_object, "Sound_buy");
  pf::Object& upgrades_object = controller(ms, "Upgrades");
  Upgrades& up = upgrades_object.add<Upgrades>();
  up.Sound_upgrade = &sound_source(*ms.scene, upgrades_object, "Sound_upgrade");
  pf::Object& shop_object = controller(ms, "Shop");
  Shop& shop = shop_object.add<Shop>();
  reclam_controller& ads = shop_object.add<reclam_controller>();

  // Drawing order, back to front: buy menu, upgrades, shop, then the
  // no-money dialog, which may open over the first two.
  build_buy_menu(ms, buy);
  add_error_template(ms, buy);
  build_upgrades_menu(ms, up);
  build_shop_menu(ms, shop, ads);
  build_no_money_dialog(ms, buy, shop);
  build_open_buttons(ms, buy, up, shop);
  // Both dimming steps come after the menus are built, since they read the buttons and panels that
  // those functions create.
  dim_buy_prices(ms, buy);
  dim_upgrade_prices(upgrades_object, up);

  // This copies the dialog's pointers as they are at this moment, so it must follow
  // build_no_money_dialog; anything set in buy.no_money afterwards would not reach the upgrades.
  up.no_money = buy.no_money;
  shop.Menu_no_money = buy.no_money.Menu_no_money;
}
