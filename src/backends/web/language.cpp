#include "backends/web/language.h"

#include <cctype>

namespace {

struct Entry {
  const char* code;
  const char* name;
};

// ISO 639-1 codes (and the few three-letter ones browsers send) of the
// languages a phone commonly reports.
constexpr Entry kLanguages[] = {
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

std::string language_name_for_tag(std::string_view tag) {
  // Only the primary subtag names the language: "pt-BR" and "pt-PT" are both
  // Portuguese, "zh-Hant-TW" is Chinese.
  std::string code;
  for (char c : tag) {
    if (c == '-' || c == '_') break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const Entry& e : kLanguages)
    if (code == e.code) return e.name;
  return "Unknown";
}
