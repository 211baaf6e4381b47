/*
 * Passes log lines and addresses to the page's JavaScript, and turns the browser's language tag
 * into a language name.
 */
#include "backends/web/web_system.h"

#include <emscripten.h>

#include <cstdlib>

#include "backends/web/language.h"

namespace {

// The page's side of these is JavaScript, in web/lib/web_system.js.
extern "C" char* pfw_language_tag();

extern "C" void pfw_open_url(const char* url);

extern "C" void pfw_log(const char* line, int length);

}  // namespace

std::string WebSystem::system_language() const {
  char* tag = pfw_language_tag();
  std::string name = language_name_for_tag(tag ? tag : "");
  std::free(tag);
  return name;
}

void WebSystem::open_url(const std::string& url) { pfw_open_url(url.c_str()); }

// A string_view need not end in a zero byte, so its length goes along.
void WebSystem::log(std::string_view line) { pfw_log(line.data(), static_cast<int>(line.size())); }
