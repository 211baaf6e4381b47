#include "backends/sdl/sdl_system.h"

#include <SDL.h>

#include <cctype>
#include <iostream>

namespace sdl {

namespace {

struct Language {
  const char* code;
  const char* name;
};

// ISO 639 codes of the languages phones and desktops commonly report.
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

std::string language_name(std::string_view code) {
  // Only the language part counts: "pt_BR" and "pt-PT" are both Portuguese,
  // "ru_RU.UTF-8" is Russian.
  std::string lang;
  for (char c : code) {
    if (c == '-' || c == '_' || c == '.' || c == '@') break;
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const Language& l : kLanguages)
    if (lang == l.code) return l.name;
  return {};
}

std::string pick_language(const std::vector<std::string>& preferred) {
  for (const std::string& code : preferred)
    if (std::string name = language_name(code); !name.empty()) return name;
  return "English";
}

std::vector<std::string> system_locales() {
  std::vector<std::string> out;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return out;
  for (SDL_Locale* l = locales; l->language; ++l) out.push_back(l->language);
  SDL_free(locales);
  return out;
}

SdlSystem::SdlSystem(std::string language) : language_(std::move(language)) {
  if (language_.empty()) language_ = pick_language(system_locales());
}

void SdlSystem::open_url(const std::string& url) {
  // SDL hands the address to the system's opener directly; no shell sees it.
  if (SDL_OpenURL(url.c_str()) != 0) log("cannot open " + url + ": " + SDL_GetError());
}

void SdlSystem::log(std::string_view line) { std::cerr << "pawfuse: " << line << '\n'; }

}  // namespace sdl
