// The player's store kept in one JSON file on disk. The whole file is
// rewritten on each flush through a temporary file and a rename, so a crash or
// power cut at any moment leaves either the previous or the new content.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/prefs.h"

namespace pf {

class FilePrefStore : public PrefStore {
 public:
  using Log = std::function<void(const std::string&)>;

  // Anything bigger is not a store this game wrote; refusing it unread keeps
  // a hostile or runaway file from costing memory or time at start-up.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

  // Loads `path` if it exists. A file that cannot be read or understood is
  // kept aside as "<path>.broken-<n>", reported to `log`, and the store starts
  // empty as on a first run. Never throws for any file content.
  FilePrefStore(std::filesystem::path path, Log log);

  // Writes the whole store if anything changed. On failure the values stay in
  // memory, the store stays dirty so the next flush retries, and the reason
  // goes to the log; the file on disk keeps its previous content.
  void flush() override;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path temp_path() const;

 protected:
  // Writes `bytes` to `tmp` and pushes them to the disk before the rename
  // makes them the store. Returns false with `problem` set on failure. Tests
  // override it to play a disk that fills up halfway through a write.
  virtual bool write_durably(const std::filesystem::path& tmp, const std::string& bytes,
                             std::string& problem);

 private:
  void load();
  void keep_aside(const std::string& problem);
  std::string serialize();

  std::filesystem::path path_;
  Log log_;
  // Set while flushes keep failing, so a full disk logs once rather than on
  // every frame.
  bool failing_ = false;
};

}  // namespace pf
