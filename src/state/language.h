// The languages of the game and the rule that gives a first run its own.
//
// Each row of kLanguages is a language: the code stored under "Language",
// the suffix of the scene objects written in it (Text_cosmos_1_en, flag_en)
// and the system languages that pick it for a first run. Row k is column k of
// the text table (state/texts.def). A new language is one row here and one
// column there.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pf {
class App;
}

struct LanguageRow {
  const char* code;    // stored under "Language"
  const char* suffix;  // of the objects and pictures made per language
  // A first run on one of these systems stores this code (names as the
  // platform gives them: "Russian", "Ukrainian"); the first row takes every
  // system no row names.
  std::array<std::string_view, 4> systems;
};

// clang-format off
inline constexpr LanguageRow kLanguages[] = {
    {"ENGLISH", "en", {}},
    {"RUSSIAN", "ru", {"Russian", "Ukrainian", "Belarusian"}},
};
// clang-format on
inline constexpr int kLanguageCount = static_cast<int>(std::size(kLanguages));

// A language of the game by its row (and column), or none: a stored code the
// game does not know. Texts are then left as they are.
struct Language {
  int column = -1;
  constexpr bool known() const { return column >= 0 && column < kLanguageCount; }
  constexpr const LanguageRow& row() const { return kLanguages[column]; }
  friend constexpr bool operator==(Language, Language) = default;
};

// The language the scenes are built in; texts that are not a matter of
// language (a label that shows whatever the code) fall back to it.
inline constexpr Language kBuiltLanguage{0};
inline constexpr Language kNoLanguage{};

inline constexpr const char* kLanguageKey = "Language";

// The language a stored code names, or kNoLanguage.
constexpr Language language_of_code(std::string_view code) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (code == kLanguages[i].code) return Language{i};
  return kNoLanguage;
}

// Of objects made once per language (by column), shows those written in
// `language` and hides the others; a code of no language leaves them all as
// they were built.
template <class PerLanguage>
void show_only(PerLanguage& objects, Language language) {
  if (!language.known()) return;
  for (int i = 0; i < kLanguageCount; ++i)
    objects[static_cast<size_t>(i)]->set_active(Language{i} == language);
}

// The code a first run starts with: the first row whose systems include the
// system's language ("RUSSIAN" for Russian, Ukrainian and Belarusian
// systems), else the first row's ("ENGLISH").
std::string default_language_code(const std::string& system_language);

// The stored code, or empty when there is none (or it is not text).
std::string language_code(pf::App& app);

// The language the game writes its texts in now: the stored code's, read at
// every call (a code written meanwhile counts at once).
Language text_language(pf::App& app);

// Writes the default code when the key is absent, then returns the stored
// code. A code someone else wrote (even an unknown one) is left alone.
std::string ensure_language(pf::App& app);
