// The player's store in the browser's localStorage: the same JSON document as
// the store file on a phone or desktop, under one key. One tab at a time
// plays on it (the Web Locks API); a stored game that cannot be read is left
// alone, and one damaged entry costs that entry.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/prefs.h"
#include "platform/prefs_format.h"

class LocalStoragePrefStore : public pf::PrefStore {
 public:
  using Log = std::function<void(const std::string&)>;

  // The last this many damaged documents are kept, as "<key>.broken-<n>".
  static constexpr int kKeptCopies = 3;

  // Loads the document under `key`. A read the browser refuses is tried
  // again; if it keeps failing, the game plays from memory and never writes
  // (notice() says so). A damaged document is kept aside before it is first
  // written over, and every entry that decodes is played.
  LocalStoragePrefStore(std::string key, Log log);

  // Writes the whole document if anything changed. When the browser refuses
  // (storage full or switched off) the values stay in memory, the store stays
  // dirty so the next flush retries, and the log hears of it once.
  void flush() override;

  // Another tab plays on the stored game from now on: nothing more is written.
  void release() { released_ = true; }

  // What to tell the player when this page saves nothing; empty otherwise.
  const std::string& notice() const { return notice_; }

  // The document as stored, and its reading (public for tests of the format).
  static std::string encode(const std::map<std::string, pf::PrefValue>& values);
  static pf::DecodedPrefs decode(const std::string& text);

 private:
  bool keep_copy(const std::string& text, std::string& name);

  std::string key_;
  Log log_;
  std::optional<std::string> keep_first_;  // a damaged document to keep before the first write
  std::string notice_;
  bool released_ = false;
  bool failing_ = false;
};

// One tab plays, the others wait: `granted` runs once this tab holds the
// store's lock (at once where the browser has no locks), again after the
// player pressed "Play here" and the lock came back. `lost` runs when the lock
// goes to another tab; `asked` tells whether the other tab asked first (this
// one may still save) or took it (this one must not write again). While a
// tab waits it shows "Pawfuse is open in another tab" with a "Play here"
// button.
void hold_store_lock(std::function<void()> granted, std::function<void(bool asked)> lost);

// A band at the top of the page with `text` and a button that closes it.
void show_store_notice(const std::string& text);
