#include "backends/web/web_prefs.h"

#include <emscripten.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;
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

bool decode_value(const json& entry, pf::PrefValue& out) {
  if (!entry.is_object() || entry.size() != 1) return false;
  const std::string& type = entry.begin().key();
  const json& x = entry.begin().value();
  if (type == "int" && x.is_number_integer()) {
    const std::int64_t n = x.get<std::int64_t>();
    if (x.is_number_unsigned() && x.get<std::uint64_t>() > std::uint64_t{INT32_MAX}) return false;
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(n);
    return true;
  }
  if (type == "float" && x.is_number()) {
    const double d = x.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return false;
    out = static_cast<float>(d);
    return true;
  }
  if (type == "text" && x.is_string()) {
    out = x.get<std::string>();
    return true;
  }
  return false;
}

}  // namespace

std::string LocalStoragePrefStore::encode(const std::map<std::string, pf::PrefValue>& values) {
  json entries = json::object();
  for (const auto& [key, value] : values) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      entries[key] = json::object({{"int", *i}});
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON cannot spell NaN or infinity; writing one would lose the whole
      // store at the next start, so only that entry is left out.
      if (std::isfinite(*f)) entries[key] = json::object({{"float", static_cast<double>(*f)}});
    } else {
      entries[key] = json::object({{"text", std::get<std::string>(value)}});
    }
  }
  const json doc = json::object({{"version", kFormatVersion}, {"values", std::move(entries)}});
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool LocalStoragePrefStore::decode(const std::string& text, std::map<std::string, pf::PrefValue>& values,
                                   std::string& problem) {
  if (text.size() > kMaxBytes) {
    problem = "it is larger than " + std::to_string(kMaxBytes) + " bytes";
    return false;
  }
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    problem = "it is not a JSON object";
    return false;
  }
  const auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() ||
      version->get<std::int64_t>() != kFormatVersion) {
    problem = "\"version\" is missing or not " + std::to_string(kFormatVersion);
    return false;
  }
  const auto entries = doc.find("values");
  if (entries == doc.end() || !entries->is_object()) {
    problem = "\"values\" is missing or not an object";
    return false;
  }
  // One bad entry rejects the whole store, as for the store file: half a
  // store (coins but no upgrades) is worse for the player than a clean start.
  std::map<std::string, pf::PrefValue> loaded;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    pf::PrefValue v;
    if (!decode_value(it.value(), v)) {
      problem = "the value under a key of " + std::to_string(it.key().size()) + " bytes is not understood";
      return false;
    }
    loaded.emplace(it.key(), std::move(v));
  }
  values = std::move(loaded);
  return true;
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
