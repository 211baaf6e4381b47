// Which language the menus write their texts in, by the stored code.
#pragma once

#include <string>

#include "platform/prefs.h"

enum class TextLanguage { Russian, English, Other };

// "RUSSIAN" is tested first, then "ENGLISH"; any other code (or none) means
// the texts stay as they are.
inline TextLanguage text_language(const pf::PrefStore& prefs) {
  std::string code = prefs.get_string("Language").value_or("");
  if (code == "RUSSIAN") return TextLanguage::Russian;
  if (code == "ENGLISH") return TextLanguage::English;
  return TextLanguage::Other;
}
