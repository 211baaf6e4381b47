/*
 * Checks the text table at compile time and fills texts into widgets at run time. The two static
 * checks stop the build when a row lacks a language; fill() swaps numbered placeholders for
 * values, and say() leaves the widget alone when given no words.
 */
#include "state/texts.h"

#include "platform/ui.h"

namespace {

template <class... Columns>
constexpr int column_count(Columns...) {
  return static_cast<int>(sizeof...(Columns));
}

// A row with one text too few or too many names itself here.
#define TEXT(id, ...)                                        \
  static_assert(column_count(__VA_ARGS__) == kLanguageCount, \
                "state/texts.def: the row " #id              \
                " needs one text per "                       \
                "language (see kLanguages in state/language.h)");
#include "state/texts.def"
#undef TEXT

// Catches a nullptr written as a text, which the column count alone would accept.
constexpr bool every_text_is_there() {
  for (const texts_table::Row& row : texts_table::kRows)
    for (const char* words : row)
      if (!words) return false;
  return true;
}
static_assert(every_text_is_there(), "state/texts.def: every row needs a text in every language");

}  // namespace

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    // "{d}" with d a digit naming a value; anything else stands as it is.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9') {
      const size_t n = static_cast<size_t>(pattern[i + 1] - '0');
      if (n < values.size()) {
        // The value goes to the output and is not scanned again, so braces inside it stay literal.
        // With the one value "12", "{0} of {1}" becomes "12 of {1}".
        out += values.begin()[n];
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

void say(pf::Text* text, const char* words) {
  if (words) text->text = words;
}

void say(pf::Text* text, const char* pattern, std::initializer_list<std::string_view> values) {
  if (pattern) text->text = fill(pattern, values);
}
