// A game without its art cannot be played: it says where it looked, in the
// language the system speaks, instead of drawing nothing.
#pragma once

#include <string>
#include <vector>

// What to tell the player when none of `searched` holds the art (one folder
// a line), in the language a first run on `system_language` would pick.
std::string missing_art_message(const std::vector<std::string>& searched, const std::string& system_language);

// The same for this run's search; empty when the art is found.
std::string missing_art_message(const std::string& system_language);
