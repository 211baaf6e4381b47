/*
 * Settles which language the game reports and hands links to SDL and log lines to the error
 * stream. An empty constructor argument sends the system's locales through the language table,
 * where the first known one wins.
 */
#include "backends/sdl/sdl_system.h"

#include <SDL.h>

#include "platform/language_names.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace sdl {

std::string language_name(std::string_view code) { return pf::language_name(code); }

std::string pick_language(const std::vector<std::string>& preferred) {
  for (const std::string& code : preferred)
    if (std::string name = language_name(code); !name.empty()) return name;
  return "English";
}

std::vector<std::string> system_locales() {
  std::vector<std::string> out;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return out;
  // The array ends at an entry with a null language; the strings are copied out before the one
  // free.
  for (SDL_Locale* l = locales; l->language; ++l) out.push_back(l->language);
  SDL_free(locales);
  return out;
}

float pixels_per_dp(float dpi, float pixel_scale) {
  float scale = pixel_scale > 0 ? pixel_scale : 1;
  // At 420 dpi and scale 1 this gives 2.625; at 96 dpi and scale 2, 0.6 loses to 2.
  return std::max(scale, dpi > 0 ? dpi / 160 : 0);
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
