/*
 * Walks the input once, left to right, measuring each non-ASCII sequence with a strict UTF-8
 * check. Whole sequences are copied; rejected bytes and controls are spelled in hex. The limit
 * counts input bytes, so escapes can make the result longer than it.
 */
#include "platform/visible_text.h"

namespace pf {

namespace {

// The length of the valid UTF-8 sequence starting at `i`, or 0.
std::size_t utf8_length(const std::string& s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  std::size_t n = 0;
  unsigned int cp = 0, min = 0;
  if (b >= 0xC2 && b <= 0xDF)
    n = 2, cp = b & 0x1Fu, min = 0x80;
  else if (b >= 0xE0 && b <= 0xEF)
    n = 3, cp = b & 0x0Fu, min = 0x800;
  else if (b >= 0xF0 && b <= 0xF4)
    n = 4, cp = b & 0x07u, min = 0x10000;
  else
    return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // Refuses overlong forms, surrogates and values past Unicode's end: E0 80 80 decodes to 0, below
  // 0x800, and ED A0 80 to 0xD800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void hex_byte(std::string& out, unsigned char b) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

}  // namespace

std::string visible_text(const std::string& text, std::size_t max_bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80 ? 1 : utf8_length(text, i);
    // Tested before anything is written, so a sequence goes in whole or not at all: with a limit
    // of 3, "ab" plus a two-byte letter gives "ab...".
    if (i + (n ? n : 1) > max_bytes) break;
    if (n == 0) {
      hex_byte(out, b);
      // Skips just the bad byte, so a valid character right after it still shows.
      ++i;
    } else if (n == 1) {
      if (b < 0x20 || b == 0x7F)
        hex_byte(out, b);
      else
        out += static_cast<char>(b);
      ++i;
    } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // A C1 control: CSI (U+009B) alone starts an escape sequence.
      hex_byte(out, b);
      hex_byte(out, static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  if (i < text.size()) out += "...";
  return out;
}

}  // namespace pf
