// The game's texts: the table in state/texts.def, one row per text and one
// column per language, compiled in. tr(id, language) is the one lookup the
// game uses, with the player's language as text_language(app) reads it.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "state/language.h"

namespace pf {
class Text;
}  // namespace pf

// Every text by the id of its row.
enum class TextId : int {
#define TEXT(id, ...) id,
#include "state/texts.def"
#undef TEXT
};

namespace texts_table {

using Row = std::array<const char*, kLanguageCount>;

inline constexpr Row kRows[] = {
#define TEXT(id, ...) Row{__VA_ARGS__},
#include "state/texts.def"
#undef TEXT
};

}  // namespace texts_table

inline constexpr int kTextCount = static_cast<int>(std::size(texts_table::kRows));

// The words of a text in a language, exactly as the table has them; nullptr
// for no language.
constexpr const char* tr(TextId id, Language language) {
  return language.known() ? texts_table::kRows[static_cast<int>(id)][language.column] : nullptr;
}

// The words the scenes are built with.
constexpr const char* built_text(TextId id) { return tr(id, kBuiltLanguage); }
// A label that shows whatever the code (a price, "FULL"): in the language, or
// for no language in the one the scenes are built in.
constexpr const char* tr_or_built(TextId id, Language language) {
  return language.known() ? tr(id, language) : built_text(id);
}

// A text with its numbers: {0}, {1}, ... in `pattern` become the values.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// Writes words into a text widget; nullptr (no language) leaves it as it is.
void say(pf::Text* text, const char* words);
// The same for a pattern with numbers.
void say(pf::Text* text, const char* pattern, std::initializer_list<std::string_view> values);
