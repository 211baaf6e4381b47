// The store's text form, shared by the store file and the browser's
// localStorage, one entry a line:
//   {
//     "version": 1,
//     "values": {
//       "Era": {"int": 1},
//       "Language": {"text": "ENGLISH"},
//       "save_money": {"float": 864.00006}
//     }
//   }
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs.h"

namespace pf {

// The version this build writes; a store of a higher one comes from a newer build.
constexpr int kPrefsFormatVersion = 1;

// Anything bigger is not a store this game wrote. The reader refuses it
// unread (a hostile or runaway file must not cost memory or time at start),
// so the writer never writes more.
constexpr std::size_t kMaxStoreBytes = std::size_t{1} << 20;

// What the player is told when the stored game could not be read, in the
// window and in the page alike.
constexpr const char* kUnreadableStoreNotice =
    "Your saved game could not be read. It is left as it was, and this game will not be saved.";

// What a stored text holds, entry by entry. One entry that does not decode
// (a damaged byte, a value this build cannot hold, a type from a newer
// build) costs that entry alone.
struct DecodedPrefs {
  std::map<std::string, PrefValue> values;  // every entry that decoded
  // One line for each part left out: an entry (naming its key), damaged
  // bytes skipped, a missing or newer version, bytes after the end.
  std::vector<std::string> problems;
  bool document = false;  // the text has the store's shape, perhaps damaged
  int version = 0;        // as written; 0 when missing or unreadable

  // Read exactly as this build would have written it.
  bool whole() const { return document && problems.empty(); }
  // Nothing usable: not a store at all, or a store whose every entry is lost.
  bool useless() const { return !document || (values.empty() && !problems.empty()); }
};

// Reads a whole store as far as it goes. Never throws.
DecodedPrefs decode_prefs(const std::string& text);

// Writes a whole store. A float that JSON cannot spell (NaN, infinity) is
// left out and named to `skipped`; text that is not UTF-8 is written with the
// bad bytes replaced.
std::string encode_prefs(const std::map<std::string, PrefValue>& values,
                         const std::function<void(const std::string& key)>& skipped);

// A key as a log line may show it: quoted, cut short, no control characters.
std::string quoted_pref_key(const std::string& key);

}  // namespace pf
