/*
 * Lists the searched folders in a text chosen by the system's language, not the stored one.
 */
#include "state/missing_art.h"

#include "state/asset_dir.h"
#include "state/language.h"
#include "state/texts.h"

std::string missing_art_message(const std::vector<std::string>& searched,
                                const std::string& system_language) {
  std::string folders;
  for (const std::string& dir : searched) folders += (folders.empty() ? "  " : "\n  ") + dir;
  const Language language = language_of_code(default_language_code(system_language));
  return fill(tr_or_built(TextId::art_missing, language), {folders});
}

std::string missing_art_message(const std::string& system_language) {
  // asset_dir() returns an override or its last fallback without checking it, so the folder is
  // tested here.
  if (holds_art(asset_dir())) return {};
  return missing_art_message(asset_dirs_searched(), system_language);
}
