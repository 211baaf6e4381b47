#include "state/asset_dir.h"

#include <cstdlib>

std::string asset_dir() {
  if (const char* env = std::getenv("PAWFUSE_ASSETS"); env && *env) return env;
#ifdef PAWFUSE_ASSET_DIR
  return PAWFUSE_ASSET_DIR;
#else
  return "assets";
#endif
}
