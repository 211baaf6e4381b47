#include "backends/web/web_system.h"

#include <emscripten.h>

#include <cstdlib>

#include "backends/web/language.h"

namespace {

// clang-format off
EM_JS(char*, pfw_language_tag, (), {
  const tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
  const n = lengthBytesUTF8(tag) + 1;
  const p = _malloc(n);
  stringToUTF8(tag, p, n);
  return p;
});

// Only web addresses leave the game, and the new tab gets no handle back to
// this page.
EM_JS(void, pfw_open_url, (const char* url), {
  // A relative address (the privacy page that ships with the game) is one
  // of this page's own; only web pages are ever opened.
  let u;
  try {
    u = new URL(UTF8ToString(url), document.baseURI).href;
  } catch (e) {
    console.warn("[pawfuse] not opening " + UTF8ToString(url) + ": not an address");
    return;
  }
  const scheme = u.slice(0, u.indexOf(":") + 1).toLowerCase();
  if (scheme != "https:" && scheme != "http:") {
    console.warn("[pawfuse] not opening " + u + ": not a web address");
    return;
  }
  window.open(u, "_blank", "noopener,noreferrer");
});

EM_JS(void, pfw_log, (const char* line, int length),
      { console.log("[pawfuse] " + UTF8ToString(line, length)); });

// clang-format on

}  // namespace

std::string WebSystem::system_language() const {
  char* tag = pfw_language_tag();
  std::string name = language_name_for_tag(tag ? tag : "");
  std::free(tag);
  return name;
}

void WebSystem::open_url(const std::string& url) { pfw_open_url(url.c_str()); }

void WebSystem::log(std::string_view line) { pfw_log(line.data(), static_cast<int>(line.size())); }
