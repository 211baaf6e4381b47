// Which language the menus write their texts in, by the stored code.
#pragma once

#include "platform/app.h"
#include "state/language.h"

enum class TextLanguage { Russian, English, Other };

// "RUSSIAN" is tested first, then "ENGLISH"; any other code (or none) means
// the texts stay as they are.
inline TextLanguage text_language(pf::App& app) {
  std::string code = language_code(app);
  if (code == kRussian) return TextLanguage::Russian;
  if (code == kEnglish) return TextLanguage::English;
  return TextLanguage::Other;
}
