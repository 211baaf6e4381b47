#include "state/asset_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

// Where an installed game keeps its assets, relative to its executable's
// folder; the build sets it from the install layout.
#ifndef PAWFUSE_INSTALLED_ASSETS
#define PAWFUSE_INSTALLED_ASSETS "../share/pawfuse"
#endif

namespace {

namespace fs = std::filesystem;

bool holds_assets(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "sprites", ec);
}

#ifndef __EMSCRIPTEN__
std::string executable_path() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}
#endif

// The folders beside the executable, in the order they are tried.
std::vector<fs::path> beside(const std::string& executable) {
  const fs::path bin = fs::path(executable).parent_path();
  std::vector<fs::path> candidates = {(bin / PAWFUSE_INSTALLED_ASSETS).lexically_normal()};
  fs::path dir = bin;
  for (int up = 0; up < 3; ++up) {
    candidates.push_back(dir / "assets");
    if (!dir.has_relative_path()) break;  // the root has nothing above
    dir = dir.parent_path();
  }
  return candidates;
}

}  // namespace

std::vector<std::string> asset_dirs_searched(const char* override_dir, const std::string& executable) {
  std::error_code ec;
  if (override_dir && *override_dir) return {fs::absolute(override_dir, ec).lexically_normal().string()};
  std::vector<std::string> candidates;
  if (!executable.empty()) {
    for (const fs::path& candidate : beside(executable)) candidates.push_back(candidate.string());
  }
  // The working folder's, unless it is one of those already.
  const std::string here = fs::absolute("assets", ec).lexically_normal().string();
  if (std::find(candidates.begin(), candidates.end(), here) == candidates.end()) candidates.push_back(here);
  return candidates;
}

bool holds_art(const std::string& dir) { return holds_assets(dir); }

std::string find_asset_dir(const char* override_dir, const std::string& executable) {
  if (override_dir && *override_dir) return override_dir;
  if (!executable.empty()) {
    for (const fs::path& candidate : beside(executable))
      if (holds_assets(candidate)) return candidate.string();
  }
  return "assets";
}

std::string asset_dir() {
  const char* override_dir = std::getenv("PAWFUSE_ASSETS");
#ifdef __EMSCRIPTEN__
  // The page fetches its assets by address, next to itself.
  return override_dir && *override_dir ? override_dir : "assets";
#else
  // The executable stays where it is for the whole run.
  static const std::string executable = executable_path();
  return find_asset_dir(override_dir, executable);
#endif
}

std::vector<std::string> asset_dirs_searched() {
#ifdef __EMSCRIPTEN__
  return {asset_dir()};
#else
  static const std::string executable = executable_path();
  return asset_dirs_searched(std::getenv("PAWFUSE_ASSETS"), executable);
#endif
}
