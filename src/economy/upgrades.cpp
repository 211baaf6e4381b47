#include "economy/upgrades.h"

#include <array>

#include "main_screen/game.h"
#include "persistence/save_load.h"
#include "platform/app.h"
#include "state/component_kit.h"
#include "state/stored_values.h"
#include "state/texts.h"

namespace {

// Where each role keeps its level: a class-wide field, or, for the income
// upgrade alone (nullptr), the menu's own field. An upgrade whose role has no
// row here does not build, so it can never share another upgrade's level.
struct RoleLevel {
  UpgradeRole role;
  float* level;
};
constexpr std::array kRoleLevels{
    RoleLevel{UpgradeRole::SpawnInterval, &Upgrades::upgrade_time_spawn_lvl},
    RoleLevel{UpgradeRole::SpawnLevel, &Upgrades::upgrade_lvl_new_creatures},
    RoleLevel{UpgradeRole::Income, nullptr},
    RoleLevel{UpgradeRole::LuckyMerge, &Upgrades::upgrade_lucky_lvl},
};

constexpr bool every_role_has_one_level() {
  for (const UpgradeInfo& u : kUpgradeTable) {
    int rows = 0;
    for (const RoleLevel& r : kRoleLevels) rows += r.role == u.role ? 1 : 0;
    if (rows != 1) return false;
  }
  for (const RoleLevel& r : kRoleLevels)
    if (!r.level && r.role != UpgradeRole::Income) return false;
  return kRoleLevels.size() == kUpgradeTable.size();
}
static_assert(every_role_has_one_level(),
              "kRoleLevels needs one row per upgrade role (economy/upgrades.cpp): where its level lives");

}  // namespace

float* Upgrades::class_wide_level(UpgradeRole role) {
  for (const RoleLevel& r : kRoleLevels)
    if (r.role == role) return r.level;
  return nullptr;  // unreachable: every role of the table has its row
}

float& Upgrades::level(UpgradeRole role) {
  float* shared = class_wide_level(role);
  return shared ? *shared : upgrade_money_lvl;
}

float& Upgrades::level(int k) { return level(kUpgradeTable[static_cast<size_t>(k - 1)].role); }

void Upgrades::needs(pf::Needs& need) const {
  need("menuUpgrade", menuUpgrade);
  need("panelUpgrade", panelUpgrade);
  need("Text_Name_Header_upgrade", Text_Name_Header_upgrade);
  need("Text_name_upgrade", Text_name_upgrade);
  need("Text_description_upgrade", Text_description_upgrade);
  need("Text_small_description_upgrade", Text_small_description_upgrade);
  need("Text_money_upgrade", Text_money_upgrade);
  need("Text_diamond_upgrade", Text_diamond_upgrade);
  need("Button_money_upgrade", Button_money_upgrade);
  need("Button_diamond_upgrade", Button_diamond_upgrade);
  no_money.needs(need);
  need("Sound_upgrade", Sound_upgrade);
}

void Upgrades::start() {
  panelUpgrade->local_scale = menu_scale(Game::ratio_phone);

  // Absent or unusable levels start at 1 and are written back. So does any
  // level that is not a whole one of the menu's: at 2.5 no spawn rule would
  // apply and not one egg would ever come.
  for (UpgradeRole role : kUpgradeLoadOrder)
    for (const UpgradeInfo& u : kUpgradeTable)
      if (u.role == role) level(role) = load_whole_or_write(app(), u.key, 1, 1, kMaxUpgradeLevel);
  income_lvl = upgrade_money_lvl;

  for (int i = 0; i < kUpgrades; ++i) {
    Button_money_upgrade[i]->set_active(true);
    Button_diamond_upgrade[i]->set_active(true);
  }
  InsertAllText();
}

void Upgrades::InsertAllText() {
  const Language language = text_language(app());
  say(Text_Name_Header_upgrade, tr(TextId::upgrades_header, language));
  for (int i = 0; i < kUpgrades; ++i) {
    const UpgradeInfo& u = kUpgradeTable[i];
    say(Text_name_upgrade[i], tr(u.name, language));
    say(Text_small_description_upgrade[i], tr(u.explanation, language));
    // Only an exact whole level has a line; anything else keeps the old one.
    float lvl = level(u.role);
    for (int l = 1; l <= kMaxUpgradeLevel; ++l)
      if (lvl == static_cast<float>(l)) say(Text_description_upgrade[i], tr(u.lines[l - 1], language));
  }

  for (int i = 0; i < kUpgrades; ++i) {
    const UpgradeInfo& u = kUpgradeTable[i];
    float lvl = level(u.role);
    if (lvl >= kMaxUpgradeLevel) {
      Button_money_upgrade[i]->set_active(false);
      Button_diamond_upgrade[i]->set_active(false);
      continue;
    }
    int row = 0;  // levels at or below 1 read the first row
    for (int l = 2; l < kMaxUpgradeLevel; ++l)
      if (lvl == static_cast<float>(l)) row = l - 1;
    if (lvl > 1 && row == 0) continue;  // not a whole level: the prices stay
    const UpgradePriceRow& r = u.prices[row];
    price_money_upgrade[i] = r.coins;
    price_diamond_upgrade[i] = r.diamonds;
    // The labels show whatever the language code.
    Text_money_upgrade[i]->text = tr_or_built(r.coin_label, language);
    Text_diamond_upgrade[i]->text = tr_or_built(r.diamond_label, language);
  }
}

void Upgrades::button_open_upgrades_menu() {
  menuUpgrade->set_active(true);
  play_clip(object(), click);
}

void Upgrades::button_close_upgrades_menu() {
  menuUpgrade->set_active(false);
  play_clip(object(), click);
}

void Upgrades::button_upgrade(int k, Currency currency) {
  play_clip(object(), click);
  const UpgradeInfo& u = kUpgradeTable[static_cast<size_t>(k - 1)];
  float& lvl = level(u.role);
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
  if (u.role == UpgradeRole::Income) income_lvl = upgrade_money_lvl;
  // Both at once: a restart right after the buy must not undo it. The whole
  // moment is stored again at the end of the frame, with the coins the dogs
  // pay in it.
  pf::PrefStore& prefs = app().prefs();
  prefs.set_float(coins ? "save_money" : "save_diamond", balance);
  prefs.set_float(u.key, lvl);
  Save_load::save_data_bool = true;
  InsertAllText();
  play_clip(*Sound_upgrade, upgrade);
}
