// Whatever bytes a store file holds (a half-written disk block, a file edited
// by hand, another program's data under our name), opening it must neither
// crash nor lose the file: either every value reads back and survives a save,
// or the file is kept aside and the store starts empty.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

}  // namespace

void fuzz_prefs_file(const uint8_t* data, size_t size) {
  const fs::path path = folder() / "prefs.json";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder(), ec)) fs::remove(e.path(), ec);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  int log_lines = 0;
  pf::FilePrefStore store(path, [&](const std::string&) { ++log_lines; });
  const bool kept_aside = !fs::exists(path);
  if (kept_aside) {
    // Nothing of a broken file is half-loaded, and it is still there to look at.
    check(store.entries().empty(), "a broken file left values in the store");
    check(log_lines == 1, "a broken file was not reported exactly once");
    check(read_bytes(folder() / "prefs.json.broken-1") == bytes, "the broken file was not kept as it was");
  } else {
    check(log_lines == 0, "a readable file was reported as broken");
  }

  // Whatever was loaded survives a save and a fresh start unchanged.
  store.set_int("fuzz_marker", 1);
  store.flush();
  check(!store.dirty(), "the save failed");
  pf::FilePrefStore reopened(path,
                             [&](const std::string&) { check(false, "a file we wrote reads as broken"); });
  check(reopened.entries() == store.entries(), "a saved store reads back different");
}

#ifdef PAWFUSE_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_prefs_file(data, size);
  return 0;
}
#endif
