// The language code under "Language": "RUSSIAN" or "ENGLISH". Every text of
// the game is chosen by comparing the stored code with these two literals.
#pragma once

#include <string>

namespace pf {
class App;
}

inline constexpr const char* kLanguageKey = "Language";
inline constexpr const char* kRussian = "RUSSIAN";
inline constexpr const char* kEnglish = "ENGLISH";

// The code a first run starts with: players whose system speaks Russian,
// Ukrainian or Belarusian read Russian, everyone else English.
std::string default_language_code(const std::string& system_language);

// The stored code, or empty when there is none (or it is not text).
std::string language_code(pf::App& app);

// Writes the default code when the key is absent, then returns the stored
// code. A code someone else wrote (even an unknown one) is left alone.
std::string ensure_language(pf::App& app);
