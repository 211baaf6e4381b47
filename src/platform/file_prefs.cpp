#include "platform/file_prefs.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pf {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;

// Keys end up in log lines; a long one must not flood the log, a control
// character must not break the line, and the cut must not split a UTF-8
// sequence (keys are valid UTF-8 once parsed).
std::string quoted_key(const std::string& key) {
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
    problem = "value " + quoted_key(key) + " is not one of {\"int\": ...}, {\"float\": ...}, {\"text\": ...}";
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
      problem = "int value " + quoted_key(key) + " is not a 32-bit integer";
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
      problem = "float value " + quoted_key(key) + " is not a finite 32-bit float";
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  if (type == "text") {
    if (!x.is_string()) {
      problem = "text value " + quoted_key(key) + " is not a string";
      return false;
    }
    out = x.get<std::string>();
    return true;
  }
  problem = "value " + quoted_key(key) + " has the unknown type " + quoted_key(type);
  return false;
}

// A single malformed entry rejects the whole file: once one part of the file
// is wrong, nothing says the rest is what the game wrote, and a half-loaded
// store (coins but no upgrades, say) is worse for the player than a clean
// start with the old file kept aside for a look.
bool decode(const std::string& text, std::map<std::string, PrefValue>& values, std::string& problem) {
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

std::string errno_text(int err) { return std::strerror(err); }

// Makes the rename itself durable. Best effort: some file systems refuse to
// sync a directory, and the data is already safe in the renamed file.
void sync_directory(const fs::path& dir) {
#ifndef _WIN32
  const std::string name = dir.empty() ? std::string(".") : dir.string();
  const int fd = ::open(name.c_str(), O_RDONLY);
  if (fd < 0) return;
  (void)::fsync(fd);
  (void)::close(fd);
#else
  (void)dir;
#endif
}

}  // namespace

FilePrefStore::FilePrefStore(fs::path path, Log log) : path_(std::move(path)), log_(std::move(log)) {
  if (!log_) log_ = [](const std::string&) {};
  load();
}

fs::path FilePrefStore::temp_path() const {
  fs::path tmp = path_;
  tmp += ".tmp";
  return tmp;
}

void FilePrefStore::load() {
  values_.clear();
  // A temporary file left by a crash is either partial or a finished write
  // whose rename never happened; either way the main file is the last
  // complete store, so the leftover goes.
  std::error_code ec;
  fs::remove(temp_path(), ec);

  std::FILE* f = std::fopen(path_.string().c_str(), "rb");
  if (!f) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      // First run: the first flush creates the file.
      dirty_ = true;
      return;
    }
    keep_aside("it cannot be opened: " + errno_text(err));
    return;
  }
  std::string text;
  char chunk[16384];
  bool too_big = false;
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
    text.append(chunk, n);
    if (text.size() > kMaxFileBytes) {
      too_big = true;
      break;
    }
    if (n < sizeof chunk) break;
  }
  const bool read_failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);

  std::string problem;
  if (too_big) {
    problem = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else if (read_failed) {
    problem = "it cannot be read: " + errno_text(err);
  } else if (decode(text, values_, problem)) {
    dirty_ = false;
    return;
  }
  keep_aside(problem);
}

void FilePrefStore::keep_aside(const std::string& problem) {
  values_.clear();
  // The fresh store is written on the first flush, so the game does not meet
  // the same broken file again after the next crash.
  dirty_ = true;
  const std::string name = path_.string();
  for (int n = 1; n < 10000; ++n) {
    fs::path aside = path_;
    aside += ".broken-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(path_, aside, ec);
    if (ec) {
      log_("prefs: " + name + " is broken (" + problem + ") and could not be kept aside as " +
           aside.string() + " (" + ec.message() + "); starting as on a first run");
    } else {
      log_("prefs: " + name + " is broken (" + problem + "); kept aside as " + aside.string() +
           ", starting as on a first run");
    }
    return;
  }
  log_("prefs: " + name + " is broken (" + problem +
       ") and every name to keep it aside is taken; starting as on a " + "first run");
}

std::string FilePrefStore::serialize() {
  json entries = json::object();
  for (const auto& [key, value] : values_) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      entries[key] = json::object({{"int", *i}});
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no spelling for NaN or infinity; writing one would make the
      // whole file unreadable next time, so only that entry is lost.
      if (!std::isfinite(*f)) {
        log_("prefs: not saving float value " + quoted_key(key) + ": it is not a finite number");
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
  // Text that is not UTF-8 would stop the writer; it is saved with the bad
  // bytes replaced rather than not at all.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool FilePrefStore::write_durably(const fs::path& tmp, const std::string& bytes, std::string& problem) {
  std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
  if (!f) {
    problem = "cannot create " + tmp.string() + ": " + errno_text(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = ok && std::fflush(f) == 0;
#ifdef _WIN32
  ok = ok && ::_commit(::_fileno(f)) == 0;
#else
  ok = ok && ::fsync(::fileno(f)) == 0;
#endif
  int err = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) problem = "cannot write " + tmp.string() + ": " + errno_text(err);
  return ok;
}

void FilePrefStore::flush() {
  if (!dirty_) return;
  const std::string bytes = serialize();
  const fs::path tmp = temp_path();
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);

  std::string problem;
  if (write_durably(tmp, bytes, problem)) {
    fs::rename(tmp, path_, ec);
    if (!ec) {
      sync_directory(path_.parent_path());
      dirty_ = false;
      if (failing_) log_("prefs: " + path_.string() + " saved again");
      failing_ = false;
      return;
    }
    problem = "cannot rename " + tmp.string() + " over it: " + ec.message();
  }
  fs::remove(tmp, ec);
  if (!failing_) {
    log_("prefs: could not save " + path_.string() + " (" + problem +
         "); the previous file is untouched, the values stay in memory and saving is retried");
  }
  failing_ = true;
}

}  // namespace pf
