/*
 * Loads the stored game from localStorage when the store is built, holds its values in memory and
 * writes the whole document back on flush(). The constructor sorts what it read into refused,
 * absent, whole or damaged, and the fields it sets on the way (`notice_`, `dirty_`, `keep_first_`)
 * decide what a later flush() may write. The tab lock passes through here as well:
 * hold_store_lock() stores two handlers, and the page's scripts run them through the exported
 * functions.
 */
#include "backends/web/web_prefs.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace {

// A read the browser refuses is tried this many times in all.
constexpr int kReadAttempts = 3;

// The page's side of these is JavaScript, in web/lib/web_prefs.js.
extern "C" char* pfw_storage_get(const char* key, int* status);

extern "C" int pfw_storage_set(const char* key, const char* value);

extern "C" char* pfw_keep_copy(const char* key, const char* text, int keep);

extern "C" void pfw_show_notice(const char* text);

extern "C" void pfw_lock_start();

std::function<void()>& granted_handler() {
  static std::function<void()> f;
  return f;
}
std::function<void(bool)>& lost_handler() {
  static std::function<void(bool)> f;
  return f;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pawfuse_store_lock_granted() {
  // Calling an empty std::function is an error, so a call from the page before hold_store_lock()
  // has stored a handler does nothing.
  if (granted_handler()) granted_handler()();
}

extern "C" EMSCRIPTEN_KEEPALIVE void pawfuse_store_lock_lost(int asked) {
  if (lost_handler()) lost_handler()(asked != 0);
}

void hold_store_lock(std::function<void()> granted, std::function<void(bool asked)> lost) {
  // Both handlers are in place before the lock is asked for, because the answer may come at once.
  granted_handler() = std::move(granted);
  lost_handler() = std::move(lost);
  pfw_lock_start();
}

void show_store_notice(const std::string& text) { pfw_show_notice(text.c_str()); }

// The same document as the store file, so a store moves between the two as it is.
std::string LocalStoragePrefStore::encode(const std::map<std::string, pf::PrefValue>& values) {
  return pf::encode_prefs(values, nullptr);
}

pf::DecodedPrefs LocalStoragePrefStore::decode(const std::string& text) {
  // Measured before parsing: an oversized text comes back with one problem and no values.
  if (text.size() > pf::kMaxStoreBytes) {
    pf::DecodedPrefs too_big;
    too_big.problems.push_back("it is larger than " + std::to_string(pf::kMaxStoreBytes) + " bytes");
    return too_big;
  }
  return pf::decode_prefs(text);
}

bool LocalStoragePrefStore::keep_copy(const std::string& text, std::string& name) {
  // The page hands over a heap string, freed here once `name` has its copy; null means nothing was
  // kept, and `name` stays as it was.
  char* kept = pfw_keep_copy(key_.c_str(), text.c_str(), kKeptCopies);
  if (!kept) return false;
  name = kept;
  std::free(kept);
  return true;
}

LocalStoragePrefStore::LocalStoragePrefStore(std::string key, Log log)
    : key_(std::move(key)), log_(std::move(log)) {
  if (!log_) log_ = [](const std::string&) {};
  int status = -1;
  char* raw = nullptr;
  // A status below zero is a refused read. Starting at -1 makes the first attempt run, and the
  // first answer of zero or more ends the loop.
  for (int attempt = 0; attempt < kReadAttempts && status < 0; ++attempt)
    raw = pfw_storage_get(key_.c_str(), &status);
  if (status < 0) {
    // Never a first run over a game that is there but could not be read.
    notice_ = pf::kUnreadableStoreNotice;
    log_(
        "prefs: the browser refused to read the stored game; playing from memory: nothing is saved, and "
        "the stored game is left as it is");
    return;
  }
  if (status == 0) {
    dirty_ = true;  // first run: the first flush writes the store
    return;
  }
  std::string text(raw);
  std::free(raw);
  pf::DecodedPrefs decoded = decode(text);
  if (decoded.whole()) {
    values_ = std::move(decoded.values);
    return;
  }
  // Dirty though no value has changed yet, so the next flush replaces the damaged document.
  dirty_ = true;
  std::string aside;
  const bool kept = keep_copy(text, aside);
  // The damaged text waits in memory, and flush() writes nothing over the stored one until a copy
  // succeeds.
  if (!kept) keep_first_ = text;
  const std::string where = kept ? "kept aside as " + aside : "not saved until it can be kept aside";
  if (decoded.useless()) {
    std::string why;
    for (size_t i = 0; i < decoded.problems.size() && i < 3; ++i)
      why += (i ? "; " : "") + decoded.problems[i];
    log_("prefs: the stored game is broken (" + why + "); " + where + ", starting as on a first run");
    return;
  }
  values_ = std::move(decoded.values);
  for (const std::string& p : decoded.problems) log_("prefs: the stored game: " + p);
  log_("prefs: the stored game is damaged; " + std::to_string(values_.size()) +
       " values are played, the others count as absent; " + where);
}

void LocalStoragePrefStore::flush() {
  if (released_ || !notice_.empty() || !dirty_) return;
  const std::string doc = encode(values_);
  std::string problem;
  if (doc.size() > pf::kMaxStoreBytes) {
    problem = "the store would be " + std::to_string(doc.size()) + " bytes, more than a store may hold";
  } else if (keep_first_) {
    std::string aside;
    if (keep_copy(*keep_first_, aside)) {
      log_("prefs: the damaged stored game is now kept aside as " + aside);
      // Forgotten as soon as it is kept: if the write below fails, the next flush does not keep a
      // second copy.
      keep_first_.reset();
    } else {
      problem = "the damaged stored game cannot be kept aside first";
    }
  }
  if (problem.empty() && !pfw_storage_set(key_.c_str(), doc.c_str()))
    problem = "the browser refused to store the game";
  if (problem.empty()) {
    dirty_ = false;
    if (failing_) log_("prefs: saved again");
    failing_ = false;
    return;
  }
  // Logged on the first failure of a row only: three refused flushes and then a good one give one
  // line here and one "saved again".
  if (!failing_) log_("prefs: " + problem + "; the values stay in memory and saving is retried");
  failing_ = true;
}
