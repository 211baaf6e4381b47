// The file-system steps under the store file: what a path is, the lock
// beside the store, whole reads, exclusive writes, temporary names and the
// kept-aside copies of damaged stores. POSIX calls, each failure reported
// with the system's reason.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pf::store_files {

namespace fs = std::filesystem;

// What sits at a path, links followed: nothing, a file, or something a store
// can never be (a folder, a named pipe, a device, a socket), named in `what`.
enum class PathKind { Absent, File, NotAFile };
PathKind kind_of(const fs::path& path, std::string& what);

// The path a store is kept at, links followed: a symbolic link and its
// target, or two spellings of one folder, are one store with one lock, and a
// save through a link writes the target instead of replacing the link.
fs::path resolved(const fs::path& path);

// What tells one version of a file from another: a save renames a new file
// over the old one, so another writer's save shows as another identity.
struct FileId {
  unsigned long long device = 0, inode = 0, size = 0;
  long long modified_ns = 0;
  bool operator==(const FileId&) const = default;
};
// The identity of what is at `path` (links followed), or nothing when absent.
std::optional<FileId> file_id(const fs::path& path);

// An exclusive lock on a file beside the store (flock). The system drops it
// when the process ends, however it ends, so a killed game never blocks the
// next start. Two opens of the same lock file conflict even in one process.
class FileLock {
 public:
  // Busy: another holder has it. Unusable: something is at the lock's name
  // that cannot be opened or locked (a folder, a link, another user's file).
  // Failed: no lock file can be made there (the folder is not writable).
  enum class Result { Held, Busy, Unusable, Failed };
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  // Creates the lock file if need be and takes the lock without waiting;
  // `problem` says why not.
  Result take(const fs::path& lock_file, std::string& problem);
  void release();
  bool held() const { return fd_ >= 0; }
  // Whether the file at `lock_file` is still the one held: false once it was
  // deleted (a cleaner, a player) or replaced, when another game could take
  // a lock of its own there.
  bool still_at(const fs::path& lock_file) const;

 private:
  int fd_ = -1;
};

// Reads a regular file whole, or its first `limit` + 1 bytes when it is
// longer. Returns 0, or the errno value of the failure (ENOENT when absent).
int read_whole(const fs::path& path, std::size_t limit, std::string& bytes);

// Creates `path` (never through a link, never over anything), writes `bytes`
// and pushes them to the disk. `created` tells whether a file was made, so a
// failed write can take its own file away and nothing else.
bool write_new_file(const fs::path& path, const std::string& bytes, bool& created, std::string& problem);

// Makes a rename in `dir` durable. Best effort: some file systems refuse to
// sync a directory, and the data is already safe in the renamed file.
void sync_directory(const fs::path& dir);

// A fresh temporary name beside the store: "<store>.tmp-<random>".
fs::path temp_name(const fs::path& store);
// Removes what crashed runs left: "<store>.tmp" and "<store>.tmp-*" (files
// and links, never what they point to, never folders). Only the lock holder
// may call it, since a live writer's file would go too.
void remove_leftover_temps(const fs::path& store);

// Kept-aside copies "<store>.broken-<n>", oldest first.
std::vector<fs::path> kept_copies(const fs::path& store);
// The name for the next copy: one above the highest in use.
fs::path next_kept_copy(const fs::path& store);
// Removes the oldest copies until `keep` are left.
void prune_kept_copies(const fs::path& store, std::size_t keep);

}  // namespace pf::store_files
