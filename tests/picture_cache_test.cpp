// The pictures a window rasterised come back on the next start at the same
// size from the player's cache folder, with the same pixels; a damaged file
// or picture is made again; the folder keeps only the last few sizes of this
// version; a game whose cache cannot be written still plays.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "backends/sdl/picture_cache.h"
#include "backends/sdl/surface_painter.h"
#include "state/asset_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 640, kH = 480;  // the background large enough to go in bands

// A few of the game's pictures at sizes no prebuilt art holds, laid out on
// a screen `w` pixels wide as on one kW wide.
std::vector<pf::DrawCommand> frame(int w = kW) {
  const float k = static_cast<float>(w) / kW;
  std::vector<pf::DrawCommand> list;
  auto sprite = [&](const char* name, float x, float y, float sw, float sh) {
    pf::DrawCommand d;
    d.sprite = name;
    d.center = {x * k, y * k};
    d.size = {sw * k, sh * k};
    list.push_back(d);
  };
  sprite("bg_main", kW / 2.0f, kH / 2.0f, kW, kH);
  sprite("dog01", 100, 120, 123, 123);
  sprite("egg", 260, 150, 77, 77);
  return list;
}
constexpr std::size_t kPictures = 3;

// The screen's pixels, row by row, without their unused byte.
std::vector<uint32_t> screen_pixels(const SDL_Surface* screen) {
  std::vector<uint32_t> out;
  for (int y = 0; y < screen->h; ++y) {
    auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch);
    for (int x = 0; x < screen->w; ++x) out.push_back(row[x] & 0xffffff);
  }
  return out;
}

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    IMG_Init(IMG_INIT_PNG);
    folder_ = fs::temp_directory_path() / ("pawfuse-kept-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fonts_ = std::make_unique<sdl::TtfFonts>("", "");  // the frames draw no text
  }
  void TearDown() override {
    fonts_.reset();
    fs::remove_all(folder_);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }

  struct Start {
    std::vector<uint32_t> pixels;
    std::size_t found = 0;
    std::vector<std::string> log;
  };
  // A start of the window at `w` x `h`: its painter draws the frame, then
  // the game ends (the cache writes what is new). With `keep` off, no cache.
  Start start(bool keep = true, int w = kW, int h = kH, const std::string& version = "1.0.0") {
    Start s;
    sdl::PictureCache cache(keep ? folder_.string() : "", version,
                            [&](const std::string& line) { s.log.push_back(line); });
    sdl::SurfacePainter painter(
        *fonts_, asset_dir() + "/sprites", [](const std::string&) {}, nullptr, &cache);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    painter.paint(screen, frame(w), {});
    s.pixels = screen_pixels(screen);
    SDL_FreeSurface(screen);
    s.found = cache.found();
    return s;
  }
  fs::path file(int w = kW, int h = kH) const {
    return sdl::PictureCache(folder_.string(), "1.0.0").file_for(w, h);
  }
  std::set<std::string> files() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder_)) out.insert(e.path().filename().string());
    return out;
  }

  fs::path folder_;
  std::unique_ptr<sdl::TtfFonts> fonts_;
};

TEST_F(PictureCacheTest, PicturesComeBackOnTheNextStartAtTheSameSizeWithTheSamePixels) {
  const Start drawn = start(false);
  const Start first = start();
  EXPECT_EQ(first.found, 0u) << "nothing kept yet";
  ASSERT_TRUE(fs::is_regular_file(file())) << "the first start keeps what it rasterised";
  EXPECT_EQ((fs::status(folder_).permissions() & fs::perms::all), fs::perms::owner_all)
      << "the folder is the player's own";
  const Start second = start();
  EXPECT_EQ(second.found, kPictures) << "the second start rasterises nothing";
  EXPECT_EQ(first.pixels, drawn.pixels);
  EXPECT_EQ(second.pixels, drawn.pixels) << "kept pictures draw the pixels rasterised ones do";
  EXPECT_TRUE(first.log.empty() && second.log.empty());
  EXPECT_EQ(start(true, 200, 150).found, 0u) << "another size is not this one";
}

// A window resized keeps the pictures of the size it settled at, not of
// the sizes it passed through, nor of one it left at once.
TEST_F(PictureCacheTest, AResizedWindowKeepsTheSizeItSettledAt) {
  {
    sdl::PictureCache cache(folder_.string(), "1.0.0");
    sdl::SurfacePainter painter(
        *fonts_, asset_dir() + "/sprites", [](const std::string&) {}, nullptr, &cache);
    SDL_Surface* passing = SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* settled = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    painter.paint(passing, frame(200), {});
    for (int i = 0; i < sdl::PictureCache::kCalmFrames + 2; ++i) painter.paint(settled, frame(), {});
    SDL_FreeSurface(passing);
    SDL_FreeSurface(settled);
  }
  EXPECT_FALSE(fs::exists(file(200, 150)));
  EXPECT_EQ(start().found, kPictures);
}

// On the first start at a size of the game's shape, the reference screen's
// pictures are rasterised ahead at this size: the frame that follows finds
// them all, with the pixels it would have rasterised. Another shape's
// sizes are not guessed.
TEST_F(PictureCacheTest, TheFirstStartAtASizeRasterisesTheReferencePicturesAhead) {
  fs::create_directories(folder_);
  const fs::path list = folder_ / "atlas.list";
  // This test's frame at a reference screen twice as large as drawn here.
  std::ofstream(list) << "bg_main 1280x960\ndog01 246x246\negg 154x154\nno_such_picture 10x10\n";
  for (const auto& [w, h, found] : {std::tuple{kW, kH, kPictures}, std::tuple{kW, kH + 40, std::size_t{0}}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    fs::remove_all(folder_ / "kept");
    sdl::PictureCache ahead((folder_ / "kept").string(), "1.0.0",
                            [](const std::string& l) { ADD_FAILURE() << l; });
    ahead.rasterise_ahead(list.string(), asset_dir() + "/sprites", 2 * kW, 2 * kH);
    ahead.use_size(w, h);
    ahead.flush();
    sdl::PictureCache cache((folder_ / "kept").string(), "1.0.0");
    sdl::SurfacePainter painter(
        *fonts_, asset_dir() + "/sprites", [](const std::string&) {}, nullptr, &cache);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    painter.paint(screen, frame(), {});
    const std::vector<uint32_t> pixels = screen_pixels(screen);
    SDL_FreeSurface(screen);
    EXPECT_EQ(cache.found(), found);
    if (h == kH) {
      // Rasterised whole ahead, where the window bands a large picture over
      // its cores: the rows where bands meet round a few levels apart (by
      // up to 6 of 255 on 709 pixels of this frame's 307,200).
      const std::vector<uint32_t> drawn = start(false).pixels;
      ASSERT_EQ(pixels.size(), drawn.size());
      int most = 0;
      std::size_t differ = 0;
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        int d = 0;
        for (int shift : {0, 8, 16})
          d = std::max(d, std::abs(static_cast<int>((pixels[i] >> shift) & 255) -
                                   static_cast<int>((drawn[i] >> shift) & 255)));
        most = std::max(most, d);
        differ += d > 0;
      }
      EXPECT_LE(most, 8) << differ << " pixels differ";
      EXPECT_LT(differ, pixels.size() / 100) << "more than where bands meet";
    }
  }
}

// Whatever happened to the file, the start draws right, and leaves the file
// whole for the one after.
TEST_F(PictureCacheTest, ADamagedCacheIsMadeAgain) {
  struct Case {
    const char* what;
    void (*damage)(const fs::path&);
    std::size_t found;  // pictures still used from it
    bool said;          // the log says the file was damaged
  };
  auto flip_last_picture_byte = [](const fs::path& f) {
    std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
    // The last picture ends at the end of the file, its last page padded:
    // a byte in the middle of its pixels is a byte of one picture.
    io.seekg(0, std::ios::end);
    const std::streamoff end = io.tellg();
    io.seekg(end - 3 * 4096);
    char c = 0;
    io.read(&c, 1);
    io.seekp(end - 3 * 4096);
    c = static_cast<char>(c ^ 0x5a);
    io.write(&c, 1);
  };
  const Case cases[] = {
      {"a picture's byte changed", flip_last_picture_byte, kPictures - 1, false},
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, 0, true},
      {"not a picture file",
       [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "{\"version\": 1}"; }, 0, true},
      {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }, 0, true},
  };
  const Start drawn = start(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    start();
    c.damage(file());
    const Start damaged = start();
    EXPECT_EQ(damaged.found, c.found);
    EXPECT_EQ(damaged.pixels, drawn.pixels);
    EXPECT_EQ(!damaged.log.empty(), c.said);
    EXPECT_EQ(start().found, kPictures) << "the file is whole again";
  }
}

TEST_F(PictureCacheTest, TheFolderKeepsTheLastSizesOfThisVersionOnly) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "pictures-0.9.0-400x300.art") << "an older version's";
  std::ofstream(folder_ / "notes.txt") << "not the game's";
  const int heights[] = {100, 120, 140, 160, 180, 200};
  std::set<std::string> last;
  for (int i = 0; i < 6; ++i) {
    start(true, heights[i] * 4 / 3, heights[i]);
    if (i >= 6 - sdl::PictureCache::kSizesKept)
      last.insert(file(heights[i] * 4 / 3, heights[i]).filename().string());
  }
  last.insert("notes.txt");
  EXPECT_EQ(files(), last);
  // A size played again is among the last again: the next new size pushes
  // out the one played longest ago.
  EXPECT_EQ(start(true, 140 * 4 / 3, 140).found, kPictures);
  start(true, 220 * 4 / 3, 220);
  EXPECT_TRUE(fs::exists(file(140 * 4 / 3, 140)));
  EXPECT_FALSE(fs::exists(file(160 * 4 / 3, 160)));
}

// The real game, as installed (no prebuilt art), started twice at one size:
// the second start draws its first frame from the kept pictures, and draws
// it the same. A cache folder it cannot write costs nothing but the cache.
TEST_F(PictureCacheTest, TheGameStartsFromItsKeptPicturesAndPlaysWithoutThem) {
  fs::create_directories(folder_);
  const fs::path script = folder_ / "shot.pfs";
  const fs::path blocked = folder_ / "a-file";
  std::ofstream(blocked) << "not a folder";
  auto play = [&](const std::string& cache, const std::string& shot, std::string& said) {
    std::ofstream(script) << "wait 0.5\nscreenshot " << shot << "\nquit\n";
    const fs::path err = folder_ / "stderr";
    std::string cmd =
        "env -u PAWFUSE_PICTURE_CACHE SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software "
        "SDL_AUDIODRIVER=dummy PAWFUSE_ATLAS= XDG_CACHE_HOME='" +
        cache + "' '" PAWFUSE_BINARY "' --scene 3 --screen 270x480 --seed 1 --prefs '" +
        (folder_ / "prefs.json").string() + "' --script '" + script.string() + "' 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    std::ifstream in(err);
    said.assign(std::istreambuf_iterator<char>(in), {});
    return status;
  };
  auto bytes = [](const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string said;
  const std::string cache = (folder_ / "cache").string();
  ASSERT_EQ(play(cache, (folder_ / "first.png").string(), said), 0) << said;
  const fs::path kept = fs::path(cache) / "pawfuse" / "pictures-" PAWFUSE_VERSION "-270x480.art";
  ASSERT_TRUE(fs::is_regular_file(kept)) << said;
  auto inode = [&] {
    struct stat st {};
    return ::stat(kept.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto written = inode();
  fs::remove(folder_ / "prefs.json");
  ASSERT_EQ(play(cache, (folder_ / "second.png").string(), said), 0) << said;
  EXPECT_EQ(bytes(folder_ / "second.png"), bytes(folder_ / "first.png"));
  EXPECT_EQ(inode(), written) << "the second start rasterised something to keep";

  fs::remove(folder_ / "prefs.json");
  ASSERT_EQ(play(blocked.string(), (folder_ / "blocked.png").string(), said), 0) << said;
  EXPECT_NE(said.find("cannot keep pictures in " + blocked.string() + "/pawfuse"), std::string::npos) << said;
  EXPECT_EQ(bytes(folder_ / "blocked.png"), bytes(folder_ / "first.png"));
}

}  // namespace
