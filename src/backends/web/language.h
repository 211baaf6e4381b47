// The system language as the game asks for it: an English name ("Russian")
// from a browser's language tag ("ru-RU").
#pragma once

#include <string>
#include <string_view>

// "Unknown" for a tag that names no language we know.
std::string language_name_for_tag(std::string_view tag);
