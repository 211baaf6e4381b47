// Where the game's art, fonts, sounds and pages are: PAWFUSE_ASSETS when set,
// else the folder the build was made from.
#pragma once

#include <string>

std::string asset_dir();
