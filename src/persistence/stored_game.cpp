/*
 * Reads a stored game as a plain map of typed values, for the few facts a player knows it by, and
 * swaps a whole game into the store. Missing or odd entries fall back to defaults, so summarize
 * gives a result for any map.
 */
#include "persistence/stored_game.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "persistence/wall_time.h"

namespace {

template <typename T>
T value_or(const pf::StoredGame& game, const char* key, T fallback) {
  auto it = game.find(key);
  if (it == game.end()) return fallback;
  // The type must match exactly: a float under "opened_cats" counts as absent and gives 0.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

}  // namespace

std::string date_of(double seconds) {
  // Days since 1970 to a civil date (proleptic Gregorian), without the C
  // library's time zone.
  const long long days = static_cast<long long>(std::floor(seconds / 86400.0));
  // Years are counted from 1 March, which puts the leap day last. Day 0 gives z 719468, doy 306
  // and mp 10, hence day 1, month 1, and the year moves up from 1969 to 1970.
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char out[64];
  std::snprintf(out, sizeof out, "%04lld-%02lld-%02lld", y, m, d);
  return out;
}

GameSummary summarize(const pf::StoredGame& game) {
  GameSummary s;
  s.levels = value_or<int32_t>(game, "opened_cats", 0);
  s.coins = value_or<float>(game, "save_money", 0);
  s.diamonds = value_or<float>(game, "save_diamond", 0);
  const std::string when = value_or<std::string>(game, kWallTimeKey, "");
  // Digits only, at most 15 of them, which a double holds exactly.
  if (!when.empty() && when.size() < 16 && when.find_first_not_of("0123456789") == std::string::npos)
    s.last_date = date_of(std::strtod(when.c_str(), nullptr));
  return s;
}

std::string replace_stored_game(pf::PrefStore& store, const pf::StoredGame& game) {
  // Clearing first keeps keys the new game lacks from surviving out of the old one.
  store.delete_all();
  for (const auto& [key, value] : game) store.set(key, value);
  store.flush();
  if (store.dirty()) return "the store could not be written";
  return {};
}
