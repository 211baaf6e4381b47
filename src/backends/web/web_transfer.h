// The page's way to carry progress: the browser's clipboard (written and
// read right after the player's tap, which the browser asks for), a
// progress file downloaded or handed to the phone's share sheet, a file
// picked with the browser's picker, and the game an import replaced kept in
// localStorage beside the stored game.
#pragma once

#include <string>

#include "platform/transfer.h"

class WebTransfer : public pf::TransferService {
 public:
  // `store_key`: the stored game's localStorage key; the kept game is
  // "<store_key>.before-import".
  explicit WebTransfer(std::string store_key);
  ~WebTransfer() override;

  bool copy_text(const std::string& text) override;
  void request_clipboard() override;
  bool offers_files() const override { return true; }
  bool save_file(const std::string& name, const std::string& text) override;
  void request_file() override;
  std::optional<pf::StoredGame> kept_game() override;
  bool keep_game(const pf::StoredGame& game, std::string& problem) override;

  // Where the browser's answers land (the page's scripts call in between frames).
  // NOLINTNEXTLINE(bugprone-dynamic-static-initializers): a pointer, made null before any code runs
  static WebTransfer* current;

 private:
  std::string kept_key_;
};
