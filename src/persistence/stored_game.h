// A whole stored game as a value: what the transfer panel shows of one,
// and putting one in place of the store's game.
#pragma once

#include <string>

#include "platform/prefs.h"
#include "platform/transfer.h"

// What the player recognises a game by.
struct GameSummary {
  int levels = 0;         // the dogs discovered ("opened_cats")
  float coins = 0;        // "save_money"
  float diamonds = 0;     // "save_diamond"
  std::string last_date;  // "2027-01-03" by the wall time of its last save (UTC); empty when unknown
};

GameSummary summarize(const pf::StoredGame& game);

// "2027-01-03" for seconds since 1970, in UTC.
std::string date_of(double seconds_since_1970);

// Puts `game` in place of everything the store holds and writes it with the
// store's durable write, so a kill at any moment leaves the old game or the
// new one. Returns empty, or why the write failed (the file keeps the old game).
std::string replace_stored_game(pf::PrefStore& store, const pf::StoredGame& game);
