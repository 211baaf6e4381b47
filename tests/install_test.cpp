// The game as a desktop application: where it finds its assets when it is
// installed, copied or run from the build folder, and what the binary says
// about itself. The package itself is tested in tests/desktop/.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "state/asset_dir.h"

namespace {

namespace fs = std::filesystem;

// Scratch directory for one test, named from the process id and the running test so that parallel
// runs don't collide. It must be created inside a running test, because current_test_info() is
// null elsewhere. The object owns the tree on disk: a copy of it would delete the same tree a
// second time.
class Folder {
 public:
  Folder() {
    path_ = fs::temp_directory_path() / ("pawfuse-install-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers of a killed run whose process id came round again; a stale sprites folder
    // would change what the search finds.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  // remove_all deletes a symbolic link itself and doesn't follow it, so the source tree's assets
  // survive tests that link to them.
  ~Folder() { fs::remove_all(path_); }
  // An asset folder is one that holds the sprites.
  fs::path assets(const std::string& rel) const {
    fs::create_directories(path_ / rel / "sprites");
    return path_ / rel;
  }
  fs::path file(const std::string& rel) const {
    // ofstream creates no folders, so the parents have to exist first. The temporary stream closes
    // at the end of its statement, which puts the stub on disk before the path is returned.
    fs::create_directories((path_ / rel).parent_path());
    std::ofstream(path_ / rel) << "#!/bin/sh\n";
    return path_ / rel;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(AssetDir, FoundBesideTheExecutable) {
  struct Case {
    const char* what;
    std::vector<const char*> asset_folders;
    const char* executable;
    const char* found;  // relative to the scratch folder; "assets" as it is
  };
  const Case cases[] = {
      {"installed", {"usr/share/games/pawfuse"}, "usr/games/pawfuse", "usr/share/games/pawfuse"},
      {"installed elsewhere",
       {"opt/pawfuse/share/games/pawfuse"},
       "opt/pawfuse/games/pawfuse",
       "opt/pawfuse/share/games/pawfuse"},
      {"the build folder", {"build/assets"}, "build/pawfuse", "build/assets"},
      {"a test in the build folder", {"build/assets"}, "build/tests/pawfuse_tests", "build/assets"},
      {"the soak test two folders down", {"build/assets"}, "build/tests/soak/pawfuse_soak", "build/assets"},
      {"an installed game wins over a tree beside it",
       {"usr/share/games/pawfuse", "usr/assets"},
       "usr/games/pawfuse",
       "usr/share/games/pawfuse"},
      // A folder named assets without the art is not the game's.
      {"nothing found", {}, "somewhere/bin/pawfuse", "assets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder root;
    for (const char* a : c.asset_folders) root.assets(a);
    // Made for every row, but it matters to the last one: it lies one folder above somewhere/bin
    // and has no sprites in it.
    fs::create_directories(root.path() / "somewhere/assets");
    const std::string exe = root.file(c.executable).string();
    // "assets" is the relative fallback and is compared as it stands; any other value is joined to
    // the scratch folder. The comparison is on text, so for build/tests/pawfuse_tests the answer
    // must read build/assets, not build/tests/../assets.
    const std::string want = c.found == std::string("assets") ? "assets" : (root.path() / c.found).string();
    EXPECT_EQ(find_asset_dir(nullptr, exe), want);
    EXPECT_EQ(find_asset_dir("", exe), want) << "an empty override is none";
    EXPECT_EQ(find_asset_dir("/my/art", exe), "/my/art") << "the override wins";
  }
  EXPECT_EQ(find_asset_dir(nullptr, ""), "assets") << "an executable that cannot be found";
}

TEST(AssetDir, TheBuildFolderLinksTheSourceTree) {
  ::unsetenv("PAWFUSE_ASSETS");
  const std::string found = asset_dir();
  // The text shows which path was chosen; equivalent() then follows links to show that it is the
  // same directory as the source assets.
  EXPECT_EQ(found, std::string(PAWFUSE_BUILD_DIR) + "/assets");
  EXPECT_TRUE(fs::equivalent(found, PAWFUSE_SOURCE_DIR "/assets"));
  ::setenv("PAWFUSE_ASSETS", "/elsewhere", 1);
  EXPECT_EQ(asset_dir(), "/elsewhere");
  ::unsetenv("PAWFUSE_ASSETS");
}

// Runs a shell command and returns its standard output; standard error is included only if the
// command redirects it. The status is the exit code, or -1 if the command didn't exit normally. If
// popen fails, the status is left untouched, so callers start it at -1.
std::string run(const std::string& command, int& status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // Reading to the end comes first: closing earlier could cut off a child that is still writing.
  int st = ::pclose(p);
  status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

TEST(Binary, SaysItsVersion) {
  int status = -1;
  EXPECT_EQ(run(std::string("'") + PAWFUSE_BINARY + "' --version", status), "pawfuse " PAWFUSE_VERSION "\n");
  EXPECT_EQ(status, 0);
  // --help names it as well.
  std::string help = run(std::string("'") + PAWFUSE_BINARY + "' --help 2>&1", status);
  EXPECT_NE(help.find("--version"), std::string::npos) << help;
}

// A copy of the game, or a package built here, must not depend on where it
// was built: no folder of this machine is baked in, debug information included.
TEST(Binary, NamesNoFolderOfTheBuildMachine) {
#ifdef PAWFUSE_SANITIZED
  GTEST_SKIP() << "the sanitizers name the source files in their reports";
#endif
  std::ifstream in(PAWFUSE_BINARY, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An unreadable file gives an empty string, in which no folder would be found, and the checks
  // below would pass without testing anything.
  ASSERT_GT(bytes.size(), 100000u);
  for (const std::string& folder : {std::string(PAWFUSE_SOURCE_DIR), std::string(PAWFUSE_BUILD_DIR)})
    EXPECT_EQ(bytes.find(folder), std::string::npos) << folder;
}

TEST(Binary, ACopyFindsTheAssetsBesideIt) {
  Folder root;
  const fs::path bin = root.path() / "prefix/games";
  fs::create_directories(bin);
  // A real copy, since a link could be resolved back to the build folder.
  fs::copy_file(PAWFUSE_BINARY, bin / "pawfuse");
  fs::create_directories(root.path() / "prefix/share/games");
  fs::create_directory_symlink(PAWFUSE_SOURCE_DIR "/assets", root.path() / "prefix/share/games/pawfuse");
  int status = -1;
  // The order of the redirections matters: standard error goes to the pipe first, then standard
  // output is discarded, so only the messages are captured. Changing to the scratch folder and
  // unsetting the variable keep the caller's surroundings out of the search.
  const std::string said =
      run("cd '" + root.path().string() + "' && env -u PAWFUSE_ASSETS '" + (bin / "pawfuse").string() +
              "' --headless --verbose --script /dev/null 2>&1 >/dev/null",
          status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_NE(said.find("pawfuse " PAWFUSE_VERSION ", assets in " +
                      (root.path() / "prefix/share/games/pawfuse").string()),
            std::string::npos)
      << said;
}

TEST(Binary, ACopyWithoutItsArtSaysWhereItLookedAndStops) {
  Folder root;
  const fs::path bin = root.path() / "prefix/bin";
  fs::create_directories(bin);
  fs::copy_file(PAWFUSE_BINARY, bin / "pawfuse");
  const std::string in_root = "cd '" + root.path().string() + "' && env -u PAWFUSE_ASSETS ";
  struct Case {
    const char* how;
    std::string command;
    std::string says;
  };
  const Case cases[] = {
      {"headless", "--headless --script /dev/null", "cannot find its pictures"},
      {"in a window", "--scene 3", "cannot find its pictures"},
      {"in a Russian window", "--system-language Russian", "не находит свои картинки"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    int status = -1;
    // SDL's offscreen and dummy drivers let the two window rows run without a display or a sound
    // device.
    const std::string said = run(in_root + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                     (bin / "pawfuse").string() + "' " + c.command + " 2>&1 >/dev/null",
                                 status);
    EXPECT_EQ(status, 2) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    // Seen from prefix/bin, these are the share folder next to bin, assets beside the binary, and
    // assets two folders up. The leading spaces and the newline make each path match to the end of
    // its line, not as the start of a longer one.
    for (const fs::path& searched :
         {root.path() / "prefix/share/games/pawfuse", bin / "assets", root.path() / "assets"})
      EXPECT_NE(said.find("  " + searched.string() + "\n"), std::string::npos) << searched << "\n" << said;
    // The program has to stop before it tries to load single sprites.
    EXPECT_EQ(said.find("missing sprite"), std::string::npos) << said;
  }
  // A folder named by PAWFUSE_ASSETS that holds no art is the one named.
  int status = -1;
  const std::string said =
      run("PAWFUSE_ASSETS='" + root.path().string() + "' '" + (bin / "pawfuse").string() +
              "' --headless --script /dev/null 2>&1 >/dev/null",
          status);
  EXPECT_EQ(status, 2);
  // The scratch folder exists but has no sprites directly in it, and it must come first in the
  // list.
  EXPECT_NE(said.find("It looked in:\n  " + root.path().string() + "\n"), std::string::npos) << said;
}

}  // namespace
