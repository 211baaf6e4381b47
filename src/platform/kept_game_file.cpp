/*
 * Keeps a copy of a stored game beside its store file and reads it back. Writes go to a fresh
 * temporary file that is renamed over the target, after which the directory is synced.
 * LocalTransfer uses this pair when it has a store path and otherwise falls back to its in-memory
 * base class.
 */
#include "platform/kept_game_file.h"

#include <system_error>

#include "platform/prefs_format.h"
#include "platform/store_files.h"

namespace pf {

std::filesystem::path kept_game_path(const std::filesystem::path& store) {
  std::filesystem::path p = store;
  // Appends to the file name itself, where /= would add a folder level: "a.json" gives
  // "a.json.before-import".
  p += ".before-import";
  return p;
}

std::optional<StoredGame> read_kept_game(const std::filesystem::path& store) {
  std::string bytes;
  if (store_files::read_whole(kept_game_path(store), kMaxStoreBytes, bytes) != 0) return std::nullopt;
  DecodedPrefs d = decode_prefs(bytes);
  // A copy that decodes only in part counts as none, so an undo can't bring back half a game.
  if (!d.whole()) return std::nullopt;
  return d.values;
}

bool write_file_durably(const std::filesystem::path& path, const std::string& text, std::string& problem) {
  // Whatever a killed earlier write left beside it goes first.
  store_files::remove_leftover_temps(path);
  const std::filesystem::path tmp = store_files::temp_name(path);
  bool created = false;
  if (!store_files::write_new_file(tmp, text, created, problem)) {
    std::error_code ignored;
    // Removes the temporary file only if this call created it.
    if (created) std::filesystem::remove(tmp, ignored);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    problem = "cannot rename " + tmp.string() + " to " + path.string() + ": " + ec.message();
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return false;
  }
  // A bare file name has an empty parent path, so "." stands in for it.
  store_files::sync_directory(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  return true;
}

bool write_kept_game(const std::filesystem::path& store, const StoredGame& game, std::string& problem) {
  std::string skipped;
  const std::string text = encode_prefs(game, [&](const std::string& key) { skipped += " " + key; });
  return write_file_durably(kept_game_path(store), text, problem);
}

}  // namespace pf

namespace pf {

std::optional<StoredGame> LocalTransfer::kept_game() {
  if (store_file_.empty()) return MemoryTransfer::kept_game();
  return read_kept_game(store_file_);
}

bool LocalTransfer::keep_game(const StoredGame& game, std::string& problem) {
  if (store_file_.empty()) return MemoryTransfer::keep_game(game, problem);
  return write_kept_game(store_file_, game, problem);
}

}  // namespace pf
