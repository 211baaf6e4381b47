// The coin and diamond balances (Game::money, Game::diamond) change only
// here: what the dogs pay, what a reward or the time away earns, what a buy
// or an upgrade costs. Whether the store hears of it at once, the request to
// store the whole moment at the end of the frame, and the log line are part
// of each change, so no caller can forget one.
#pragma once

#include <string>

#include "economy/currency.h"

namespace pf {
class App;
}

namespace balance {

float of(Currency currency);
// A balance equal to the price is enough.
bool affords(Currency currency, float price);

// A dog's pay and a merge's diamond: counted now, stored with the field
// (the moment's save, or the balances' save every 2 s).
void earn(Currency currency, float amount);
// A reward or the coins of the time away: credited and stored at once, so
// that a kill right now neither loses it nor pays it again; the moment is
// stored again at the end of the frame, and `log_line` goes to the log.
void earn_and_store(pf::App& app, Currency currency, float amount, const std::string& log_line);
// A buy or an upgrade: paid and stored at once, so that a restart right
// after it does not undo it; the moment is stored again at the end of the
// frame. The caller has checked `affords`.
void spend(pf::App& app, Currency currency, float price);

// The balance as the store holds it at the start of the main screen, or zero
// at application start.
void restore(Currency currency, float value);

}  // namespace balance
