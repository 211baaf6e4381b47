// The window's way to carry progress: SDL's clipboard, and the game an
// import replaced kept beside the store file. A desktop has no file buttons
// in the game: `pawfuse --export FILE` and `--import FILE` move files.
#pragma once

#include <filesystem>

#include "platform/kept_game_file.h"

namespace sdl {

class SdlTransfer : public pf::LocalTransfer {
 public:
  explicit SdlTransfer(std::filesystem::path store_file) : LocalTransfer(std::move(store_file)) {}
  bool copy_text(const std::string& text) override;
  void request_clipboard() override;
};

}  // namespace sdl
