// The window's clipboard and kept game: a code copied in the game is on
// SDL's clipboard for any other program, a code another program put there
// pastes into the game, and the game an import replaced is kept beside the
// store file, where the command line's import keeps it too.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "backends/sdl/sdl_transfer.h"
#include "platform/kept_game_file.h"
#include "platform/progress_code.h"

namespace fs = std::filesystem;

namespace {

class SdlClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    dir_ = fs::temp_directory_path() / ("pawfuse-sdl-transfer-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SDL_Quit();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(SdlClipboardTest, ACopiedCodeIsOnTheSystemClipboardAndPastesBack) {
  sdl::SdlTransfer transfer(dir_ / "prefs.json");
  const std::string code = pf::encode_progress({{"opened_cats", int32_t{5}}, {"save_money", 12.5f}});
  ASSERT_TRUE(transfer.copy_text(code));
  char* on_clipboard = SDL_GetClipboardText();
  ASSERT_NE(on_clipboard, nullptr);
  EXPECT_EQ(std::string(on_clipboard), code);
  SDL_free(on_clipboard);

  // Another program's text arrives as it is; the game decodes it.
  ASSERT_EQ(SDL_SetClipboardText(("from the other computer: " + code).c_str()), 0);
  transfer.request_clipboard();
  auto arrival = transfer.take_arrival();
  ASSERT_TRUE(arrival && arrival->text);
  EXPECT_EQ(pf::decode_progress(*arrival->text).values.at("opened_cats"), pf::PrefValue(int32_t{5}));
  EXPECT_FALSE(transfer.take_arrival()) << "one request, one arrival";

  // An empty clipboard brings nothing.
  ASSERT_EQ(SDL_SetClipboardText(""), 0);
  transfer.request_clipboard();
  arrival = transfer.take_arrival();
  ASSERT_TRUE(arrival);
  EXPECT_FALSE(arrival->text);
}

TEST_F(SdlClipboardTest, TheReplacedGameIsKeptBesideTheStoreFile) {
  const fs::path store = dir_ / "prefs.json";
  sdl::SdlTransfer transfer(store);
  EXPECT_FALSE(transfer.kept_game());
  const pf::StoredGame old_game = {{"Language", std::string("RUSSIAN")}, {"Era", int32_t{2}}};
  std::string problem;
  ASSERT_TRUE(transfer.keep_game(old_game, problem)) << problem;
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json.before-import"));
  EXPECT_EQ(pf::read_kept_game(store), old_game);
  // A second transfer on the same store (the next start) finds it.
  EXPECT_EQ(sdl::SdlTransfer(store).kept_game(), old_game);
  // One copy: the next import's game takes its place.
  ASSERT_TRUE(transfer.keep_game({{"Era", int32_t{3}}}, problem));
  EXPECT_EQ(transfer.kept_game(), (pf::StoredGame{{"Era", int32_t{3}}}));
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
