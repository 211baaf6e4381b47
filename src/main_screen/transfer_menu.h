// Moving the game to another device. The settings' "Move game" opens
// `Menu_transfer`: copy the game's code to the clipboard, paste one (and, on
// the page, save or open a progress file). A code that reads opens
// `Menu_transfer_confirm` with both games side by side; "Replace" keeps this
// game as the kept copy and restarts on the new one the way "New game" does,
// "Keep mine" changes nothing. While a copy is kept (one, until the next
// import), "Undo" offers it the same way, so that game comes back and the
// game of now is kept in its place. Anything that is no readable code changes nothing
// and says why, in the player's language.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "persistence/stored_game.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/progress_code.h"
#include "platform/transfer.h"
#include "platform/ui.h"
#include "state/texts.h"

class Transfer_menu : public pf::Component {
 public:
  // The rows of the side-by-side panel, in their order on screen.
  static constexpr int kRows = 4;
  // Where the undo stands on the form, below the file buttons or without them.
  static constexpr float kUndoBelowFiles = -370, kUndoWithoutFiles = -70;

  std::string click = "click";
  pf::Object* Menu_transfer = nullptr;
  pf::Object* Menu_transfer_childform = nullptr;
  pf::Object* Button_transfer_save_file = nullptr;  // the page only
  pf::Object* Button_transfer_open_file = nullptr;  // the page only
  pf::Object* Button_transfer_undo = nullptr;       // while a game is kept
  pf::Text* Text_transfer_status = nullptr;         // what the last step did
  pf::Object* Menu_transfer_confirm = nullptr;
  pf::Object* Menu_transfer_confirm_childform = nullptr;
  std::array<pf::Text*, kRows> Text_transfer_this{};  // this game's values
  std::array<pf::Text*, kRows> Text_transfer_new{};   // the incoming game's values
  // Every fixed text of the entry and both panels, refilled in the player's language.
  struct Label {
    pf::Text* text;
    TextId id;
  };
  std::vector<Label> Labels;

  void needs(pf::Needs& need) const override;
  void start() override;
  void update(float dt) override;

  void button_menu_transfer_enter();
  void button_menu_transfer_exit();
  void button_transfer_copy();
  void button_transfer_paste();
  void button_transfer_save_file();
  void button_transfer_open_file();
  void button_transfer_replace();
  void button_transfer_keep();
  void button_transfer_undo();

  // The player's words for what was wrong with a text that should hold a code.
  static TextId problem_text(pf::ProgressProblem problem);

 private:
  // This game as it stands, stored first so the code carries this very moment.
  std::string current_code();
  void receive(const pf::TransferService::Arrival& arrival);
  void show_confirm();
  void tell(TextId id);
  void show_buttons();
  // Restarts the game on `game`, put in the store once the main scene is gone.
  void restart_on(pf::StoredGame game);
  void play_click();

  void fill_labels();

  std::optional<pf::StoredGame> incoming_;
  std::optional<Language> filled_in_;  // the game the confirm panel offers
};
