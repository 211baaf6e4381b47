// The store's text form, shared by the store file and the browser's
// localStorage: {"version": 1, "values": {"Era": {"int": 1},
// "save_money": {"float": 864.00006}, "Language": {"text": "ENGLISH"}}}.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/prefs.h"

namespace pf {

// Reads a whole store, or explains in `problem` why not. A single malformed
// entry rejects the whole text. Never throws.
bool decode_prefs(const std::string& text, std::map<std::string, PrefValue>& values, std::string& problem);

// Writes a whole store. A float that JSON cannot spell (NaN, infinity) is
// left out and named to `skipped`; text that is not UTF-8 is written with the
// bad bytes replaced.
std::string encode_prefs(const std::map<std::string, PrefValue>& values,
                         const std::function<void(const std::string& key)>& skipped);

// A key as a log line may show it: quoted, cut short, no control characters.
std::string quoted_pref_key(const std::string& key);

}  // namespace pf
