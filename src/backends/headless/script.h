// The runner's script: one command a line, '#' starts a comment.
#pragma once

#include <istream>
#include <string>
#include <vector>

struct ScriptLine {
  int number = 0;
  std::string verb;
  std::vector<std::string> args;  // words; a double-quoted word keeps its quotes
  std::string rest;               // everything after the verb, trimmed
};

// Reads every command of a script. Throws nothing: a line that cannot be
// split is kept and fails when it runs.
std::vector<ScriptLine> parse_script(std::istream& in);

// The text after the first `skip` words of a line (for values with spaces).
std::string rest_after_words(const std::string& rest, size_t skip);
// Drops one pair of surrounding double quotes.
std::string unquote(const std::string& s);

// The options a script's first line gives ("# args: --scene 3 --seed 7"),
// split as a shell would split them; none when the line gives none.
std::vector<std::string> script_options(std::istream& in);
