#include "platform/prefs_format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>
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

// Reads a damaged store one line at a time, as the writer lays it out: the
// framing on lines of its own and one entry a line. Each line is read alone,
// so whatever a damaged byte does to the framing (a brace, a bracket, the
// "values" line itself), it costs at most the entry on its line.
class LineReader {
 public:
  explicit LineReader(const std::string& text) : t_(text) {}

  struct Result {
    DecodedPrefs read;
    // Keys this reader settled: read from a whole line, or written twice
    // with no telling which copy is the original.
    std::set<std::string> settled;
  };

  Result read() {
    std::size_t number = 0;
    for (std::size_t at = 0; at <= t_.size();) {
      std::size_t end = t_.find('\n', at);
      if (end == std::string::npos) end = t_.size();
      ++number;
      const std::string_view raw = std::string_view(t_).substr(at, end - at);
      if (!line(number, raw)) {
        // A damaged line break joins an entry to the line before it: the
        // entry still starts at the writer's indentation.
        const std::size_t indent = raw.rfind("    \"");
        if (indent != std::string_view::npos && indent > 0) line(number, raw.substr(indent));
      }
      at = end + 1;
    }
    settle_twice_written();
    DecodedPrefs& out = result_.read;
    if (!seen_version_ && out.document) problem("it has no \"version\"");
    for (const Entry& e : entries_)
      if (e.whole && result_.settled.count(e.key) && kept_.count(&e)) out.values[e.key] = e.value;
    return std::move(result_);
  }

 private:
  struct Entry {
    std::size_t line;
    std::string key;
    bool whole = false;  // the line read as one entry
    PrefValue value;
  };

  static std::string_view trimmed(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
    return v;
  }

  // Past the closing quote of the string opening at v[0]; npos when it does not close.
  static std::size_t string_end(std::string_view v) {
    for (std::size_t i = 1; i < v.size(); ++i) {
      if (v[i] == '\\') {
        ++i;
      } else if (v[i] == '"') {
        return i + 1;
      }
    }
    return std::string_view::npos;
  }

  void problem(std::string text) {
    if (result_.read.problems.size() < 100)
      result_.read.problems.push_back(std::move(text));
    else
      ++more_;
  }

  void damaged(std::size_t number) {
    problem("damaged bytes on line " + std::to_string(number) + " skipped");
  }

  // False when the line is neither framing nor a whole entry.
  bool line(std::size_t number, std::string_view raw) {
    const std::string_view v = trimmed(raw);
    if (v.empty() || v == "{" || v == "}" || v == "}," || v == "}}") return true;
    if (v.front() != '"') return damaged(number), false;
    const std::size_t key_end = string_end(v);
    if (key_end == std::string_view::npos) return damaged(number), false;
    const json key = json::parse(v.substr(0, key_end), nullptr, false);
    if (!key.is_string()) return damaged(number), false;
    std::string_view rest = trimmed(v.substr(key_end));
    if (rest.empty() || rest.front() != ':') return damaged(number), false;
    rest = trimmed(rest.substr(1));
    const std::string& name = key.get_ref<const std::string&>();
    if (!rest.empty() && rest.back() == ',') rest = trimmed(rest.substr(0, rest.size() - 1));
    if (name == "values" && rest == "{") {
      result_.read.document = true;
      return true;
    }
    if (name == "version" && !rest.empty() && rest.front() != '{') return version(number, rest);
    result_.read.document = true;
    Entry e;
    e.line = number;
    e.key = name;
    // The value is a flat object: it ends at its first closing brace, and
    // nothing but the separator may follow.
    std::size_t close = std::string_view::npos;
    for (std::size_t i = 0; !rest.empty() && rest.front() == '{' && i < rest.size(); ++i) {
      if (rest[i] == '"') {
        const std::size_t end = string_end(rest.substr(i));
        if (end == std::string_view::npos) break;
        i += end - 1;
      } else if (rest[i] == '}') {
        close = i;
        break;
      }
    }
    std::string why;
    if (close == std::string_view::npos || close + 1 != rest.size()) {
      why = "value " + quoted_key_impl(name) + " is damaged, on line " + std::to_string(number);
    } else {
      const json value = json::parse(rest, nullptr, false);
      if (value.is_discarded())
        why = "value " + quoted_key_impl(name) + " is damaged, on line " + std::to_string(number);
      else
        e.whole = decode_value(name, value, e.value, why);
    }
    if (!e.whole) problem(std::move(why));
    const bool whole = e.whole;
    entries_.push_back(std::move(e));
    return whole;
  }

  bool version(std::size_t number, std::string_view rest) {
    result_.read.document = true;
    seen_version_ = true;
    const json value = json::parse(rest, nullptr, false);
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
        value.get<std::int64_t>() > std::numeric_limits<int>::max()) {
      problem("its \"version\" on line " + std::to_string(number) + " is not a version number");
      return false;
    }
    result_.read.version = static_cast<int>(value.get<std::int64_t>());
    if (result_.read.version > kPrefsFormatVersion)
      problem("it was written by a newer version of the game (store version " +
              std::to_string(result_.read.version) + ")");
    return true;
  }

  // The writer puts the keys in order, each once. A key met twice means a
  // damaged byte made one key into another: the copy out of order among its
  // neighbours is the damaged one. When both stand in order (neighbours in
  // the file), which is the original cannot be told, and both are left out.
  void settle_twice_written() {
    std::map<std::string, std::vector<std::size_t>> where;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].whole) where[entries_[i].key].push_back(i);
    auto in_order = [&](std::size_t i) {
      const std::string& k = entries_[i].key;
      return (i == 0 || entries_[i - 1].key < k) && (i + 1 == entries_.size() || k < entries_[i + 1].key);
    };
    for (const auto& [key, at] : where) {
      result_.settled.insert(key);
      if (at.size() == 1) {
        kept_.insert(&entries_[at[0]]);
        continue;
      }
      std::vector<std::size_t> ordered;
      for (std::size_t i : at)
        if (in_order(i)) ordered.push_back(i);
      std::string lines;
      for (std::size_t n = 0; n < at.size() && n < 3; ++n)
        lines += (n ? ", " : "") + std::to_string(entries_[at[n]].line);
      if (at.size() > 3) lines += ", ...";
      if (ordered.size() == 1) {
        kept_.insert(&entries_[ordered[0]]);
        problem("value " + quoted_key_impl(key) + " is written twice (lines " + lines +
                "); the one on line " + std::to_string(entries_[ordered[0]].line) + " is kept");
      } else {
        problem("value " + quoted_key_impl(key) + " is written twice (lines " + lines +
                "); neither can be trusted");
      }
    }
  }

  const std::string& t_;
  Result result_;
  std::vector<Entry> entries_;
  std::set<const Entry*> kept_;
  bool seen_version_ = false;
  std::size_t more_ = 0;
};

// A text that is no whole JSON store is read both ways: by its structure
// (which also reads other layouts, an entry over several lines) and line by
// line (which no damage to the framing can stop). What a whole line gave
// stands; the structure fills in the rest.
DecodedPrefs damaged_text(const std::string& text) {
  DecodedPrefs by_structure = StoreReader(text).read();
  LineReader::Result by_line = LineReader(text).read();
  DecodedPrefs out;
  out.document = by_structure.document || by_line.read.document;
  out.version = by_structure.version ? by_structure.version : by_line.read.version;
  out.values = by_line.read.values;
  for (auto& [key, value] : by_structure.values)
    if (!by_line.settled.count(key)) out.values.emplace(key, value);
  // The account of the reading that kept more.
  out.problems = by_line.read.values.size() > by_structure.values.size() ? std::move(by_line.read.problems)
                                                                         : std::move(by_structure.problems);
  if (out.problems.empty()) out.problems.push_back("its framing is damaged");
  return out;
}

std::string json_text(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

DecodedPrefs decode_prefs(const std::string& text) {
  // The DOM parser and the value's destructor both keep their own stacks
  // rather than recursing, so deep nesting within the size limit is safe.
  // An entry of "values" written twice is damage too (a byte that made one
  // key into another), which a JSON reader would settle by keeping the last.
  bool twice = false;
  std::string top_key;
  std::set<std::string> seen;
  const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key) {
      if (depth == 1) top_key = parsed.get<std::string>();
      if (depth == 2 && top_key == "values" && !seen.insert(parsed.get<std::string>()).second) twice = true;
    }
    return true;
  };
  const json doc = json::parse(text, watch, /*allow_exceptions=*/false);
  const bool whole_json = !doc.is_discarded() && doc.is_object();
  const auto values = whole_json ? doc.find("values") : doc.end();
  if (whole_json && values != doc.end() && values->is_object() && !twice) return from_json(doc);
  if (!doc.is_discarded() && !doc.is_object()) return from_json(doc);
  return damaged_text(text);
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
