// Whatever bytes a store file holds (a half-written disk block, a file edited
// by hand, another program's data under our name), opening it must neither
// crash nor lose the file: every value that decodes is played and survives a
// save; a file with any problem is kept aside byte for byte before the first
// save, and one with nothing to play is moved aside and the store starts empty.
#include <stdlib.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "platform/file_prefs.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "prefs_file: %s\n", what);
  std::abort();
}

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One folder for the whole run; memory-backed when the system has one, since
// every save syncs the disk.
const fs::path& folder() {
  static const fs::path dir = [] {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "pawfuse_fuzz_prefs_XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    fs::path made = tmpl;
    std::atexit([] {
      std::error_code e;
      fs::remove_all(folder(), e);
    });
    return made;
  }();
  return dir;
}

// What a store reader must find in a text that is whole JSON, judged here
// on its own: each entry in "values" that is one typed value in range, and
// no other.
// An entry written twice is damage (a byte that made one key into another),
// which the reader settles by the keys' order; no JSON reader judges that.
bool expected_values(const std::string& bytes, std::map<std::string, pf::PrefValue>& out) {
  bool twice = false;
  std::string top;
  std::set<std::string> seen;
  const nlohmann::json doc = nlohmann::json::parse(
      bytes,
      [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key) {
          if (depth == 1) top = parsed.get<std::string>();
          if (depth == 2 && top == "values" && !seen.insert(parsed.get<std::string>()).second) twice = true;
        }
        return true;
      },
      false);
  if (twice || doc.is_discarded() || !doc.is_object() || !doc.contains("values") ||
      !doc["values"].is_object())
    return false;
  const nlohmann::json& values = doc["values"];
  for (auto it = values.begin(); it != values.end(); ++it) {
    const nlohmann::json& entry = it.value();
    if (!entry.is_object() || entry.size() != 1) continue;
    const std::string& key = it.key();
    const std::string& type = entry.begin().key();
    const nlohmann::json& x = entry.begin().value();
    if (type == "int" && x.is_number_integer() && !x.is_number_float()) {
      if (x.is_number_unsigned() ? x.get<uint64_t>() <= INT32_MAX
                                 : x.get<int64_t>() >= INT32_MIN && x.get<int64_t>() <= INT32_MAX)
        out[key] = static_cast<int32_t>(x.get<int64_t>());
    } else if (type == "float" && x.is_number() && std::fabs(x.get<double>()) <= FLT_MAX) {
      out[key] = static_cast<float>(x.get<double>());
    } else if (type == "text" && x.is_string()) {
      out[key] = x.get<std::string>();
    }
  }
  return true;
}

}  // namespace

void fuzz_prefs_file(const uint8_t* data, size_t size) {
  const fs::path path = folder() / "prefs.json";
  const fs::path copy = folder() / "prefs.json.broken-1";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder(), ec)) fs::remove(e.path(), ec);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::map<std::string, pf::PrefValue> loaded;
  {
    int log_lines = 0;
    pf::FilePrefStore store(path, [&](const std::string&) { ++log_lines; });
    check(store.refusal().empty() && store.notice().empty(), "a readable file was refused");
    if (log_lines == 0) {
      // Read whole: nothing kept aside, nothing touched.
      check(!fs::exists(copy), "a whole store was kept aside");
      check(read_bytes(path) == bytes, "a whole store was changed by opening it");
    } else if (!fs::exists(path)) {
      // Nothing of it could be played: moved aside whole, reported once.
      check(store.entries().empty(), "a store kept aside left values in the store");
      check(log_lines == 1, "a store kept aside was not reported exactly once");
      check(read_bytes(copy) == bytes, "the store kept aside is not the file as it was");
    } else {
      // Damaged: what decodes is played, the file as it was is kept before
      // the first save, and each problem is reported with a last word.
      check(!store.entries().empty(), "a damaged store with nothing to play was left in place");
      check(log_lines >= 2, "a damaged store was not reported");
      check(read_bytes(copy) == bytes, "the damaged store was not kept aside as it was");
      check(read_bytes(path) == bytes, "a damaged store was changed before the game saved");
    }
    std::map<std::string, pf::PrefValue> expected;
    if (expected_values(bytes, expected))
      check(store.entries() == expected, "a JSON store read other values");

    // Whatever was loaded survives a save and a fresh start unchanged.
    store.set_int("fuzz_marker", 1);
    store.flush();
    check(!store.dirty(), "the save failed");
    check(read_bytes(copy) == (log_lines == 0 ? std::string() : bytes), "the save touched the kept copy");
    loaded = store.entries();
  }
  pf::FilePrefStore reopened(path,
                             [&](const std::string&) { check(false, "a file we wrote reads as broken"); });
  check(reopened.entries() == loaded, "a saved store reads back different");
}
#ifdef PAWFUSE_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_prefs_file(data, size);
  return 0;
}
#endif
