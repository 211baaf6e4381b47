#include "platform/file_prefs.h"

#include "platform/prefs_format.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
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

namespace {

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
  } else if (decode_prefs(text, values_, problem)) {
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
  return encode_prefs(values_, [this](const std::string& key) {
    log_("prefs: not saving float value " + quoted_pref_key(key) + ": it is not a finite number");
  });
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
