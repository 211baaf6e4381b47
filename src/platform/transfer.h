// What carries a player's progress out of the game and back in: the
// system's clipboard, files the player picks (where the system lets the game
// ask for one), and the copy of the game that the last import replaced.
// The clipboard of a page and a file picker answer later, so what they bring
// arrives through take_arrival(), which the game asks once a frame.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "platform/prefs.h"

namespace pf {

using StoredGame = std::map<std::string, PrefValue>;

class TransferService {
 public:
  // Copy: a copy the system refused after copy_text() took it (a page's
  // clipboard answers later); it brings no text.
  enum class Source { Clipboard, File, Copy };
  struct Arrival {
    Source source = Source::Clipboard;
    std::optional<std::string> text;  // nothing came: an empty clipboard, a refusal, a cancelled picker
  };

  virtual ~TransferService() = default;

  // Puts `text` on the clipboard; false when the system refused it. Where
  // the answer comes later, a refusal arrives as Source::Copy.
  virtual bool copy_text(const std::string& text) = 0;
  // Asks for the clipboard's text, which arrives in this frame or a later one.
  virtual void request_clipboard() = 0;
  // Whether the player can save and open files from inside the game.
  virtual bool offers_files() const { return false; }
  // Hands a file to the player (a download, or the phone's share sheet).
  virtual bool save_file(const std::string& /*name*/, const std::string& /*text*/) { return false; }
  // Opens the system's file picker; the file's text arrives later.
  virtual void request_file() {}

  std::optional<Arrival> take_arrival() {
    if (arrivals_.empty()) return std::nullopt;
    Arrival a = std::move(arrivals_.front());
    arrivals_.pop_front();
    return a;
  }
  void arrive(Source source, std::optional<std::string> text) {
    arrivals_.push_back({source, std::move(text)});
  }
  // Drops what arrived for a screen that has gone.
  void forget_arrivals() { arrivals_.clear(); }

  // The game the last import replaced, kept until the next import.
  virtual std::optional<StoredGame> kept_game() = 0;
  // Keeps `game` durably in place of the one kept before; false with `problem` set when it cannot.
  virtual bool keep_game(const StoredGame& game, std::string& problem) = 0;

 private:
  std::deque<Arrival> arrivals_;
};

// A clipboard and a kept game in memory: a run without a system around it.
class MemoryTransfer : public TransferService {
 public:
  bool copy_text(const std::string& text) override {
    clipboard = text;
    return true;
  }
  void request_clipboard() override {
    arrive(Source::Clipboard, clipboard.empty() ? std::nullopt : std::optional<std::string>(clipboard));
  }
  std::optional<StoredGame> kept_game() override { return kept; }
  bool keep_game(const StoredGame& game, std::string&) override {
    kept = game;
    return true;
  }

  std::string clipboard;
  std::optional<StoredGame> kept;
};

}  // namespace pf
