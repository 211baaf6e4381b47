// `pawfuse --export FILE` and `pawfuse --import FILE`: a player's progress
// out of a store and into one, from the command line, without a game. Both
// take the store's lock, so neither runs while a game plays on the store.
#pragma once

#include <iosfwd>
#include <string>

// Writes the progress code of the store at `store` to `file` ("-": standard
// output). Returns the exit status: 0, or 2 with a line on `err`.
int export_progress(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err);

// Replaces the game in the store at `store` by the progress in `file` ("-":
// standard input), keeping the game it held as "<store>.before-import".
// Anything that is no readable progress changes nothing: 2 and a line.
int import_progress(const std::string& store, const std::string& file, std::istream& in, std::ostream& out,
                    std::ostream& err);
