#include "platform/file_prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#ifndef PAWFUSE_TEST_DATA_DIR
#define PAWFUSE_TEST_DATA_DIR "tests/data"
#endif

namespace pf {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint32_t bits_of(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Each test plays in a directory of its own, as a player's pref folder would be.
class FilePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "pawfuse_prefs_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = dir_ / "prefs.json";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  FilePrefStore::Log logger() {
    return [this](const std::string& line) { log_.push_back(line); };
  }
  // What is in the folder besides the store and its lock (leftovers,
  // kept-aside files).
  std::vector<std::string> others() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path() != path_ && e.path() != path_.string() + ".lock")
        names.push_back(e.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
  fs::path path_;
  std::vector<std::string> log_;
};

struct ValueCase {
  std::string key;
  PrefValue value;
};

const std::vector<ValueCase>& value_cases() {
  static const std::vector<ValueCase> cases = {
      {"Era", int32_t{1}},
      {"int_zero", int32_t{0}},
      {"int_min", std::numeric_limits<int32_t>::min()},
      {"int_max", std::numeric_limits<int32_t>::max()},
      {"save_money", 864.00006f},
      {"upgrade_price", 1036.8002f},
      {"negative_zero", -0.0f},
      {"one_as_float", 1.0f},
      {"tenth", 0.1f},
      {"huge", 1e30f},
      {"float_max", std::numeric_limits<float>::max()},
      {"float_lowest", std::numeric_limits<float>::lowest()},
      {"smallest_denormal", std::numeric_limits<float>::denorm_min()},
      {"Language", std::string("ENGLISH")},
      {"russian_name", std::string("Пушистый щенок")},
      {"empty_text", std::string()},
      {"awkward_text", std::string("quote\" backslash\\ newline\n tab\t bell\x07 end")},
      {"Язык", std::string("РУССКИЙ")},
      {"", int32_t{7}},
  };
  return cases;
}

void expect_same(const PrefStore& store, const ValueCase& c) {
  SCOPED_TRACE("key " + c.key);
  if (const int32_t* i = std::get_if<int32_t>(&c.value)) {
    ASSERT_EQ(store.get_int(c.key), *i);
    EXPECT_FALSE(store.get_float(c.key).has_value());
  } else if (const float* f = std::get_if<float>(&c.value)) {
    const auto got = store.get_float(c.key);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(bits_of(*got), bits_of(*f)) << *got << " vs " << *f;
    EXPECT_FALSE(store.get_int(c.key).has_value());
  } else {
    EXPECT_EQ(store.get_string(c.key), std::get<std::string>(c.value));
  }
}

TEST_F(FilePrefsTest, EveryValueReadsBackExactlyAfterReopening) {
  {
    FilePrefStore store(path_, logger());
    for (const auto& c : value_cases()) store.set(c.key, c.value);
    store.flush();
    EXPECT_FALSE(store.dirty());
  }
  FilePrefStore reopened(path_, logger());
  EXPECT_EQ(reopened.entries().size(), value_cases().size());
  for (const auto& c : value_cases()) expect_same(reopened, c);
  EXPECT_FALSE(reopened.dirty());
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(others().empty());

  // The file stays readable by a person looking into a player's report.
  const std::string text = read_bytes(path_);
  EXPECT_NE(text.find("\"version\": 1"), std::string::npos) << text;
  EXPECT_NE(text.find("\"float\": 864.000061035156"), std::string::npos) << text;
  EXPECT_NE(text.find("Пушистый щенок"), std::string::npos) << text;
}

TEST_F(FilePrefsTest, ReadsTheFileFormatAsWrittenByHand) {
  write_bytes(path_, R"({"version":1,"values":{"Era":{"int":1},"save_money":{"float":864.0000610351562},)"
                     R"("Language":{"text":"ENGLISH"},"rounded":{"float":5}}})");
  FilePrefStore store(path_, logger());
  EXPECT_EQ(store.get_int("Era"), 1);
  EXPECT_EQ(store.get_float("save_money"), 864.00006f);
  EXPECT_EQ(store.get_string("Language"), "ENGLISH");
  EXPECT_EQ(store.get_float("rounded"), 5.0f);
  EXPECT_TRUE(log_.empty());
}

TEST_F(FilePrefsTest, ChangesAndRemovalsOverwriteTheOldFile) {
  {
    FilePrefStore store(path_, logger());
    store.set_int("Era", 1);
    store.set_int("coins", 10);
    store.flush();
    store.set_int("Era", 2);
    store.remove("coins");
    store.flush();
  }
  FilePrefStore reopened(path_, logger());
  EXPECT_EQ(reopened.get_int("Era"), 2);
  EXPECT_FALSE(reopened.has("coins"));
}

// Values JSON cannot carry must not make the next start see a broken file.
TEST_F(FilePrefsTest, UnsavableValuesDoNotSpoilTheRestOfTheFile) {
  {
    FilePrefStore store(path_, logger());
    store.set_float("broken_timer", std::numeric_limits<float>::quiet_NaN());
    store.set_float("endless", std::numeric_limits<float>::infinity());
    store.set_string("name", "Rex\xff\xfe");
    store.set_int("Era", 3);
    store.flush();
  }
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_NE(log_[0].find("broken_timer"), std::string::npos) << log_[0];
  log_.clear();
  FilePrefStore reopened(path_, logger());
  EXPECT_EQ(reopened.get_int("Era"), 3);
  EXPECT_FALSE(reopened.has("broken_timer"));
  EXPECT_FALSE(reopened.has("endless"));
  EXPECT_EQ(reopened.get_string("name"), "Rex\uFFFD\uFFFD");
  EXPECT_TRUE(log_.empty());
}

// A crash mid-flush leaves a temporary file behind ("<path>.tmp-<random>",
// or "<path>.tmp" from older builds), partly or fully written but never
// renamed; the store must come back with the last complete content.
TEST_F(FilePrefsTest, LeftoverTempFileFromACrashIsIgnored) {
  const std::vector<std::string> leftovers = {
      "",
      R"({"version":1,"values":{"Era":{"int":)",
      "{\"version\":1,\"values\":{\"Era\":{\"int\":9}}}\n",
  };
  for (const auto& leftover : leftovers)
    for (const char* name : {".tmp", ".tmp-k3j9x0a1b2c3"}) {
      SCOPED_TRACE("leftover " + std::string(name) + ": " + leftover);
      {
        FilePrefStore store(path_, logger());
        store.set_int("Era", 2);
        store.set_string("Language", "RUSSIAN");
        store.flush();
      }
      const std::string before = read_bytes(path_);
      write_bytes(path_.string() + name, leftover);

      FilePrefStore reopened(path_, logger());
      EXPECT_EQ(reopened.get_int("Era"), 2);
      EXPECT_EQ(reopened.get_string("Language"), "RUSSIAN");
      EXPECT_FALSE(reopened.dirty());
      EXPECT_EQ(read_bytes(path_), before);
      EXPECT_TRUE(others().empty());
      EXPECT_TRUE(log_.empty());
    }
}

// Plays a disk that fills up: the temporary file gets half the bytes.
class FullDiskStore : public FilePrefStore {
 public:
  using FilePrefStore::FilePrefStore;
  bool disk_full = true;

 protected:
  bool write_durably(const fs::path& tmp, const std::string& bytes, std::string& problem) override {
    if (!disk_full) return FilePrefStore::write_durably(tmp, bytes, problem);
    write_bytes(tmp, bytes.substr(0, bytes.size() / 2));
    problem = "No space left on device";
    return false;
  }
};

TEST_F(FilePrefsTest, FailedWriteKeepsTheOldFileAndRetriesLater) {
  {
    FilePrefStore store(path_, logger());
    store.set_int("Era", 1);
    store.set_float("save_money", 864.00006f);
    store.flush();
  }
  const std::string before = read_bytes(path_);

  FullDiskStore store(path_, logger());
  store.set_int("Era", 2);
  store.set_float("save_money", 1036.8002f);
  store.flush();
  store.flush();  // the next frame tries again

  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.get_int("Era"), 2);
  EXPECT_EQ(read_bytes(path_), before);
  EXPECT_TRUE(others().empty()) << "the half-written temporary file is cleaned up";
  ASSERT_EQ(log_.size(), 1u) << "a failing disk is reported once, not every frame";
  EXPECT_NE(log_[0].find(path_.string()), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("No space left on device"), std::string::npos) << log_[0];
  EXPECT_EQ(FilePrefStore::peek(path_).at("Era"), PrefValue(int32_t{1}));

  store.disk_full = false;
  store.flush();
  EXPECT_FALSE(store.dirty());
  // What the next start will read (the store still holds its lock).
  const auto reopened = FilePrefStore::peek(path_);
  EXPECT_EQ(reopened.at("Era"), PrefValue(int32_t{2}));
  EXPECT_EQ(reopened.at("save_money"), PrefValue(1036.8002f));
  EXPECT_TRUE(others().empty());
}

// A real failure rather than an injected one: the folder the store should
// live in cannot be created because a plain file sits at its name (this holds
// even when the tests run as root, unlike a read-only folder).
TEST_F(FilePrefsTest, UnwritableFolderIsReportedWithoutThrowing) {
  const fs::path blocker = dir_ / "profile";
  write_bytes(blocker, "not a folder");
  const fs::path path = blocker / "prefs.json";

  FilePrefStore store(path, logger());
  EXPECT_TRUE(store.entries().empty());
  store.set_int("Era", 4);
  EXPECT_NO_THROW(store.flush());
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.get_int("Era"), 4);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find(path.string()), std::string::npos) << log_[0];

  fs::remove(blocker);
  store.flush();
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(FilePrefStore::peek(path).at("Era"), PrefValue(int32_t{4}));
}

// Every file in the folder must load as a first run, be kept aside byte for
// byte for a later look, and be named in the log.
TEST_F(FilePrefsTest, BrokenFilesAreKeptAsideAndTheGameStartsFresh) {
  const fs::path folder = fs::path(PAWFUSE_TEST_DATA_DIR) / "broken_prefs";
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  ASSERT_FALSE(files.empty());

  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    const std::string original = read_bytes(file);
    fs::copy_file(file, path_);

    {
      FilePrefStore store(path_, logger());
      EXPECT_TRUE(store.entries().empty());
      const fs::path aside = path_.string() + ".broken-1";
      EXPECT_EQ(read_bytes(aside), original);
      EXPECT_FALSE(fs::exists(path_));
      ASSERT_EQ(log_.size(), 1u);
      EXPECT_NE(log_[0].find(path_.string()), std::string::npos) << log_[0];
      EXPECT_NE(log_[0].find(aside.string()), std::string::npos) << log_[0];
      // Whatever the file holds, the log gets one clean UTF-8 line.
      EXPECT_EQ(log_[0].find_first_of("\r\n"), std::string::npos) << log_[0];
      EXPECT_NO_THROW((void)nlohmann::json(log_[0]).dump()) << log_[0];

      // The next frame's flush replaces it with a good empty store.
      store.flush();
    }
    log_.clear();
    FilePrefStore reopened(path_, logger());
    EXPECT_TRUE(reopened.entries().empty());
    EXPECT_TRUE(log_.empty()) << log_.front();
  }
}

TEST_F(FilePrefsTest, OversizedAndDeepFilesAreRefusedWithoutCrashing) {
  const std::string deep = std::string(500000, '[') + std::string(500000, ']');
  const std::string oversized = "{\"version\":1,\"values\":{\"Language\":{\"text\":\"" +
                                std::string(FilePrefStore::kMaxFileBytes, 'a') + "\"}}}";
  for (const std::string* bytes : {&deep, &oversized}) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    write_bytes(path_, *bytes);
    FilePrefStore store(path_, logger());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(fs::file_size(path_.string() + ".broken-1"), bytes->size());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(path_.string()), std::string::npos) << log_[0];
  }
}

TEST_F(FilePrefsTest, KeptAsideFilesAreNeverOverwritten) {
  write_bytes(path_.string() + ".broken-1", "first");
  write_bytes(path_.string() + ".broken-2", "second");
  write_bytes(path_, "third");
  FilePrefStore store(path_, logger());
  EXPECT_EQ(read_bytes(path_.string() + ".broken-1"), "first");
  EXPECT_EQ(read_bytes(path_.string() + ".broken-2"), "second");
  EXPECT_EQ(read_bytes(path_.string() + ".broken-3"), "third");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find(".broken-3"), std::string::npos) << log_[0];
}

TEST_F(FilePrefsTest, DeleteAllLeavesAnEmptyStoreOnDisk) {
  {
    FilePrefStore store(path_, logger());
    for (const auto& c : value_cases()) store.set(c.key, c.value);
    store.flush();
    store.delete_all();
    store.flush();
  }
  FilePrefStore reopened(path_, logger());
  EXPECT_TRUE(reopened.entries().empty());
  EXPECT_TRUE(log_.empty());
}

TEST_F(FilePrefsTest, FirstRunCreatesTheFileAndItsFolders) {
  const fs::path path = dir_ / "Pawfuse" / "player" / "prefs.json";
  {
    FilePrefStore store(path, logger());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(fs::exists(path)) << "nothing is written before the first flush";
    store.flush();
    EXPECT_TRUE(fs::exists(path));
  }
  FilePrefStore reopened(path, logger());
  EXPECT_TRUE(reopened.entries().empty());
  EXPECT_FALSE(reopened.dirty());
  EXPECT_TRUE(log_.empty());
}

// The values every file in damaged_prefs/ holds besides its one bad entry "bad".
const std::map<std::string, PrefValue>& good_values() {
  static const std::map<std::string, PrefValue> values = {{"Era", int32_t{2}},
                                                          {"Language", std::string("ENGLISH")},
                                                          {"save_count_cats03", int32_t{2}},
                                                          {"save_money", 864.00006f}};
  return values;
}

// One damaged entry costs that entry: every other value is played, the bad
// one reads as absent and is named in the log, and the file as it was is kept
// aside before anything is written over it (a newer build's store too).
TEST_F(FilePrefsTest, ADamagedEntryCostsOnlyThatEntry) {
  const fs::path folder = fs::path(PAWFUSE_TEST_DATA_DIR) / "damaged_prefs";
  // Where the damage hides which entry it hit, the log names the line.
  const std::map<std::string, std::string> named = {{"trailing_data.json", "bytes follow the end"},
                                                    {"future_version.json", "newer version"}};
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  ASSERT_GE(files.size(), 10u);
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    const std::string original = read_bytes(file);
    fs::copy_file(file, path_);
    const fs::path copy = path_.string() + ".broken-1";
    {
      FilePrefStore store(path_, logger());
      EXPECT_EQ(store.entries(), good_values());
      EXPECT_TRUE(store.notice().empty());
      EXPECT_EQ(read_bytes(copy), original) << "kept aside at once";
      EXPECT_EQ(read_bytes(path_), original) << "nothing written before the game saves";
      const std::string words = named.count(name) ? named.at(name) : "\"bad\"";
      EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [&](auto& l) { return l.find(words) != l.npos; }))
          << ::testing::PrintToString(log_);
      EXPECT_NE(log_.back().find(copy.string()), std::string::npos) << log_.back();
      for (const std::string& line : log_) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
      store.set_int("Era", 3);
      store.flush();
    }
    log_.clear();
    FilePrefStore reopened(path_, logger());
    EXPECT_EQ(reopened.get_int("Era"), 3);
    EXPECT_EQ(reopened.get_float("save_money"), 864.00006f);
    EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
    EXPECT_EQ(read_bytes(copy), original);
    EXPECT_EQ(others(), std::vector<std::string>{copy.filename().string()});
  }
}

// The same damaged file met twice (the game ended before its first save) is
// kept once; later damaged files add copies, and the last three are kept.
TEST_F(FilePrefsTest, TheLastThreeBrokenCopiesAreKept) {
  const std::string damaged =
      read_bytes(fs::path(PAWFUSE_TEST_DATA_DIR) / "damaged_prefs" / "int_with_fraction.json");
  for (int run = 0; run < 2; ++run) {
    write_bytes(path_, damaged);
    FilePrefStore store(path_, logger());
  }
  EXPECT_EQ(others(), std::vector<std::string>{"prefs.json.broken-1"});
  for (const char* garbage : {"second", "third", "fourth", "fifth"}) {
    write_bytes(path_, garbage);
    FilePrefStore store(path_, logger());
    store.flush();
  }
  std::vector<std::string> kept = others();
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept,
            (std::vector<std::string>{"prefs.json.broken-3", "prefs.json.broken-4", "prefs.json.broken-5"}));
  EXPECT_EQ(read_bytes(path_.string() + ".broken-3"), "third");
  EXPECT_EQ(read_bytes(path_.string() + ".broken-5"), "fifth");
}

// Reads a file that fails the way a disk or a busy system can.
class FailingReadStore : public FilePrefStore {
 public:
  FailingReadStore(const fs::path& path, Log log, int failures, int err)
      : FilePrefStore(path, std::move(log), Deferred{}), failures_(failures), err_(err) {
    open();
  }
  int reads = 0;

 protected:
  int read_bytes(const fs::path& path, std::string& bytes) override {
    ++reads;
    if (failures_ < 0 || failures_-- > 0) return err_;
    return FilePrefStore::read_bytes(path, bytes);
  }

 private:
  int failures_, err_;
};

// A read that fails is tried again; one that keeps failing leaves the file
// exactly where and as it is, and the game plays from memory without ever
// writing, saying so once.
TEST_F(FilePrefsTest, AReadErrorIsNoBrokenFile) {
  struct Case {
    const char* name;
    int err, failures;  // failures < 0: every read fails
    bool read;
  } cases[] = {{"interrupted twice", EINTR, 2, true},    {"out of file handles once", EMFILE, 1, true},
               {"out of memory once", ENOMEM, 1, true},  {"input/output error", EIO, -1, false},
               {"permission denied", EACCES, -1, false}, {"out of memory", ENOMEM, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    {
      FilePrefStore first(path_, logger());
      first.set_int("Era", 2);
      first.set_float("save_diamond", 7);
      first.flush();
    }
    const std::string before = read_bytes(path_);
    {
      FailingReadStore store(path_, logger(), c.failures, c.err);
      if (c.read) {
        EXPECT_EQ(store.get_int("Era"), 2);
        EXPECT_EQ(store.reads, c.failures + 1);
        EXPECT_TRUE(store.notice().empty());
        EXPECT_TRUE(log_.empty()) << log_.front();
        continue;
      }
      EXPECT_GT(store.reads, 1) << "tried again";
      EXPECT_TRUE(store.entries().empty()) << "plays as a new game, in memory";
      EXPECT_NE(store.notice(), "");
      store.set_int("Era", 5);
      store.set_int("first_start", 1);
      store.flush();
      store.flush();
      ASSERT_EQ(log_.size(), 1u) << ::testing::PrintToString(log_);
      EXPECT_NE(log_[0].find(path_.string()), std::string::npos) << log_[0];
      EXPECT_NE(log_[0].find(std::strerror(c.err)), std::string::npos) << log_[0];
    }
    EXPECT_EQ(read_bytes(path_), before);
    EXPECT_TRUE(others().empty()) << "nothing kept aside, nothing left behind";
    FilePrefStore later(path_, logger());
    EXPECT_EQ(later.get_float("save_diamond"), 7.0f);
  }
}

// A path that is not a file is refused before anything is opened, made or
// moved: a folder keeps the player's files, a pipe cannot hold the game.
TEST_F(FilePrefsTest, AStorePathThatIsNoFileIsRefused) {
  const fs::path folder = dir_ / "folder", pipe = dir_ / "pipe", link = dir_ / "link";
  fs::create_directory(folder);
  write_bytes(folder / "notes.txt", "the player's own file");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory_symlink(folder, link);
  struct Case {
    fs::path path;
    const char* what;
  } cases[] = {{folder, "a folder"}, {link, "a folder"}, {pipe, "a named pipe"}, {"/dev/null", "a device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    log_.clear();
    FilePrefStore store(c.path, logger());
    EXPECT_NE(store.refusal().find(c.path.string()), std::string::npos) << store.refusal();
    EXPECT_NE(store.refusal().find(c.what), std::string::npos) << store.refusal();
    EXPECT_TRUE(store.entries().empty());
    store.set_int("Era", 1);
    store.flush();
    EXPECT_FALSE(fs::exists(c.path.string() + ".lock")) << "nothing made beside it";
  }
  EXPECT_EQ(read_bytes(folder / "notes.txt"), "the player's own file");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(log_.empty());
}

// One writer per store: a second store on the same file is refused while the
// first lives, and the first goes on saving; once it is gone the file opens.
TEST_F(FilePrefsTest, ASecondStoreOnTheSameFileIsRefused) {
  auto first = std::make_unique<FilePrefStore>(path_, logger());
  first->set_float("save_diamond", 3);
  first->flush();
  const std::string saved = read_bytes(path_);
  {
    FilePrefStore second(path_, logger());
    EXPECT_NE(second.refusal().find("Pawfuse is already running"), std::string::npos) << second.refusal();
    EXPECT_TRUE(second.entries().empty());
    second.set_float("save_diamond", 0);
    second.flush();
    second.reload();
    EXPECT_NE(second.refusal(), "");
  }
  EXPECT_EQ(read_bytes(path_), saved) << "the refused one wrote nothing";
  first->set_float("save_diamond", 4);
  first->flush();
  first->reload();
  EXPECT_EQ(first->get_float("save_diamond"), 4.0f) << "a reload keeps the lock";
  first.reset();
  FilePrefStore next(path_, logger());
  EXPECT_EQ(next.refusal(), "");
  EXPECT_EQ(next.get_float("save_diamond"), 4.0f);
  EXPECT_TRUE(log_.empty()) << log_.front();
}

// Something at the lock's name that cannot be opened or locked is no reason
// to play a whole session unsaved: the store is refused, naming the lock,
// and nothing is written, made or moved.
TEST_F(FilePrefsTest, ALockThatCannotBeUsedIsRefused) {
  const fs::path lock = path_.string() + ".lock";
  const fs::path elsewhere = dir_ / "elsewhere";
  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* words;
  };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directory(lock); }, "cannot be opened"},
      {"a link to a file", [&] { write_bytes(elsewhere, "x"), fs::create_symlink(elsewhere, lock); },
       "is a link"},
      {"a dangling link", [&] { fs::create_symlink(dir_ / "nowhere", lock); }, "is a link"},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, "is not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    write_bytes(path_, R"({"version": 1, "values": {"save_money": {"float": 500}}})");
    c.plant();
    const std::string before = read_bytes(path_);
    {
      FilePrefStore store(path_, logger());
      EXPECT_NE(store.refusal().find("cannot lock its saved game " + path_.string()), std::string::npos)
          << store.refusal();
      EXPECT_NE(store.refusal().find(lock.string() + " "), std::string::npos) << "names the lock";
      EXPECT_NE(store.refusal().find(c.words), std::string::npos) << store.refusal();
      EXPECT_TRUE(store.entries().empty());
      store.set_float("save_money", 0);
      store.flush();
    }
    EXPECT_EQ(read_bytes(path_), before);
    EXPECT_EQ(fs::exists(elsewhere) ? read_bytes(elsewhere) : "x", "x") << "nothing written through the link";
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(lock)) || fs::exists(lock)) << "the lock's name left alone";
  }
}

// A symbolic link and its target are one store: a second game by the other
// spelling is refused, and a save through the link writes the target and
// leaves the link a link.
TEST_F(FilePrefsTest, AStoreReachedThroughALinkIsOneStore) {
  fs::create_directory(dir_ / "real");
  const fs::path target = dir_ / "real" / "prefs.json";
  const fs::path link = dir_ / "link.json";
  write_bytes(target, R"({"version": 1, "values": {"save_money": {"float": 500}}})");
  fs::create_symlink(target, link);
  fs::create_directory_symlink(dir_ / "real", dir_ / "folder_link");
  {
    FilePrefStore first(link, logger());
    EXPECT_EQ(first.refusal(), "");
    EXPECT_EQ(first.get_float("save_money"), 500.0f);
    EXPECT_EQ(first.file(), target);
    for (const fs::path& other :
         {target, dir_ / "folder_link" / "prefs.json", dir_ / "real" / ".." / "link.json"}) {
      FilePrefStore second(other, logger());
      EXPECT_NE(second.refusal().find("already running"), std::string::npos)
          << other << ": " << second.refusal();
    }
    first.set_float("save_money", 700);
    first.flush();
    EXPECT_FALSE(first.dirty());
  }
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << "the link stays a link";
  EXPECT_EQ(FilePrefStore::peek(target).at("save_money"), PrefValue(700.0f));
  EXPECT_TRUE(fs::exists(target.string() + ".lock"));
  EXPECT_FALSE(fs::exists(link.string() + ".lock")) << "one lock, beside the real file";
  // A link to a store not made yet: the first save makes the target.
  fs::remove(target);
  FilePrefStore fresh(link, logger());
  fresh.set_int("Era", 1);
  fresh.flush();
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(FilePrefStore::peek(target).at("Era"), PrefValue(int32_t{1}));
}

// The lock file deleted under a running game (a temp cleaner, a player) or
// replaced: before its next save the game finds out. With no other game
// about it takes the lock again and saves on; when another game holds the
// new lock, or saved while the lock was gone, it stops saving and says so.
// Never two writers.
TEST_F(FilePrefsTest, ALockDeletedUnderAGameIsTakenAgainOrTheGameStops) {
  const fs::path lock = path_.string() + ".lock";
  auto first = std::make_unique<FilePrefStore>(path_, logger());
  first->set_float("save_diamond", 1);
  first->flush();

  // Nobody else: taken again.
  fs::remove(lock);
  first->set_float("save_diamond", 2);
  first->flush();
  EXPECT_TRUE(first->notice().empty());
  EXPECT_EQ(FilePrefStore::peek(path_).at("save_diamond"), PrefValue(2.0f));
  EXPECT_TRUE(fs::exists(lock));
  EXPECT_NE(FilePrefStore(path_, logger()).refusal(), "") << "the lock taken again keeps others out";

  // Replaced by another file: the same.
  write_bytes(dir_ / "other", "");
  fs::rename(dir_ / "other", lock);
  first->set_float("save_diamond", 3);
  first->flush();
  EXPECT_TRUE(first->notice().empty());
  EXPECT_EQ(FilePrefStore::peek(path_).at("save_diamond"), PrefValue(3.0f));

  // Deleted, and a second game starts and holds the new lock: the first stops.
  fs::remove(lock);
  auto second = std::make_unique<FilePrefStore>(path_, logger());
  EXPECT_EQ(second->refusal(), "");
  second->set_float("save_diamond", 10);
  second->flush();
  first->set_float("save_diamond", 4);
  first->flush();
  EXPECT_NE(first->notice(), "");
  EXPECT_EQ(FilePrefStore::peek(path_).at("save_diamond"), PrefValue(10.0f));
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(),
                          [](auto& l) { return l.find("this game no longer saves") != l.npos; }));
  second->set_float("save_diamond", 11);
  second->flush();
  first->set_float("save_diamond", 5);
  first->flush();
  EXPECT_EQ(FilePrefStore::peek(path_).at("save_diamond"), PrefValue(11.0f));
  first.reset();
  second.reset();

  // Deleted, and a second game came, saved and went before the first saves
  // again: the first stops rather than write its older game over it.
  first = std::make_unique<FilePrefStore>(path_, logger());
  fs::remove(lock);
  {
    FilePrefStore passing(path_, logger());
    EXPECT_EQ(passing.refusal(), "");
    passing.set_float("save_diamond", 20);
    passing.flush();
  }
  log_.clear();
  first->set_float("save_diamond", 6);
  first->flush();
  EXPECT_NE(first->notice(), "");
  EXPECT_EQ(FilePrefStore::peek(path_).at("save_diamond"), PrefValue(20.0f));
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [](auto& l) {
    return l.find("another game saved") != l.npos;
  })) << ::testing::PrintToString(log_);
  first.reset();
  FilePrefStore next(path_, logger());
  EXPECT_EQ(next.refusal(), "") << "the stopped game left the lock free";
}

// A store whose temporary names are chosen by the test.
class PlantedTempStore : public FilePrefStore {
 public:
  PlantedTempStore(const fs::path& path, Log log, std::vector<fs::path> names)
      : FilePrefStore(path, std::move(log), Deferred{}), names_(std::move(names)) {
    open();
  }
  using FilePrefStore::write_durably;

 protected:
  fs::path next_temp_path() override {
    if (names_.empty()) return FilePrefStore::next_temp_path();
    fs::path next = names_.front();
    names_.erase(names_.begin());
    return next;
  }

 private:
  std::vector<fs::path> names_;
};

// Nothing planted where the store writes its temporary file is written
// through or replaced: the name is unique, created exclusively, never
// followed as a link.
TEST_F(FilePrefsTest, TemporaryFilesNeverFollowALink) {
  const fs::path victim = dir_ / "victim.txt";
  write_bytes(victim, "not the game's");
  const fs::path old_name = path_.string() + ".tmp", planted = path_.string() + ".tmp-planted";
  fs::create_symlink(victim, old_name);
  fs::create_symlink(victim, planted);
  {
    PlantedTempStore store(path_, logger(), {planted});
    EXPECT_FALSE(fs::exists(fs::symlink_status(planted))) << "a leftover name is cleared by the lock holder";
    fs::create_symlink(victim, planted);
    std::string problem;
    EXPECT_FALSE(store.write_durably(planted, "{}", problem));
    EXPECT_NE(problem.find("File exists"), std::string::npos) << problem;
    store.set_int("Era", 2);
    store.flush();
    EXPECT_FALSE(store.dirty()) << "saved under another name";
  }
  EXPECT_EQ(read_bytes(victim), "not the game's");
  EXPECT_TRUE(fs::is_symlink(planted)) << "someone else's name is left alone";
  EXPECT_FALSE(fs::exists(fs::symlink_status(old_name)));
  EXPECT_FALSE(fs::is_symlink(path_));
  EXPECT_EQ(FilePrefStore::peek(path_).at("Era"), PrefValue(int32_t{2}));
  EXPECT_TRUE(log_.empty()) << log_.front();
}

// A store the reader would refuse is never written: the old file stays.
TEST_F(FilePrefsTest, TheWriterNeverWritesMoreThanTheReaderAccepts) {
  {
    FilePrefStore store(path_, logger());
    store.set_int("Era", 1);
    store.flush();
  }
  const std::string before = read_bytes(path_);
  FilePrefStore store(path_, logger());
  store.set_string("notes", std::string(FilePrefStore::kMaxFileBytes, 'a'));
  store.flush();
  store.flush();
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(read_bytes(path_), before);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("more than the 1048576"), std::string::npos) << log_[0];
  store.set_string("notes", std::string(1000, 'a'));
  store.flush();
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(FilePrefStore::peek(path_).at("notes"), PrefValue(std::string(1000, 'a')));
}

// A full store of a game well under way, as the game writes it: every key
// the game keeps, one entry a line.
std::map<std::string, PrefValue> full_store() {
  std::map<std::string, PrefValue> v = {{"Language", std::string("ENGLISH")},
                                        {"first_start", 1},
                                        {"look_intro", 1},
                                        {"Era", 2},
                                        {"opened_cats", 9},
                                        {"save_money", 135015.5f},
                                        {"save_diamond", 42.0f},
                                        {"guide_step", 4},
                                        {"Vibration", 1},
                                        {"save_wall_time", std::string("1798934400")},
                                        {"time_spawn_lvl", 3.0f},
                                        {"upgrade_new_cats_lvl", 2.0f},
                                        {"upgrade_money_lvl", 4.0f},
                                        {"upgrade_lucky_lvl", 1.0f}};
  for (int k = 1; k <= 15; ++k) {
    const std::string d = (k < 10 ? "0" : "") + std::to_string(k);
    v["save_count_cats" + d] = k <= 9 ? 10 - k : 0;
    v["save_count_eggs" + d] = k <= 3 ? k % 2 : 0;
  }
  const float prices[] = {864.00006f, 1700, 5000, 14000, 50000};
  for (int i = 1; i <= 5; ++i) {
    v["save_count_buy_cat_" + std::to_string(i)] = 6 - i;
    v["price_money_buy_cat_" + std::to_string(i)] = prices[i - 1];
  }
  return v;
}

// One damaged byte anywhere in the store, the framing included, costs at most
// the entry on its line: every byte position, each replaced by a digit, a
// closing brace, a closing bracket, a letter and a quote. The one case that
// may cost a second entry: the damage turned a key into its neighbour's
// (save_count_cats05 into ..04 on the line after it), and which line holds
// the original can no longer be told.
TEST(StoreDamageSweep, OneDamagedByteCostsAtMostTheEntryOnItsLine) {
  const std::map<std::string, PrefValue> full = full_store();
  ASSERT_EQ(full.size(), 54u);
  const std::string text = encode_prefs(full, nullptr);
  std::vector<std::size_t> line_of(text.size());
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    line_of[i] = lines.size() - 1;
    if (text[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += text[i];
  }
  std::map<std::string, std::size_t> key_line;
  for (std::size_t l = 0; l < lines.size(); ++l)
    for (const auto& [key, value] : full)
      if (lines[l].rfind("    \"" + key + "\": ", 0) == 0) key_line[key] = l;
  ASSERT_EQ(key_line.size(), full.size());

  int decoded = 0, lost_beside = 0, excused = 0;
  std::string first_failures;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    for (char damage : {'7', '}', ']', 'q', '"'}) {
      if (text[pos] == damage) continue;
      std::string damaged = text;
      damaged[pos] = damage;
      const DecodedPrefs got = decode_prefs(damaged);
      ++decoded;
      const std::size_t hit = line_of[pos];
      // The damaged line as it now reads.
      const std::size_t start =
          pos == 0 || text.rfind('\n', pos - 1) == std::string::npos ? 0 : text.rfind('\n', pos - 1) + 1;
      const std::string now = damaged.substr(start, damaged.find('\n', start) - start);
      for (const auto& [key, value] : full) {
        const std::size_t at = key_line.at(key);
        if (at == hit) continue;
        auto it = got.values.find(key);
        if (it != got.values.end() && it->second == value) continue;
        // The damaged line now names this neighbour's key.
        if ((at + 1 == hit || hit + 1 == at) && now.rfind("    \"" + key + "\": ", 0) == 0) {
          ++excused;
          continue;
        }
        if (++lost_beside <= 5)
          first_failures += "byte " + std::to_string(pos) + " -> '" + damage + "' (line " +
                            std::to_string(hit + 1) + ") lost " + key + " on line " + std::to_string(at + 1) +
                            "\n";
      }
      // Damage is never mistaken for a whole store.
      if (got.whole() && damaged != text) {
        const nlohmann::json j = nlohmann::json::parse(damaged, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "byte " << pos << " -> " << damage << " read as whole";
      }
    }
  }
  EXPECT_EQ(lost_beside, 0) << first_failures;
  RecordProperty("damaged_stores", decoded);
  RecordProperty("neighbours_lost_to_a_copied_key", excused);
  EXPECT_GT(decoded, 5 * 1500);
  EXPECT_LT(excused, decoded / 100) << "neighbours lost to a key made into theirs";
}

// The same damages in the framing, through the store file: what is played
// is every entry, and the damaged file is kept aside byte for byte.
TEST_F(FilePrefsTest, DamagedFramingCostsNoEntryAndIsKeptAsItWas) {
  const std::map<std::string, PrefValue> full = full_store();
  const std::string text = encode_prefs(full, nullptr);
  const std::size_t values_end = text.find("\n", text.find("\"values\"")) + 1;
  const std::size_t closing = text.rfind("\n  }") + 1;
  std::vector<std::size_t> framing;
  for (std::size_t i = 0; i < values_end; ++i) framing.push_back(i);
  for (std::size_t i = closing; i < text.size(); ++i) framing.push_back(i);
  int damaged_files = 0;
  for (std::size_t pos : framing) {
    for (char damage : {'7', '}', ']', 'q'}) {
      if (text[pos] == damage) continue;
      std::string damaged = text;
      damaged[pos] = damage;
      if (!nlohmann::json::parse(damaged, nullptr, false).is_discarded()) continue;
      SCOPED_TRACE("byte " + std::to_string(pos) + " -> " + damage);
      fs::remove_all(dir_);
      fs::create_directory(dir_);
      write_bytes(path_, damaged);
      FilePrefStore store(path_, logger());
      EXPECT_EQ(store.entries(), full);
      EXPECT_EQ(read_bytes(path_.string() + ".broken-1"), damaged);
      ++damaged_files;
    }
  }
  EXPECT_GT(damaged_files, 50);
}

}  // namespace
}  // namespace pf
