// The player's store kept in one JSON file on disk. The whole file is
// rewritten on each flush through a temporary file and a rename, so a crash or
// power cut at any moment leaves either the previous or the new content.
//
// One game at a time writes a store: a lock file beside it ("<path>.lock",
// links in the path followed, so every spelling of one store shares it) is
// held from the start to the end of the store's life, and checked before
// each save: a lock file deleted or replaced meanwhile is taken again, or,
// when another game has it or has saved since, this game stops saving. A stored game is
// never lost to a fault: a file that cannot be read is left alone and the
// game plays from memory; a damaged file costs only its damaged entries and
// is kept aside as it was ("<path>.broken-<n>", the last three) before it is
// first written over.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs.h"
#include "platform/prefs_format.h"
#include "platform/store_files.h"

namespace pf {

class FilePrefStore : public PrefStore {
 public:
  using Log = std::function<void(const std::string&)>;

  static constexpr std::size_t kMaxFileBytes = kMaxStoreBytes;
  static constexpr std::size_t kKeptCopies = 3;

  // Takes the lock and loads `path` if it exists. Never throws for any file
  // content; see refusal() and notice() for what the caller must tell.
  FilePrefStore(std::filesystem::path path, Log log);
  ~FilePrefStore() override;

  // Writes the whole store if anything changed. On failure the values stay in
  // memory, the store stays dirty so the next flush retries, and the reason
  // goes to the log once; the file on disk keeps its previous content.
  void flush() override;

  // Reads the file afresh, as the next start of the game would, keeping the lock.
  void reload();

  // Why the store cannot be used at all: another game holds its lock, its
  // lock file cannot be used (a folder, a link, another user's file), or the
  // path is a folder, a pipe or a device. Empty otherwise. A refused store
  // holds nothing, and neither writes nor moves anything.
  const std::string& refusal() const { return refusal_; }
  // What to tell the player when this run plays from memory because the
  // stored game could not be read (or another game took the store over).
  // Empty otherwise. The file is then never written or moved.
  const std::string& notice() const { return notice_; }
  // Whether the last flush failed (a full disk, a read-only folder).
  bool failing() const { return failing_; }

  const std::filesystem::path& path() const { return path_; }
  // Where the store really is: `path` with its links followed.
  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path lock_path() const;

  // What a store file holds, read without the lock and without changing
  // anything (tests and tools looking at a live game's file).
  static std::map<std::string, PrefValue> peek(const std::filesystem::path& path);

 protected:
  // For tests that replace a step below: the constructor takes nothing and
  // reads nothing; the subclass's constructor calls open().
  struct Deferred {};
  FilePrefStore(std::filesystem::path path, Log log, Deferred);
  void open();

  // Reads the file whole (see store_files::read_whole). Returns 0 or an
  // errno value. Tests override it to play a failing disk.
  virtual int read_bytes(const std::filesystem::path& path, std::string& bytes);
  // Writes `bytes` to `tmp`, a name that did not exist, and pushes them to
  // the disk before the rename makes them the store. Returns false with
  // `problem` set on failure. Tests override it to play a full disk.
  virtual bool write_durably(const std::filesystem::path& tmp, const std::string& bytes,
                             std::string& problem);
  // The next temporary file name to try.
  virtual std::filesystem::path next_temp_path();

 private:
  // `before_save`: a lock taken again after it was lost must also find the
  // store as this game last saw it.
  bool hold_lock(std::string& problem, bool before_save);
  void load_text(const std::string& text);
  void set_aside(const std::string& text, const std::string& why);
  bool keep_copy(const std::string& text, std::string& problem);
  std::string write_file(const std::string& bytes);
  std::string serialize();

  std::filesystem::path path_;  // as given, for what is said
  std::filesystem::path file_;  // resolved, for what is done
  Log log_;
  std::unique_ptr<store_files::FileLock> lock_;
  bool lock_lost_ = false;
  // The store file as this game last read or wrote it (absent: nothing).
  std::optional<store_files::FileId> stored_id_;
  std::string refusal_, notice_;
  // A damaged file's bytes, to be kept aside before the store is written.
  std::optional<std::string> keep_first_;
  // Set while flushes keep failing, so a full disk logs once rather than on
  // every frame.
  bool failing_ = false;
};

}  // namespace pf
