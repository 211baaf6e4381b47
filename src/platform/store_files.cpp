/*
 * Does the file work around a store on a POSIX system: finding its real path, locking it, reading
 * it within a limit, writing new files and looking after the numbered ".broken-" copies. Nothing
 * here replaces the store itself: temp_name and write_new_file make a complete new file beside it,
 * and moving that into place before sync_directory is left to the caller. Failures come back as
 * results, error numbers or a problem text. The state kept between calls is the descriptor in
 * FileLock and the generator inside temp_name.
 */
#include "platform/store_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

namespace pf::store_files {

namespace {

std::string errno_text(int err) { return std::strerror(err); }

std::string leaf(const fs::path& p) { return p.filename().string(); }

// The number n of "<store>.broken-<n>", or -1 for any other name.
long long copy_number(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  long long n = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    // The size test comes before the multiplication, so a very long run of digits cannot overflow.
    // With the store's prefix in front, "12" gives 12 and "1a" gives -1.
    if (name[i] < '0' || name[i] > '9' || n > 100000000000000LL) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

}  // namespace

// Follows links, so a link to a regular file counts as a file. Absent stands for every failure of
// stat, and `what` is set only for NotAFile.
PathKind kind_of(const fs::path& path, std::string& what) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return PathKind::Absent;
  if (S_ISREG(st.st_mode)) return PathKind::File;
  what = S_ISDIR(st.st_mode)                          ? "a folder"
         : S_ISFIFO(st.st_mode)                       ? "a named pipe"
         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
         : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                      : "not a file";
  return PathKind::NotAFile;
}

fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  // The last part may be a link to a file not made yet, which canonical
  // forms leave as it is: followed here, a link at a time.
  for (int hops = 0; hops < 40; ++hops) {
    // A path that does not exist is no link either and ends the loop; the limit of 40 ends a ring
    // of links.
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    // A relative target counts from the folder of the link: /a/store pointing to ../b/s becomes
    // /a/../b/s, which the canonical form below turns into /b/s.
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  fs::path canonical = fs::weakly_canonical(p, ec);
  return ec ? p : canonical;
}

namespace {

// Device and inode tell which file it is; size and time of change tell whether it was written
// since.
FileId id_of(const struct stat& st) {
  FileId id;
  id.device = static_cast<unsigned long long>(st.st_dev);
  id.inode = static_cast<unsigned long long>(st.st_ino);
  id.size = static_cast<unsigned long long>(st.st_size);
  id.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return id;
}

}  // namespace

std::optional<FileId> file_id(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return id_of(st);
}

FileLock::Result FileLock::take(const fs::path& lock_file, std::string& problem) {
  // A lock already held is kept as it is, without a look at the path given.
  if (held()) return Result::Held;
  // A link at the name is refused, a pipe cannot make the call wait, and a program started from
  // this one does not inherit the descriptor, which would keep the lock alive.
  const int fd =
      ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) {
    // Saved at once, because the lstat below may overwrite errno.
    const int err = errno;
    struct stat st {};
    // Tells two failures apart: something stands at the name but cannot be opened (Unusable), or
    // nothing is there and it could not be made (Failed).
    if (::lstat(lock_file.c_str(), &st) == 0) {
      problem = err == ELOOP ? "the lock " + lock_file.string() + " is a link, not a file"
                             : "the lock " + lock_file.string() + " cannot be opened: " + errno_text(err);
      return Result::Unusable;
    }
    problem = "cannot make the lock " + lock_file.string() + ": " + errno_text(err);
    return Result::Failed;
  }
  struct stat st {};
  // Asks the open descriptor and not the path, so the answer is about the very file that gets
  // locked.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    problem = "the lock " + lock_file.string() + " is not a file";
    return Result::Unusable;
  }
  int rc;
  // Does not wait for another holder; only a call broken off by a signal is repeated.
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    // Another open descriptor holds the lock. This is an ordinary outcome, so no problem text is
    // set.
    if (err == EWOULDBLOCK) return Result::Busy;
    problem = "cannot lock " + lock_file.string() + ": " + errno_text(err);
    return Result::Unusable;
  }
  fd_ = fd;
  return Result::Held;
}

// The lock belongs to the inode, not to the name. If the lock file was deleted or replaced,
// another process could lock a new one at the same path while this one still holds the old, so
// both must be the same file.
bool FileLock::still_at(const fs::path& lock_file) const {
  if (!held()) return false;
  struct stat held_st {
  }, at_st{};
  if (::fstat(fd_, &held_st) != 0 || ::lstat(lock_file.c_str(), &at_st) != 0) return false;
  return held_st.st_dev == at_st.st_dev && held_st.st_ino == at_st.st_ino;
}

// May be called again without harm, since the descriptor is reset to -1. The lock file itself
// stays on disk.
void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

int read_whole(const fs::path& path, std::size_t limit, std::string& bytes) {
  bytes.clear();
  // Non-blocking, so that a pipe put in the file's place cannot hold the
  // game; anything but a regular file is turned away before a byte is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return err;
  }
  char chunk[16384];
  int err = 0;
  // Runs until the size is past the limit, so a file of exactly the limit is read whole, while a
  // longer one leaves more than `limit` bytes, by one chunk at most. The caller must compare the
  // size to notice that, as the return value is still 0.
  while (bytes.size() <= limit) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // An error never comes with half of the contents.
  if (err != 0) bytes.clear();
  return err;
}

bool write_new_file(const fs::path& path, const std::string& bytes, bool& created, std::string& problem) {
  created = false;
  // O_EXCL refuses any existing name, a link included, so nothing planted at
  // the name is written through or replaced.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    problem = "cannot create " + path.string() + ": " + errno_text(errno);
    return false;
  }
  // Stays true when a later step fails: a partial file is then left at the path, and the caller
  // knows that it is its own to remove.
  created = true;
  std::size_t done = 0;
  int err = 0;
  // One write may take fewer bytes than asked, so the rest is offered again from where it stopped.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The bytes must have reached the disk before the caller relies on this file. An error from
  // close counts too, but the first error is the one reported.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    problem = "cannot write " + path.string() + ": " + errno_text(err);
    return false;
  }
  return true;
}

// A new or renamed entry is part of the folder, which syncing the file alone need not save. This
// is a best effort: failures are not reported.
void sync_directory(const fs::path& dir) {
  const std::string name = dir.empty() ? std::string(".") : dir.string();
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  (void)::close(fd);
}

fs::path temp_name(const fs::path& store) {
  // Seeded once for the whole process, with the process number mixed into the upper half. Calls
  // share it without a lock, so they must not run at the same time.
  static std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix = ".tmp-";
  for (int i = 0; i < 12; ++i) suffix += kDigits[random() % 36];
  fs::path tmp = store;
  // Added to the full path, so the file lands in the store's own folder and can be renamed over it
  // within one file system.
  tmp += suffix;
  return tmp;
}

// Goes by name alone and cannot tell a leftover from a file still being written, so no other
// writer may be at work during the call.
void remove_leftover_temps(const fs::path& store) {
  const fs::path dir = store.has_parent_path() ? store.parent_path() : fs::path(".");
  const std::string name = leaf(store), fixed = name + ".tmp", prefix = name + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = leaf(it->path());
    if (n != fixed && n.rfind(prefix, 0) != 0) continue;
    std::error_code kind_ec;
    // Looks at the entry itself, so a link is removed and its target is left alone. Folders stay.
    const fs::file_status st = fs::symlink_status(it->path(), kind_ec);
    if (kind_ec || fs::is_directory(st)) continue;
    std::error_code rm_ec;
    fs::remove(it->path(), rm_ec);
  }
}

std::vector<fs::path> kept_copies(const fs::path& store) {
  const fs::path dir = store.has_parent_path() ? store.parent_path() : fs::path(".");
  const std::string prefix = leaf(store) + ".broken-";
  std::vector<std::pair<long long, fs::path>> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const long long n = copy_number(leaf(it->path()), prefix);
    if (n >= 0) found.emplace_back(n, it->path());
  }
  // Sorts by number, lowest first, so 10 comes after 9, which sorting by name would turn round.
  std::sort(found.begin(), found.end());
  std::vector<fs::path> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

// Counts on from the highest number and fills no gaps, so a higher number means a later copy: 2
// and 5 give 6, and none at all gives 1.
fs::path next_kept_copy(const fs::path& store) {
  const std::string prefix = leaf(store) + ".broken-";
  long long highest = 0;
  for (const fs::path& p : kept_copies(store)) highest = std::max(highest, copy_number(leaf(p), prefix));
  fs::path next = store;
  next += ".broken-" + std::to_string(highest + 1);
  return next;
}

void prune_kept_copies(const fs::path& store, std::size_t keep) {
  std::vector<fs::path> copies = kept_copies(store);
  // Adding `keep` on the left avoids an unsigned wrap when there are fewer copies than that. With
  // five copies and a keep of 3, the two lowest numbers go.
  for (std::size_t i = 0; i + keep < copies.size(); ++i) {
    std::error_code ec;
    // A folder of that name is the player's, not a copy of ours.
    if (fs::is_directory(fs::symlink_status(copies[i], ec))) continue;
    fs::remove(copies[i], ec);
  }
}

}  // namespace pf::store_files
