/*
 * Cuts a tag down to its lower-cased language part and looks for an equal code in a constant
 * table, scanned from top to bottom. No state is kept between calls.
 */
#include "platform/language_names.h"

#include <cctype>

namespace pf {

namespace {

struct Language {
  // Lower case throughout, because the key is lower-cased before an exact comparison; an entry
  // with a capital letter would never match.
  const char* code;
  const char* name;
};

// ISO 639 codes of the languages phones, desktops and browsers commonly report.
constexpr Language kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"az", "Azerbaijani"}, {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},       {"da", "Danish"},
    {"de", "German"},     {"el", "Greek"},      {"en", "English"},     {"es", "Spanish"},
    {"et", "Estonian"},   {"eu", "Basque"},     {"fa", "Persian"},     {"fi", "Finnish"},
    {"fo", "Faroese"},    {"fr", "French"},     {"he", "Hebrew"},      {"hi", "Hindi"},
    {"hr", "Croatian"},   {"hu", "Hungarian"},  {"hy", "Armenian"},    {"id", "Indonesian"},
    {"is", "Icelandic"},  {"it", "Italian"},    {"iw", "Hebrew"},      {"ja", "Japanese"},
    {"ka", "Georgian"},   {"kk", "Kazakh"},     {"ko", "Korean"},      {"ky", "Kyrgyz"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"ms", "Malay"},       {"nb", "Norwegian"},
    {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},   {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},     {"sk", "Slovak"},
    {"sl", "Slovenian"},  {"sr", "Serbian"},    {"sv", "Swedish"},     {"tg", "Tajik"},
    {"th", "Thai"},       {"tk", "Turkmen"},    {"tr", "Turkish"},     {"uk", "Ukrainian"},
    {"uz", "Uzbek"},      {"vi", "Vietnamese"}, {"zh", "Chinese"},     {"fil", "Filipino"},
};

}  // namespace

std::string language_name(std::string_view tag) {
  // Only the language part counts: "pt_BR" and "pt-PT" are both Portuguese,
  // "ru_RU.UTF-8" is Russian, "zh-Hant-TW" Chinese.
  std::string code;
  // An empty tag, or one that begins with a separator, leaves the code empty, and that matches no
  // entry.
  for (char c : tag) {
    if (c == '-' || c == '_' || c == '.' || c == '@') break;
    // The cast matters for non-ASCII bytes: where char is signed they are negative, and
    // std::tolower is undefined for negative values other than EOF.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Whole codes are compared, so "fil" does not stop at "fi".
  for (const Language& l : kLanguages)
    if (code == l.code) return l.name;
  return {};
}

}  // namespace pf
