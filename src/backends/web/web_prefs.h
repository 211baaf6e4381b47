// The player's store in the browser's localStorage: the same JSON document as
// the store file on a phone or desktop, under one key.
#pragma once

#include <functional>
#include <string>

#include "platform/prefs.h"

class LocalStoragePrefStore : public pf::PrefStore {
 public:
  using Log = std::function<void(const std::string&)>;

  // Loads the document under `key`. One that cannot be understood is kept
  // aside under "<key>.broken", reported to `log`, and the store starts empty
  // as on a first run.
  LocalStoragePrefStore(std::string key, Log log);

  // Writes the whole document if anything changed. When the browser refuses
  // (storage full or switched off) the values stay in memory, the store stays
  // dirty so the next flush retries, and the log hears of it once.
  void flush() override;

  // The document as stored, and its reading (public for tests of the format).
  static std::string encode(const std::map<std::string, pf::PrefValue>& values);
  static bool decode(const std::string& text, std::map<std::string, pf::PrefValue>& values,
                     std::string& problem);

 private:
  std::string key_;
  Log log_;
  bool failing_ = false;
};
