/*
 * Moves a stored game out to a progress code and back in, through a file or the standard streams.
 * Both directions open the store with the same helper, which prints its own reason and returns
 * null, so the callers only pass on status 2. Import goes in a fixed order: decode the text, open
 * the store, write a copy of the game it holds, and only then replace that game. A failure before
 * the last step therefore leaves the stored game alone.
 */
#include "app/progress_cli.h"

#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>

#include "main_screen/transfer_menu.h"
#include "persistence/stored_game.h"
#include "platform/file_prefs.h"
#include "platform/kept_game_file.h"
#include "platform/progress_code.h"
#include "platform/store_files.h"
#include "state/language.h"
#include "state/texts.h"

namespace {

// The store's lines while it opens go nowhere: what matters is said here.
std::unique_ptr<pf::FilePrefStore> open_store(const std::string& store, std::ostream& err) {
  auto prefs = std::make_unique<pf::FilePrefStore>(store, [](const std::string&) {});
  if (!prefs->refusal().empty()) {
    err << "pawfuse: " << prefs->refusal() << '\n';
    return nullptr;
  }
  // A store can open without a refusal and still have a notice. Either one ends the command, so
  // neither export nor import goes on with entries that do not stand for the player's game.
  if (!prefs->notice().empty()) {
    err << "pawfuse: the game in " << store << " cannot be read, so nothing is done\n";
    return nullptr;
  }
  return prefs;
}

// The player's language as the store has it; English when it names none.
Language language_of(const pf::PrefStore& prefs) {
  const Language l = language_of_code(prefs.get_string(kLanguageKey).value_or(""));
  return l.known() ? l : kBuiltLanguage;
}

}  // namespace

int export_progress(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err) {
  auto prefs = open_store(store, err);
  if (!prefs) return 2;
  // A code of no game would only ever wipe the game it is taken to.
  if (prefs->entries().empty()) {
    err << "pawfuse: no game is stored in " << store << '\n';
    return 2;
  }
  // import_progress hands over the text just as it was read, so decode_progress has to accept this
  // closing newline.
  const std::string code = pf::encode_progress(prefs->entries()) + "\n";
  if (file == "-") {
    out << code;
    return out ? 0 : 2;
  }
  std::string problem;
  if (!pf::write_file_durably(file, code, problem)) {
    err << "pawfuse: " << problem << '\n';
    return 2;
  }
  return 0;
}

int import_progress(const std::string& store, const std::string& file, std::istream& in, std::ostream& out,
                    std::ostream& err) {
  std::string text;
  if (file == "-") {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else if (int e = pf::store_files::read_whole(file, pf::kMaxProgressCodeChars, text); e != 0) {
    // `e` is an errno value, with 0 for success, so strerror can put it into words.
    err << "pawfuse: cannot read " << file << ": " << std::strerror(e) << '\n';
    return 2;
  }
  // Read before the store is touched: bad input changes nothing.
  const pf::DecodedProgress d = pf::decode_progress(text);
  // A failed decode is reported only after this, because the message is worded in the language the
  // store names. If the store cannot be opened either, its message is the only one printed.
  auto prefs = open_store(store, err);
  if (!prefs) return 2;
  const Language language = language_of(*prefs);
  if (!d.ok()) {
    err << "pawfuse: " << file << ": " << tr(Transfer_menu::problem_text(d.problem), language) << '\n';
    return 2;
  }
  std::string problem;
  // The copy must be written while entries() still gives the old game. If it cannot be written the
  // import stops, as replacing the game would then leave the player no way back.
  if (!pf::write_kept_game(store, prefs->entries(), problem)) {
    err << "pawfuse: " << tr(TextId::transfer_not_kept, language) << " (" << problem << ")\n";
    return 2;
  }
  // If this fails, the copy written just above stays on the disk beside the store.
  if (std::string e = replace_stored_game(*prefs, d.values); !e.empty()) {
    err << "pawfuse: " << e << "; the game in " << store << " is as it was\n";
    return 2;
  }
  out << "pawfuse: the game in " << store << " is now the one of " << file << "; the game it held is kept as "
      << pf::kept_game_path(store).string() << '\n';
  return 0;
}
