/*
 * Picks the address the privacy button opens: a configured one is returned untouched, and only the
 * path of the shipped page is percent-encoded.
 */
#include "main_screen/privacy_page.h"

#include <cstdio>

std::string path_to_url(const std::string& path) {
  std::string out = !path.empty() && path[0] == '/' ? "file://" : "";
  // Unsigned, so byte 0xC3 prints as %C3; a negative signed char would widen to eight hex digits
  // and be cut short.
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string privacy_page_url(const std::string& configured, const std::string& asset_dir) {
  if (!configured.empty()) return configured;
  std::string dir = asset_dir.empty() ? "." : asset_dir;
  if (dir.back() != '/') dir += '/';
  return path_to_url(dir + "privacy.html");
}
