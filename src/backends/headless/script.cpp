/*
 * Turns a script's text into commands to execute, and its first line into command-line options.
 * Two splitters do this under different quoting rules: the one for commands leaves double quotes
 * in the words, to be dropped later with unquote, while the one for options removes quotes as it
 * goes. The functions share no state beyond the stream they are given, and bad quoting is accepted
 * without an error.
 */
#include "backends/headless/script.h"

#include <cctype>

namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Splits on blanks; a double-quoted run is one word (a '#' inside it is text).
// A '#' starts a comment only where a word would start, so "tag:cat01#1" is a selector.
std::vector<std::string> split_words(const std::string& line, size_t& comment_at) {
  std::vector<std::string> words;
  comment_at = std::string::npos;
  std::string cur;
  bool quoted = false, in_word = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (!quoted && !in_word && c == '#') {
      comment_at = i;
      break;
    }
    // The quote stays in the word and may open in its middle, so a"b c"d is one word. A quote left
    // open runs to the end of the line, '#' included.
    if (c == '"') quoted = !quoted;
    if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (in_word) words.push_back(cur);
      cur.clear();
      in_word = false;
      continue;
    }
    cur += c;
    in_word = true;
  }
  if (in_word) words.push_back(cur);
  return words;
}

}  // namespace

std::vector<ScriptLine> parse_script(std::istream& in) {
  std::vector<ScriptLine> out;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t comment_at;
    std::vector<std::string> words = split_words(line, comment_at);
    if (words.empty()) continue;
    ScriptLine sl;
    sl.number = number;
    sl.verb = words[0];
    sl.args.assign(words.begin() + 1, words.end());
    std::string body = comment_at == std::string::npos ? line : line.substr(0, comment_at);
    body = trim(body);
    // The trimmed body starts with the verb, quotes included, so the verb's length is where the
    // rest begins. For "  wait 2 # pause" the comment is at 9, the body "wait 2", the rest "2".
    sl.rest = trim(body.substr(std::min(body.size(), sl.verb.size())));
    out.push_back(std::move(sl));
  }
  return out;
}

std::string rest_after_words(const std::string& rest, size_t skip) {
  size_t i = 0;
  for (size_t w = 0; w < skip; ++w) {
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    while (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
  }
  // Skipping 1 word of "a b c" gives "b c"; skipping more words than there are gives an empty
  // text.
  return trim(rest.substr(std::min(i, rest.size())));
}

std::string unquote(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

std::vector<std::string> script_options(std::istream& in) {
  static const std::string kPrefix = "# args:";
  std::string line;
  if (!std::getline(in, line) || line.compare(0, kPrefix.size(), kPrefix) != 0) return {};
  std::vector<std::string> words;
  std::string cur;
  bool in_word = false;
  char quote = 0;
  for (size_t i = kPrefix.size(); i < line.size(); ++i) {
    char c = line[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        cur += c;
    } else if (c == '"' || c == '\'') {
      // Opening a quote already starts a word, so "" yields an empty option rather than none.
      quote = c;
      in_word = true;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (in_word) words.push_back(cur);
      cur.clear();
      in_word = false;
    } else {
      cur += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(cur);
  return words;
}
