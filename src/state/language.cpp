#include "state/language.h"

#include "platform/app.h"

std::string default_language_code(const std::string& system_language) {
  if (system_language == "Russian" || system_language == "Ukrainian" || system_language == "Belarusian")
    return kRussian;
  return kEnglish;
}

std::string language_code(pf::App& app) { return app.prefs().get_string(kLanguageKey).value_or(""); }

std::string ensure_language(pf::App& app) {
  if (!app.prefs().has(kLanguageKey))
    app.prefs().set_string(kLanguageKey, default_language_code(app.system().system_language()));
  return language_code(app);
}
