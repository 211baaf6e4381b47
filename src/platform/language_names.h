// The system language as the game asks for it: an English name ("Russian")
// from a locale or language tag ("ru_RU.UTF-8", "ru-RU", "uk").
#pragma once

#include <string>
#include <string_view>

namespace pf {

// Empty for a tag that names no language we know.
std::string language_name(std::string_view tag);

}  // namespace pf
