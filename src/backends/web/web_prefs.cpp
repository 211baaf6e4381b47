#include "backends/web/web_prefs.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/prefs_format.h"

namespace {

// localStorage holds a few megabytes per site; a bigger value is not ours.
constexpr size_t kMaxBytes = size_t{1} << 20;

// clang-format off
// Returns a malloc'd copy of the stored text, or null when there is none or
// the browser forbids storage (a private window, cookies switched off).
EM_JS(char*, pfw_storage_get, (const char* key), {
  let v = null;
  try {
    v = window.localStorage.getItem(UTF8ToString(key));
  } catch (e) {
    return 0;
  }
  if (v === null) return 0;
  const n = lengthBytesUTF8(v) + 1;
  const p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});

// 1 when stored; 0 when the browser refused.
EM_JS(int, pfw_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

// clang-format on

}  // namespace

// The same document as the store file, so a store moves between the two as it is.
std::string LocalStoragePrefStore::encode(const std::map<std::string, pf::PrefValue>& values) {
  return pf::encode_prefs(values, nullptr);
}

bool LocalStoragePrefStore::decode(const std::string& text, std::map<std::string, pf::PrefValue>& values,
                                   std::string& problem) {
  if (text.size() > kMaxBytes) {
    problem = "it is larger than " + std::to_string(kMaxBytes) + " bytes";
    return false;
  }
  return pf::decode_prefs(text, values, problem);
}

LocalStoragePrefStore::LocalStoragePrefStore(std::string key, Log log)
    : key_(std::move(key)), log_(std::move(log)) {
  char* raw = pfw_storage_get(key_.c_str());
  if (!raw) {
    dirty_ = true;  // first run: the first flush writes the store
    return;
  }
  std::string text(raw);
  std::free(raw);
  std::string problem;
  if (decode(text, values_, problem)) return;
  values_.clear();
  dirty_ = true;
  const std::string aside = key_ + ".broken";
  if (pfw_storage_set(aside.c_str(), text.c_str()))
    log_("prefs: the stored game is broken (" + problem + "); kept aside as " + aside +
         ", starting as on a first run");
  else
    log_("prefs: the stored game is broken (" + problem +
         ") and could not be kept aside; starting as on a first run");
}

void LocalStoragePrefStore::flush() {
  if (!dirty_) return;
  const std::string doc = encode(values_);
  if (pfw_storage_set(key_.c_str(), doc.c_str())) {
    dirty_ = false;
    if (failing_) log_("prefs: saved again");
    failing_ = false;
    return;
  }
  if (!failing_)
    log_("prefs: the browser refused to store the game; the values stay in memory and saving is retried");
  failing_ = true;
}
