#include "platform/prefs_format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/visible_text.h"

namespace pf {

using nlohmann::json;

namespace {

// Keys end up in log lines; a long one must not flood the log, and a
// control byte or escape sequence must neither break the line nor reach a
// terminal as it is.
std::string quoted_key_impl(const std::string& key) {
  constexpr std::size_t kMax = 40;
  return "\"" + visible_text(key, kMax) + "\"";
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

// Reads the store's shape by hand rather than as one JSON text, so that a
// damaged byte costs the entry it sits in and no more. Each piece (a key, a
// value) is cut out by its brackets and quotes, then read by the JSON parser
// on its own. After damage that hides where an entry ends, reading goes on at
// the next line that starts an entry: the writer puts one entry on a line,
// and a string never holds a raw line break.
class StoreReader {
 public:
  explicit StoreReader(const std::string& text) : t_(text) {}

  DecodedPrefs read() {
    skip_blanks();
    if (p_ >= t_.size() || t_[p_] != '{') {
      out_.problems.push_back("it is not a store (no JSON object)");
      return std::move(out_);
    }
    out_.document = true;
    ++p_;
    bool ended = members(Level::Top);
    if (!seen_version_) problem("it has no \"version\"");
    if (!seen_values_) problem("it has no \"values\"");
    if (ended) {
      skip_blanks();
      if (p_ < t_.size()) problem("bytes follow the end of the store, from line " + line_at(p_));
    } else {
      problem("it ends early, in the middle of the store");
    }
    if (more_ > 0) out_.problems.push_back("and " + std::to_string(more_) + " more problems");
    return std::move(out_);
  }

 private:
  enum class Level { Top, Values };
  static constexpr std::size_t kNpos = std::string::npos;
  static constexpr std::size_t kMaxProblems = 100;

  void problem(std::string line) {
    if (out_.problems.size() < kMaxProblems)
      out_.problems.push_back(std::move(line));
    else
      ++more_;
  }

  // Positions asked for only grow, so the count goes on from the last one.
  std::string line_at(std::size_t pos) {
    if (pos < counted_to_) counted_to_ = 0, lines_ = 1;
    for (; counted_to_ < pos && counted_to_ < t_.size(); ++counted_to_) lines_ += t_[counted_to_] == '\n';
    return std::to_string(lines_);
  }

  void skip_blanks() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r')) ++p_;
  }

  // Past the closing quote of the string opening at `from`; npos when it does
  // not close on its line.
  std::size_t string_end(std::size_t from) const {
    for (std::size_t i = from + 1; i < t_.size(); ++i) {
      if (t_[i] == '\n') return kNpos;
      if (t_[i] == '\\') {
        ++i;
        continue;
      }
      if (t_[i] == '"') return i + 1;
    }
    return kNpos;
  }

  // Past the value opening at `from`. An entry's value is a flat object, so
  // the first closing brace ends it; nesting there is damage. Other values
  // (the version, an untyped entry) end at the next separator, or, when they
  // are objects or arrays, where their brackets close.
  std::size_t value_end(std::size_t from, bool flat_object) const {
    if (from >= t_.size()) return kNpos;
    const char first = t_[from];
    if (first == '"') return string_end(from);
    if (first != '{' && first != '[') {
      std::size_t i = from;
      while (i < t_.size() && std::string_view(",}] \t\r\n").find(t_[i]) == std::string_view::npos) ++i;
      return i == from ? kNpos : i;
    }
    std::size_t depth = 0;
    for (std::size_t i = from; i < t_.size(); ++i) {
      const char c = t_[i];
      if (c == '"') {
        const std::size_t end = string_end(i);
        if (end == kNpos) return kNpos;
        i = end - 1;
      } else if (c == '{' || c == '[') {
        if (flat_object && depth > 0) return kNpos;
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return i + 1;
      }
    }
    return kNpos;
  }

  // To the next line that can start a member of this level; false at the end.
  bool resync(Level level) {
    for (;;) {
      const std::size_t nl = t_.find('\n', p_);
      if (nl == kNpos) {
        p_ = t_.size();
        return false;
      }
      p_ = nl + 1;
      std::size_t b = p_;
      while (b < t_.size() && (t_[b] == ' ' || t_[b] == '\t')) ++b;
      const std::size_t eol = std::min(t_.find('\n', b), t_.size());
      const std::string_view line(t_.data() + b, eol - b);
      const bool starts =
          level == Level::Values
              ? !line.empty() && line[0] == '"' && line.find("\": {") != std::string_view::npos
              : line.rfind("\"version\"", 0) == 0 || line.rfind("\"values\"", 0) == 0;
      if (starts) {
        p_ = b;
        return true;
      }
    }
  }

  // Reads members up to the closing brace; false when the text ends first.
  bool members(Level level) {
    for (;;) {
      skip_blanks();
      if (p_ >= t_.size()) return false;
      if (t_[p_] == '}') {
        ++p_;
        return true;
      }
      const std::size_t start = p_;
      damaged_key_.reset();
      if (!member(level)) {
        if (damaged_key_ && level == Level::Values)
          problem("value " + quoted_key_impl(*damaged_key_) + " is damaged, on line " + line_at(start));
        else
          problem(std::string(level == Level::Values ? "damaged bytes in the values" : "damaged bytes") +
                  " from line " + line_at(start) + " skipped");
        if (!resync(level)) return false;
        continue;
      }
      skip_blanks();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
      } else if (p_ < t_.size() && t_[p_] != '}') {
        problem("damaged bytes after line " + line_at(start) + " skipped");
        if (!resync(level)) return false;
      }
    }
  }

  // One "key": value; false on damage that hides where it ends.
  bool member(Level level) {
    if (t_[p_] != '"') return false;
    const std::size_t key_end = string_end(p_);
    if (key_end == kNpos) return false;
    const json key = json::parse(t_.begin() + static_cast<std::ptrdiff_t>(p_),
                                 t_.begin() + static_cast<std::ptrdiff_t>(key_end), nullptr, false);
    if (!key.is_string()) return false;
    p_ = key_end;
    skip_blanks();
    if (p_ >= t_.size() || t_[p_] != ':') return false;
    ++p_;
    skip_blanks();
    const std::string& name = key.get_ref<const std::string&>();
    damaged_key_ = name;
    const bool values = level == Level::Top && name == "values" && p_ < t_.size() && t_[p_] == '{';
    if (values) {
      seen_values_ = true;
      ++p_;
      // A values object cut short still gave what it had.
      if (!members(Level::Values)) p_ = t_.size();
      return true;
    }
    const std::size_t end = value_end(p_, level == Level::Values);
    if (end == kNpos) return false;
    const json value = json::parse(t_.begin() + static_cast<std::ptrdiff_t>(p_),
                                   t_.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    p_ = end;
    if (level == Level::Values) {
      entry(name, value);
    } else if (name == "version") {
      version(value);
    } else if (name == "values") {
      seen_values_ = true;
      problem("its \"values\" is not an object");
    } else {
      problem("the unknown part " + quoted_key_impl(name) + " is left out");
    }
    return true;
  }

  void entry(const std::string& key, const json& value) {
    // A key written twice keeps its last value, as a JSON reader would.
    if (out_.values.erase(key)) problem("value " + quoted_key_impl(key) + " is written twice");
    PrefValue v;
    std::string why;
    if (value.is_discarded()) {
      problem("value " + quoted_key_impl(key) + " is damaged");
    } else if (decode_value(key, value, v, why)) {
      out_.values.emplace(key, std::move(v));
    } else {
      problem(std::move(why));
    }
  }

  void version(const json& value) {
    seen_version_ = true;
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
        value.get<std::int64_t>() > std::numeric_limits<int>::max()) {
      problem("its \"version\" is not a version number");
      return;
    }
    out_.version = static_cast<int>(value.get<std::int64_t>());
    if (out_.version > kPrefsFormatVersion)
      problem("it was written by a newer version of the game (store version " + std::to_string(out_.version) +
              ")");
  }

  const std::string& t_;
  std::size_t p_ = 0;
  DecodedPrefs out_;
  bool seen_version_ = false, seen_values_ = false;
  std::optional<std::string> damaged_key_;  // the key of the member being read
  std::size_t more_ = 0;
  std::size_t counted_to_ = 0, lines_ = 1;
};

// A text that is whole JSON is read as JSON: each entry decoded on its own.
DecodedPrefs from_json(const json& doc) {
  DecodedPrefs out;
  if (!doc.is_object()) {
    out.problems.push_back("the top level is not a JSON object");
    return out;
  }
  out.document = true;
  const auto version = doc.find("version");
  if (version == doc.end()) {
    out.problems.push_back("it has no \"version\"");
  } else if (!version->is_number_integer() || version->get<std::int64_t>() < 1 ||
             version->get<std::int64_t>() > std::numeric_limits<int>::max()) {
    out.problems.push_back("its \"version\" is not a version number");
  } else {
    out.version = static_cast<int>(version->get<std::int64_t>());
    if (out.version > kPrefsFormatVersion)
      out.problems.push_back("it was written by a newer version of the game (store version " +
                             std::to_string(out.version) + ")");
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "version" && it.key() != "values")
      out.problems.push_back("the unknown part " + quoted_key_impl(it.key()) + " is left out");
  const auto entries = doc.find("values");
  if (entries == doc.end()) {
    out.problems.push_back("it has no \"values\"");
    return out;
  }
  if (!entries->is_object()) {
    out.problems.push_back("its \"values\" is not an object");
    return out;
  }
  std::size_t more = 0;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    PrefValue v;
    std::string why;
    if (decode_value(it.key(), it.value(), v, why))
      out.values.emplace(it.key(), std::move(v));
    else if (out.problems.size() < 100)
      out.problems.push_back(std::move(why));
    else
      ++more;
  }
  if (more > 0) out.problems.push_back("and " + std::to_string(more) + " more problems");
  return out;
}

std::string json_text(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

DecodedPrefs decode_prefs(const std::string& text) {
  // The DOM parser and the value's destructor both keep their own stacks
  // rather than recursing, so deep nesting within the size limit is safe.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_discarded()) return from_json(doc);
  return StoreReader(text).read();
}

std::string quoted_pref_key(const std::string& key) { return quoted_key_impl(key); }

std::string encode_prefs(const std::map<std::string, PrefValue>& values,
                         const std::function<void(const std::string& key)>& skipped) {
  std::string out = "{\n  \"version\": " + std::to_string(kPrefsFormatVersion) + ",\n  \"values\": {";
  bool first = true;
  for (const auto& [key, value] : values) {
    std::string entry;
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      entry = "{\"int\": " + std::to_string(*i) + "}";
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no spelling for NaN or infinity; writing one would make the
      // whole store unreadable next time, so only that entry is lost.
      if (!std::isfinite(*f)) {
        if (skipped) skipped(key);
        continue;
      }
      // A float widens to a double exactly, and the double is written in its
      // shortest form that reads back to the same bits.
      entry = "{\"float\": " + json(static_cast<double>(*f)).dump() + "}";
    } else {
      entry = "{\"text\": " + json_text(json(std::get<std::string>(value))) + "}";
    }
    out += first ? "\n    " : ",\n    ";
    out += json_text(json(key)) + ": " + entry;
    first = false;
  }
  out += first ? "}\n}\n" : "\n  }\n}\n";
  return out;
}

}  // namespace pf
