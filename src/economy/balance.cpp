/*
 * Keeps two running totals in Game, picked by currency; earn_and_store and spend also write the
 * new total to the preferences and request a save.
 */
#include "economy/balance.h"

#include "main_screen/game.h"
#include "persistence/save_load.h"
#include "platform/app.h"

namespace {

float& field(Currency currency) { return currency == Currency::Coins ? Game::money : Game::diamond; }

const char* store_key(Currency currency) {
  return currency == Currency::Coins ? "save_money" : "save_diamond";
}

// Writes the total as it stands, so the change to field() must come first.
void store_now(pf::App& app, Currency currency) {
  app.prefs().set_float(store_key(currency), field(currency));
  Save_load::save_data_bool = true;
}

}  // namespace

namespace balance {

float of(Currency currency) { return field(currency); }

bool affords(Currency currency, float price) { return !(field(currency) < price); }

void earn(Currency currency, float amount) { field(currency) += amount; }

void earn_and_store(pf::App& app, Currency currency, float amount, const std::string& log_line) {
  field(currency) += amount;
  store_now(app, currency);
  app.log(log_line);
}

void spend(pf::App& app, Currency currency, float price) {
  // No floor at zero: 500 less a price of 600 would store -100.
  field(currency) -= price;
  store_now(app, currency);
}

// Sets memory only, with no store write or save request.
void restore(Currency currency, float value) { field(currency) = value; }

}  // namespace balance
