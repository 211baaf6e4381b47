/*
 * Moves a whole game in and out as a text code. Outgoing, the live moment is saved to the store,
 * then encoded for the clipboard or a file. Incoming, paste and open only send a request; update
 * takes the answers and receive decodes them into incoming_, the one game on offer. Undo puts the
 * kept game in the same place, and the confirm panel then decides: replace keeps the present game
 * and restarts on incoming_, keep drops it.
 */
#include "main_screen/transfer_menu.h"

#include "main_screen/game.h"
#include "persistence/save_load.h"
#include "persistence/wall_time.h"
#include "platform/app.h"
#include "scenes/scene_ids.h"
#include "state/component_kit.h"
#include "state/format_money.h"

namespace {

// The switch comes just above 999, not at 1000: 999 goes to format_floor, 999.5 already to
// FormatMoney.
std::string amount_text(float amount) { return amount > 999 ? FormatMoney(amount) : format_floor(amount); }

// The values of one column, in the order of the rows.
std::array<std::string, Transfer_menu::kRows> column(const GameSummary& s, Language language) {
  // The order here is the order of the row arrays: show_confirm pairs entry i with row i of both
  // columns.
  return {std::to_string(s.levels) + " / " + std::to_string(kMaxLevel), amount_text(s.coins),
          amount_text(s.diamonds),
          s.last_date.empty() ? std::string(tr_or_built(TextId::transfer_never, language)) : s.last_date};
}

}  // namespace

void Transfer_menu::needs(pf::Needs& need) const {
  need("Menu_transfer", Menu_transfer);
  need("Menu_transfer_childform", Menu_transfer_childform);
  need("Button_transfer_save_file", Button_transfer_save_file);
  need("Button_transfer_open_file", Button_transfer_open_file);
  need("Button_transfer_undo", Button_transfer_undo);
  need("Text_transfer_status", Text_transfer_status);
  need("Menu_transfer_confirm", Menu_transfer_confirm);
  need("Menu_transfer_confirm_childform", Menu_transfer_confirm_childform);
  need("Text_transfer_this", Text_transfer_this);
  need("Text_transfer_new", Text_transfer_new);
}

void Transfer_menu::start() {
  // A picker or clipboard that answered after the last main screen went.
  app().transfer().forget_arrivals();
  Menu_transfer->set_active(false);
  Menu_transfer_confirm->set_active(false);
  Menu_transfer_childform->local_scale = menu_scale(Game::ratio_phone);
  Menu_transfer_confirm_childform->local_scale = menu_scale(Game::ratio_phone);
  fill_labels();
}

void Transfer_menu::fill_labels() {
  // Runs each update, so it returns early unless the language changed. filled_in_ starts empty and
  // equals no language, which makes the first call fill the labels.
  const Language language = text_language(app());
  if (language == filled_in_) return;
  filled_in_ = language;
  for (const Label& label : Labels) say(label.text, tr(label.id, language));
}

void Transfer_menu::update(float) {
  // The language may have changed in the settings under the entry.
  fill_labels();
  while (auto arrival = app().transfer().take_arrival()) receive(*arrival);
}

TextId Transfer_menu::problem_text(pf::ProgressProblem problem) {
  switch (problem) {
    case pf::ProgressProblem::Truncated:
      return TextId::transfer_truncated;
    case pf::ProgressProblem::Damaged:
      return TextId::transfer_damaged;
    case pf::ProgressProblem::Newer:
      return TextId::transfer_newer;
    default:
      return TextId::transfer_no_code;
  }
}

void Transfer_menu::play_click() { play_clip(object(), click); }

void Transfer_menu::tell(TextId id) { say(Text_transfer_status, tr(id, text_language(app()))); }

void Transfer_menu::show_buttons() {
  // Called only when the panel is entered, so a game kept later does not bring up the undo until
  // the next entry.
  const bool files = app().transfer().offers_files();
  Button_transfer_save_file->set_active(files);
  Button_transfer_open_file->set_active(files);
  Button_transfer_undo->set_active(app().transfer().kept_game().has_value());
  // The undo takes the file buttons' place where there are none.
  pf::Vec2 at = Button_transfer_undo->anchored_position();
  // Only y changes, to -370 with file buttons and -70 without; x stays as the scene placed it.
  at.y = files ? kUndoBelowFiles : kUndoWithoutFiles;
  Button_transfer_undo->set_anchored_position(at);
}

void Transfer_menu::button_menu_transfer_enter() {
  Menu_transfer->set_active(true);
  Text_transfer_status->text.clear();
  show_buttons();
  play_click();
}

void Transfer_menu::button_menu_transfer_exit() {
  Menu_transfer->set_active(false);
  play_click();
}

std::string Transfer_menu::current_code() {
  // Without this save the entries could hold balances up to 2 s old.
  Save_load::save_moment(app().scene());
  return pf::encode_progress(app().prefs().entries());
}

void Transfer_menu::button_transfer_copy() {
  // True is not the last word: a copy that fails later comes back as an arrival from Source::Copy,
  // and receive then overwrites this status.
  tell(app().transfer().copy_text(current_code()) ? TextId::transfer_copied : TextId::transfer_copy_failed);
  play_click();
}

void Transfer_menu::button_transfer_paste() {
  // The answer comes through update in its own time; until then no older message should pass for
  // it.
  Text_transfer_status->text.clear();
  app().transfer().request_clipboard();
  play_click();
}

void Transfer_menu::button_transfer_save_file() {
  const std::string name = pf::progress_file_name(date_of(app().wall_clock().now_seconds()));
  const bool saved = app().transfer().save_file(name, current_code() + "\n");
  tell(saved ? TextId::transfer_file_saved : TextId::transfer_file_failed);
  play_click();
}

void Transfer_menu::button_transfer_open_file() {
  Text_transfer_status->text.clear();
  app().transfer().request_file();
  play_click();
}

void Transfer_menu::receive(const pf::TransferService::Arrival& arrival) {
  // An arrival from a copy is handled purely as a failure report; its text is not looked at.
  if (arrival.source == pf::TransferService::Source::Copy) {
    tell(TextId::transfer_copy_failed);
    return;
  }
  // Missing text gets its problem and reason by hand, so it leaves through the same exit as a text
  // that does not decode.
  pf::DecodedProgress d = arrival.text ? pf::decode_progress(*arrival.text) : pf::DecodedProgress{};
  if (!arrival.text) {
    d.problem = pf::ProgressProblem::NoCode;
    d.reason =
        arrival.source == pf::TransferService::Source::File ? "no file came" : "the clipboard is empty";
  }
  if (!d.ok()) {
    app().log("no game to move: " + d.reason);
    tell(problem_text(d.problem));
    return;
  }
  // Reached only by a game that decoded, so a bad arrival leaves an offer already on the panel as
  // it was.
  incoming_ = std::move(d.values);
  show_confirm();
}

void Transfer_menu::show_confirm() {
  const Language language = text_language(app());
  Save_load::save_moment(app().scene());
  GameSummary now = summarize(app().prefs().entries());
  // save_moment writes the field, the balances and the time, but not opened_cats, so the level
  // count has to come from Game. The date still comes from the entries just saved.
  now.levels = Game::opened_cats;
  now.coins = Game::money;
  now.diamonds = Game::diamond;
  const auto mine = column(now, language);
  const auto theirs = column(summarize(*incoming_), language);
  for (size_t i = 0; i < kRows; ++i) {
    Text_transfer_this[i]->text = mine[i];
    Text_transfer_new[i]->text = theirs[i];
  }
  Menu_transfer_confirm->set_active(true);
}

void Transfer_menu::restart_on(pf::StoredGame game) {
  pf::App& a = app();
  // The store is replaced between the scenes. Done earlier, the old scene's balance save, repeated
  // every 2 s, could write its money over the new game. The callback holds the app and owns the
  // game, but not this menu, which ends with its scene before the callback runs.
  a.load_scene(scene_number(SceneId::Loading), [&a, game = std::move(game)] {
    if (std::string problem = replace_stored_game(a.prefs(), game); !problem.empty())
      a.log("moving the game: " + problem + "; it is written again at the next save");
  });
}

void Transfer_menu::button_transfer_replace() {
  play_click();
  if (!incoming_) return;
  // This game, as it stands this moment, is kept before anything changes.
  Save_load::save_moment(app().scene());
  std::string problem;
  // Keeping comes before the restart because the restart wipes the store. If it fails, the offer
  // is dropped and the present game plays on.
  if (!app().transfer().keep_game(app().prefs().entries(), problem)) {
    app().log("this game could not be kept: " + problem);
    Menu_transfer_confirm->set_active(false);
    incoming_.reset();
    tell(TextId::transfer_not_kept);
    return;
  }
  restart_on(std::move(*incoming_));
  // Moving out of an optional leaves it engaged. Without the reset, a second press before the
  // scene changes would pass the check above with a moved-from game.
  incoming_.reset();
}

void Transfer_menu::button_transfer_keep() {
  Menu_transfer_confirm->set_active(false);
  incoming_.reset();
  play_click();
}

// The kept game is offered like a pasted one: side by side, and "Replace"
// keeps the game of now in its place, so an undo never loses a game either.
void Transfer_menu::button_transfer_undo() {
  play_click();
  std::optional<pf::StoredGame> kept = app().transfer().kept_game();
  if (!kept) {
    Button_transfer_undo->set_active(false);
    return;
  }
  // incoming_ holds its own copy, so "Replace" can put the present game in the kept one's place
  // without losing the game about to be restored.
  incoming_ = std::move(*kept);
  show_confirm();
}
