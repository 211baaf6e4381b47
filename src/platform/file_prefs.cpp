#include "platform/file_prefs.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/store_files.h"

namespace pf {

namespace fs = std::filesystem;
namespace sf = store_files;

namespace {

// A read that fails is tried again after these pauses: an interrupted call,
// a moment without memory or file handles, a disk that answers late.
constexpr int kReadPausesMs[] = {5, 25, 100};

bool absent(int err) { return err == ENOENT || err == ENOTDIR; }

constexpr const char* kTakenOverNotice =
    "Pawfuse was started again on this saved game. This window no longer saves; close it.";

// At most this many of a file's problems go into the one line that sets it aside.
constexpr std::size_t kProblemsInOneLine = 3;

std::string joined(const std::vector<std::string>& problems) {
  std::string out;
  for (std::size_t i = 0; i < problems.size() && i < kProblemsInOneLine; ++i)
    out += (i ? "; " : "") + problems[i];
  if (problems.size() > kProblemsInOneLine) out += "; ...";
  return out;
}

}  // namespace

FilePrefStore::FilePrefStore(fs::path path, Log log)
    : FilePrefStore(std::move(path), std::move(log), Deferred{}) {
  open();
}

FilePrefStore::FilePrefStore(fs::path path, Log log, Deferred)
    : path_(std::move(path)),
      file_(sf::resolved(path_)),
      log_(std::move(log)),
      lock_(std::make_unique<sf::FileLock>()) {
  if (!log_) log_ = [](const std::string&) {};
}

FilePrefStore::~FilePrefStore() = default;

fs::path FilePrefStore::lock_path() const {
  fs::path lock = file_;
  lock += ".lock";
  return lock;
}

fs::path FilePrefStore::next_temp_path() { return sf::temp_name(file_); }

int FilePrefStore::read_bytes(const fs::path& path, std::string& bytes) {
  return sf::read_whole(path, kMaxFileBytes, bytes);
}

void FilePrefStore::reload() { open(); }

bool FilePrefStore::hold_lock(std::string& problem, bool before_save) {
  bool again = false;
  if (lock_->held()) {
    if (lock_->still_at(lock_path())) return true;
    // Deleted or replaced under this game (a cleaner, a player "fixing" the
    // other game's refusal): another game may hold a lock of its own there.
    lock_->release();
    again = true;
    log_("prefs: the lock " + lock_path().string() + " was removed or replaced while this game held it");
  }
  switch (lock_->take(lock_path(), problem)) {
    case sf::FileLock::Result::Held:
      if (again && before_save && sf::file_id(file_) != stored_id_) {
        // Another game saved while the lock was gone: its progress is newer.
        lock_->release();
        problem = "another game saved " + path_.string() + " while its lock was gone";
        lock_lost_ = true;
        return false;
      }
      if (again) log_("prefs: the lock " + lock_path().string() + " is held again");
      // Only the holder may clear what crashed writers left.
      sf::remove_leftover_temps(file_);
      return true;
    case sf::FileLock::Result::Busy:
      problem = "Pawfuse is already running on " + path_.string() + "; close it before starting another";
      lock_lost_ = true;
      return false;
    case sf::FileLock::Result::Unusable:
      // Never played unsaved without a word: one game a store, or none.
      problem = "Pawfuse cannot lock its saved game " + path_.string() + ": " + problem +
                "; move it away and start again";
      lock_lost_ = true;
      return false;
    case sf::FileLock::Result::Failed:
      // No file can be made in the folder: the saves fail too, and say so.
      return false;
  }
  return false;
}

void FilePrefStore::open() {
  values_.clear();
  dirty_ = false;
  refusal_.clear();
  notice_.clear();
  keep_first_.reset();
  failing_ = false;

  std::string what;
  if (sf::kind_of(path_, what) == sf::PathKind::NotAFile) {
    // Never moved or opened for reading: a folder may hold the player's files,
    // and a pipe would hold the game until something writes into it.
    refusal_ = "cannot keep the game in " + path_.string() + ": it is " + what + ", not a file";
    return;
  }
  // The folder is made now, so that the lock can be taken before anything is
  // read; a folder that cannot be made shows at the first save.
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  std::string problem;
  if (!hold_lock(problem, false) && lock_lost_) {
    refusal_ = problem;
    lock_lost_ = false;
    return;
  }

  std::string text;
  int err = read_bytes(file_, text);
  for (int pause : kReadPausesMs) {
    if (err == 0 || absent(err)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    err = read_bytes(file_, text);
  }
  stored_id_ = sf::file_id(file_);
  if (absent(err)) {
    dirty_ = true;  // first run: the first flush creates the file
    return;
  }
  if (err != 0) {
    notice_ = kUnreadableStoreNotice;
    log_("prefs: " + path_.string() + " cannot be read (" + std::strerror(err) +
         "); playing from memory: nothing is saved, and the file is left as it is");
    return;
  }
  load_text(text);
}

void FilePrefStore::load_text(const std::string& text) {
  if (text.size() > kMaxFileBytes) {
    set_aside(text, "it is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return;
  }
  DecodedPrefs decoded = decode_prefs(text);
  if (decoded.whole()) {
    values_ = std::move(decoded.values);
    return;
  }
  if (decoded.useless()) {
    set_aside(text, joined(decoded.problems));
    return;
  }
  // One bad entry costs that entry: the rest is played, and the file as it
  // was is kept before the first save rewrites it (a newer build's store
  // included, whose values this build may not all know).
  values_ = std::move(decoded.values);
  dirty_ = true;
  for (const std::string& p : decoded.problems) log_("prefs: " + path_.string() + ": " + p);
  std::string problem;
  const std::string counts = std::to_string(values_.size()) + " values are played";
  if (keep_copy(text, problem)) {
    log_("prefs: " + path_.string() + " is damaged; " + counts +
         ", the others count as absent, and the file as it was is kept as " +
         sf::kept_copies(file_).back().string());
  } else {
    keep_first_ = text;
    log_("prefs: " + path_.string() + " is damaged; " + counts +
         ", the others count as absent; it is not saved until the file as it was can be kept aside (" +
         problem + ")");
  }
}

// A file with nothing to play is moved aside whole (a rename needs no disk
// space), and the game starts as on a first run.
void FilePrefStore::set_aside(const std::string& text, const std::string& why) {
  values_.clear();
  dirty_ = true;
  const fs::path aside = sf::next_kept_copy(file_);
  std::error_code ec;
  fs::rename(file_, aside, ec);
  if (!ec) {
    stored_id_.reset();
    sf::sync_directory(file_.parent_path());
    sf::prune_kept_copies(file_, kKeptCopies);
    log_("prefs: " + path_.string() + " is broken (" + why + "); kept aside as " + aside.string() +
         ", starting as on a first run");
    return;
  }
  // Not written over until a copy is safe.
  keep_first_ = text;
  log_("prefs: " + path_.string() + " is broken (" + why + ") and could not be kept aside as " +
       aside.string() + " (" + ec.message() +
       "); starting as on a first run, and not saving until it can be");
}

bool FilePrefStore::keep_copy(const std::string& text, std::string& problem) {
  // The same damaged file met again (a crash before the first save) is kept once.
  std::vector<fs::path> copies = sf::kept_copies(file_);
  if (!copies.empty()) {
    std::string newest;
    if (sf::read_whole(copies.back(), kMaxFileBytes, newest) == 0 && newest == text) return true;
  }
  const fs::path aside = sf::next_kept_copy(file_);
  bool created = false;
  if (!sf::write_new_file(aside, text, created, problem)) {
    std::error_code ec;
    if (created) fs::remove(aside, ec);
    return false;
  }
  sf::sync_directory(file_.parent_path());
  sf::prune_kept_copies(file_, kKeptCopies);
  return true;
}

std::string FilePrefStore::serialize() {
  return encode_prefs(values_, [this](const std::string& key) {
    log_("prefs: not saving float value " + quoted_pref_key(key) + ": it is not a finite number");
  });
}

bool FilePrefStore::write_durably(const fs::path& tmp, const std::string& bytes, std::string& problem) {
  bool created = false;
  return sf::write_new_file(tmp, bytes, created, problem);
}

// Writes `bytes` as the store; returns why not, or empty.
std::string FilePrefStore::write_file(const std::string& bytes) {
  std::error_code ec;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const fs::path tmp = next_temp_path();
    // A name already taken is someone else's: neither written nor removed.
    if (fs::exists(fs::symlink_status(tmp, ec))) continue;
    std::string problem;
    if (write_durably(tmp, bytes, problem)) {
      fs::rename(tmp, file_, ec);
      if (!ec) {
        sf::sync_directory(file_.parent_path());
        stored_id_ = sf::file_id(file_);
        return {};
      }
      problem = "cannot rename " + tmp.string() + " over it: " + ec.message();
    }
    fs::remove(tmp, ec);
    return problem;
  }
  return "every temporary name tried beside it is taken";
}

void FilePrefStore::flush() {
  if (!refusal_.empty() || !notice_.empty() || !dirty_) return;
  const std::string bytes = serialize();
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  std::string problem;
  if (bytes.size() > kMaxFileBytes) {
    problem = "the store would be " + std::to_string(bytes.size()) + " bytes, more than the " +
              std::to_string(kMaxFileBytes) + " a store may hold";
  } else if (!hold_lock(problem, true)) {
    if (lock_lost_) {
      // Another game started on the store meanwhile, or its lock is gone
      // for good: one writer a store, so this one stops.
      notice_ = kTakenOverNotice;
      log_("prefs: " + problem + "; this game no longer saves");
      return;
    }
  } else if (keep_first_) {
    if (keep_copy(*keep_first_, problem)) {
      log_("prefs: the damaged " + path_.string() + " is now kept as " +
           sf::kept_copies(file_).back().string());
      keep_first_.reset();
    } else {
      problem = "the damaged file cannot be kept aside first: " + problem;
    }
  }
  if (problem.empty()) problem = write_file(bytes);
  if (problem.empty()) {
    dirty_ = false;
    if (failing_) log_("prefs: " + path_.string() + " saved again");
    failing_ = false;
    return;
  }
  if (!failing_) {
    log_("prefs: could not save " + path_.string() + " (" + problem +
         "); the previous file is untouched, the values stay in memory and saving is retried");
  }
  failing_ = true;
}

std::map<std::string, PrefValue> FilePrefStore::peek(const fs::path& path) {
  std::string text;
  if (sf::read_whole(path, kMaxFileBytes, text) != 0 || text.size() > kMaxFileBytes) return {};
  return decode_prefs(text).values;
}

}  // namespace pf
