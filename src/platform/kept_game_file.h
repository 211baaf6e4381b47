// The game an import replaced, kept beside its store as "<store>.before-import"
// in the store's own format: the player can undo the import in the game, or
// put the file back in place of the store by hand.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/transfer.h"

namespace pf {

std::filesystem::path kept_game_path(const std::filesystem::path& store);

// The kept game, or nullopt when there is none (or it no longer reads).
std::optional<StoredGame> read_kept_game(const std::filesystem::path& store);

// Writes the kept game through a temporary file, pushed to the disk and then
// renamed, so a kill at any moment leaves the old copy or the new one.
bool write_kept_game(const std::filesystem::path& store, const StoredGame& game, std::string& problem);

// Writes `text` to `path` the same way (a progress file, an exported code).
bool write_file_durably(const std::filesystem::path& path, const std::string& text, std::string& problem);

}  // namespace pf

namespace pf {

// A clipboard in memory, with the kept game beside a store file, or in
// memory while the game plays on no file.
class LocalTransfer : public MemoryTransfer {
 public:
  explicit LocalTransfer(std::filesystem::path store_file = {}) : store_file_(std::move(store_file)) {}
  std::optional<StoredGame> kept_game() override;
  bool keep_game(const StoredGame& game, std::string& problem) override;

 private:
  std::filesystem::path store_file_;
};

}  // namespace pf
