/*
 * Falls back to "Unknown" when pf::language_name returns an empty name.
 */
#include "backends/web/language.h"

#include "platform/language_names.h"

std::string language_name_for_tag(std::string_view tag) {
  std::string name = pf::language_name(tag);
  return name.empty() ? "Unknown" : name;
}
