#include "platform/prefs_format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace pf {

using nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;

// Keys end up in log lines; a long one must not flood the log, a control
// character must not break the line, and the cut must not split a UTF-8
// sequence (keys are valid UTF-8 once parsed).
std::string quoted_key_impl(const std::string& key) {
  constexpr std::size_t kMax = 40;
  std::size_t cut = key.size();
  if (cut > kMax) {
    cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string out = "\"";
  for (std::size_t i = 0; i < cut; ++i) out += static_cast<unsigned char>(key[i]) < 0x20 ? '?' : key[i];
  return out + (cut < key.size() ? "...\"" : "\"");
}

// The parser's own words on why a text is not JSON. Taken through the event
// interface so that no exception is needed (the web build may not catch them).
class ParseErrorCatcher : public nlohmann::json_sax<json> {
 public:
  std::string message = "not valid JSON";

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // The message quotes the bytes last read, which in a damaged file can be
    // anything; the log gets printable ASCII only.
    message = ex.what();
    for (char& c : message) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte > 0x7e) c = '?';
    }
    return false;
  }
};

std::string parse_error_of(const std::string& text) {
  ParseErrorCatcher catcher;
  json::sax_parse(text, &catcher);
  return catcher.message;
}

// One entry is {"int": n}, {"float": x} or {"text": "..."}.
bool decode_value(const std::string& key, const json& entry, PrefValue& out, std::string& problem) {
  if (!entry.is_object() || entry.size() != 1) {
    problem =
        "value " + quoted_key_impl(key) + " is not one of {\"int\": ...}, {\"float\": ...}, {\"text\": ...}";
    return false;
  }
  const std::string& type = entry.begin().key();
  const json& x = entry.begin().value();
  if (type == "int") {
    bool fits = false;
    if (x.is_number_unsigned()) {
      fits = x.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int32_t>::max());
    } else if (x.is_number_integer()) {
      const std::int64_t n = x.get<std::int64_t>();
      fits = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
    }
    if (!fits) {
      problem = "int value " + quoted_key_impl(key) + " is not a 32-bit integer";
      return false;
    }
    out = static_cast<int32_t>(x.get<std::int64_t>());
    return true;
  }
  if (type == "float") {
    // The range test comes before the narrowing cast, which would be undefined
    // beyond FLT_MAX; it also turns away NaN.
    const double d = x.is_number() ? x.get<double>() : std::numeric_limits<double>::quiet_NaN();
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) {
      problem = "float value " + quoted_key_impl(key) + " is not a finite 32-bit float";
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  if (type == "text") {
    if (!x.is_string()) {
      problem = "text value " + quoted_key_impl(key) + " is not a string";
      return false;
    }
    out = x.get<std::string>();
    return true;
  }
  problem = "value " + quoted_key_impl(key) + " has the unknown type " + quoted_key_impl(type);
  return false;
}

// A single malformed entry rejects the whole file: once one part of the file
// is wrong, nothing says the rest is what the game wrote, and a half-loaded
// store (coins but no upgrades, say) is worse for the player than a clean
// start with the old file kept aside for a look.
bool decode_body(const std::string& text, std::map<std::string, PrefValue>& values, std::string& problem) {
  // The DOM parser and the value's destructor both keep their own stacks
  // rather than recursing, so deep nesting within the size limit is safe.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    problem = parse_error_of(text);
    return false;
  }
  if (!doc.is_object()) {
    problem = "the top level is not a JSON object";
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
  std::map<std::string, PrefValue> loaded;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    PrefValue v;
    if (!decode_value(it.key(), it.value(), v, problem)) return false;
    loaded.emplace(it.key(), std::move(v));
  }
  values = std::move(loaded);
  return true;
}

}  // namespace

bool decode_prefs(const std::string& text, std::map<std::string, PrefValue>& values, std::string& problem) {
  return decode_body(text, values, problem);
}

std::string quoted_pref_key(const std::string& key) { return quoted_key_impl(key); }

std::string encode_prefs(const std::map<std::string, PrefValue>& values,
                         const std::function<void(const std::string& key)>& skipped) {
  json entries = json::object();
  for (const auto& [key, value] : values) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      entries[key] = json::object({{"int", *i}});
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no spelling for NaN or infinity; writing one would make the
      // whole store unreadable next time, so only that entry is lost.
      if (!std::isfinite(*f)) {
        if (skipped) skipped(key);
        continue;
      }
      // A float widens to a double exactly, and the double is written in its
      // shortest form that reads back to the same bits.
      entries[key] = json::object({{"float", static_cast<double>(*f)}});
    } else {
      entries[key] = json::object({{"text", std::get<std::string>(value)}});
    }
  }
  const json doc = json::object({{"version", kFormatVersion}, {"values", std::move(entries)}});
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace pf
