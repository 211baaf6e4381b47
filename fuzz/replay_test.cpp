// Replays every input that once broke a fuzz target, and the hand-made seeds
// the fuzzers start from, through the same checks the fuzzers make. A crash
// fixed once stays fixed; run under the sanitizer build, a memory error that
// comes back is caught too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

struct Input {
  std::string target;
  fs::path file;
};

std::vector<Input> inputs() {
  std::vector<Input> out;
  for (const char* target : {"prefs_file", "script", "progress_code"}) {
    for (const fs::path& dir :
         {fs::path(PAWFUSE_FUZZ_REGRESSIONS) / target, fs::path(PAWFUSE_FUZZ_SEEDS) / target}) {
      std::error_code ec;
      std::vector<fs::path> files;
      for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const fs::path& f : files) out.push_back({target, f});
    }
  }
  return out;
}

// Names the file when a case fails, rather than dumping the struct's bytes.
void PrintTo(const Input& input, std::ostream* os) { *os << input.file.string(); }

class FuzzReplay : public ::testing::TestWithParam<Input> {};

TEST_P(FuzzReplay, RunsCleanly) {
  std::ifstream in(GetParam().file, std::ios::binary);
  ASSERT_TRUE(in) << GetParam().file;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // The targets abort on a broken rule; a crash ends this test with the file's name.
  if (GetParam().target == "prefs_file")
    fuzz_prefs_file(data, bytes.size());
  else if (GetParam().target == "progress_code")
    fuzz_progress_code(data, bytes.size());
  else
    fuzz_script(data, bytes.size());
}

std::string case_name(const ::testing::TestParamInfo<Input>& info) {
  std::string name = info.param.target + "_" +
                     info.param.file.parent_path().parent_path().filename().string() + "_" +
                     info.param.file.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Saved, FuzzReplay, ::testing::ValuesIn(inputs()), case_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzReplay);

}  // namespace
