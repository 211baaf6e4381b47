// Where the game's art, fonts, sounds and pages are. They are looked for when
// the game runs, next to the executable, so that an installed or copied game
// finds its own and the binary names no folder of the machine it was built on.
#pragma once

#include <string>
#include <vector>

// The folder, first found of:
//   1. PAWFUSE_ASSETS, when set;
//   2. share/pawfuse beside the executable's bin/ folder: an installed game;
//   3. assets/ in the executable's folder or one or two above it: the build
//      folder links the source tree's assets there, and the tests and
//      benchmarks run from its subfolders;
//   4. "assets", relative to the working folder (in the browser, to the page).
std::string asset_dir();

// The same search for a given override (null or empty for none) and
// executable path (empty when unknown).
std::string find_asset_dir(const char* override_dir, const std::string& executable);

// The folders that search looks in, in its order, as absolute paths.
std::vector<std::string> asset_dirs_searched(const char* override_dir, const std::string& executable);
std::vector<std::string> asset_dirs_searched();

// Whether `dir` holds the game's art (its pictures).
bool holds_art(const std::string& dir);
