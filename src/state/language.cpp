/*
 * Picks a first run's language code from the table and reads the stored one afresh at each lookup,
 * with no cached copy.
 */
#include "state/language.h"

#include "platform/app.h"

std::string default_language_code(const std::string& system_language) {
  for (const LanguageRow& row : kLanguages)
    for (std::string_view system : row.systems)
      if (!system.empty() && system == system_language) return row.code;
  return kLanguages[0].code;
}

std::string language_code(pf::App& app) { return app.prefs().get_string(kLanguageKey).value_or(""); }

Language text_language(pf::App& app) { return language_of_code(language_code(app)); }

std::string ensure_language(pf::App& app) {
  // Presence decides, not content: a key holding a non-text value stays, and the result is then
  // empty.
  if (!app.prefs().has(kLanguageKey))
    app.prefs().set_string(kLanguageKey, default_language_code(app.system().system_language()));
  return language_code(app);
}
