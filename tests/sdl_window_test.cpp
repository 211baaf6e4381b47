// The window backend: what the player sees and does in a real SDL window,
// run with SDL's offscreen video driver (and under Xvfb when it is there)
// and the software renderer, whose pixels are the same on every machine.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/runner.h"
#include "backends/sdl/display_scale.h"
#include "backends/sdl/events.h"
#include "backends/sdl/pacing.h"
#include "backends/sdl/painter.h"
#include "backends/sdl/play.h"
#include "backends/sdl/renderer_choice.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_system.h"
#include "backends/sdl/sdl_text.h"
#include "backends/sdl/window_place.h"
#include "content/demo_scene.h"
#include "content/scenes.h"
#include "platform/audio.h"
#include "platform/file_prefs.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

#ifndef PAWFUSE_BINARY
// Used when the build passes no path. The script test puts this bare name in a shell command, so
// the program is then looked up on the PATH.
#define PAWFUSE_BINARY "pawfuse"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef PAWFUSE_SCRIPT_DIR
const std::string kSdlScripts = std::string(PAWFUSE_SCRIPT_DIR) + "/../scripts_sdl";
#else
// Relative to the folder the tests run in. The script test makes it absolute before its command
// changes folder.
const std::string kSdlScripts = "tests/scripts_sdl";
#endif

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A picture's pixels, read back as 32-bit ARGB.
class Picture {
 public:
  // Takes over the surface and frees it, even when the conversion fails. A null surface or a
  // failed conversion leaves w and h at 0 and px empty; at() then throws, because vector::at
  // checks the index.
  explicit Picture(SDL_Surface* s) {
    if (!s) return;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return;
    w = argb->w, h = argb->h;
    px.resize(static_cast<size_t>(w * h));
    // Copied row by row because a surface's pitch may be more than w * 4 bytes. px holds the rows
    // without gaps, which lets at() use y * w + x as the index.
    for (int y = 0; y < h; ++y)
      std::memcpy(&px[static_cast<size_t>(y * w)], static_cast<uint8_t*>(argb->pixels) + y * argb->pitch,
                  static_cast<size_t>(w) * 4);
    SDL_FreeSurface(argb);
  }
  static Picture load(const std::string& file) { return Picture(IMG_Load(file.c_str())); }

  // x must lie in 0..w-1: the check is on the combined index alone, so in a picture 400 wide x =
  // 400 on row 0 names the first pixel of row 1. Alpha, the top eight bits, is dropped.
  Rgb at(int x, int y) const {
    uint32_t p = px.at(static_cast<size_t>(y * w + x));
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }
  // Pixels in a box for which `pred` holds.
  template <class F>
  int count(int x0, int y0, int x1, int y1, F pred) const {
    // The right and bottom edges are left out: the box 0, 0, 400, 300 is exactly a whole 400 x 300
    // picture.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
    return n;
  }
  int w = 0, h = 0;
  std::vector<uint32_t> px;
};

// Compares channel by channel. The tolerance takes up rounding in blends and colour conversion:
// half of 255 may come out as 127 or 128, and both pass as 128.
bool near(Rgb a, Rgb b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}
bool whiteish(Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }

// The demo's lawn: Color{0.55, 0.78, 0.45}.
const Rgb kLawn{140, 199, 115};

// The process id keeps test programs that run at the same time apart. What an earlier run left
// under the same name is deleted first, so a second call with one name in one process empties the
// folder the first call gave.
fs::path fresh_dir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("pawfuse-sdl-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// A file that can't be opened reads as an empty string, not as an error.
std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// SDL with the offscreen video driver and the silent sound driver.
class SdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variables have to be set before SDL_Init, which picks the video driver from them. The
    // overwrite flag 1 puts them above whatever the caller's shell had set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // Sound is not part of this call; the tests that need it open it through MixerAudio, with the
    // dummy driver named above.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    IMG_Init(IMG_INIT_PNG);
  }
  void TearDown() override {
    // The installer is kept outside the fixture and often holds references to a test's local
    // variables. Cleared here, it can't be called by a later test after those variables are gone.
    Runner::scene_installer() = nullptr;
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
};

// ---------------------------------------------------------------------------
// The system language.

TEST(SdlLanguage, PicksTheFirstPreferredLanguageItKnowsElseEnglish) {
  // The table fixes three rules. Region, encoding and letter case don't matter: "uk_UA" and "UK"
  // both give Ukrainian. The earliest known entry wins: {"eo", "ru"} skips "eo" and gives Russian,
  // while {"de", "ru"} stops at German. An empty list, "C" or unknown codes alone end at English.
  struct Case {
    std::vector<std::string> preferred;
    std::string expected;
  } cases[] = {
      {{"ru"}, "Russian"},       {{"uk_UA"}, "Ukrainian"},  {{"be-BY"}, "Belarusian"},
      {{"en_GB"}, "English"},    {{"pt-BR"}, "Portuguese"}, {{"ru_RU.UTF-8"}, "Russian"},
      {{"eo", "ru"}, "Russian"}, {{"de", "ru"}, "German"},  {{}, "English"},
      {{"C"}, "English"},        {{"xx", "zz"}, "English"}, {{"UK"}, "Ukrainian"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (auto& p : c.preferred) joined += p + " ";
    EXPECT_EQ(sdl::pick_language(c.preferred), c.expected) << "preferred: " << joined;
  }
}

// The drag slop's density: a phone's dpi counts (160 dpi is one pixel a dp),
// a desktop's low dpi or an unknown one falls back to pixels per point.
TEST(SdlDensity, PixelsPerDpFollowThePhoneDisplayAndNeverFallBelowTheWindowScale) {
  // The expected value is the largest of dpi / 160, the scale and 1. So 420 dpi gives 2.625; 96
  // dpi would give 0.6, so a scale of 1 or 2 wins over it; and with dpi and scale both 0 the
  // result is still 1, which keeps the drag slop from shrinking to nothing.
  struct Case {
    float dpi, scale, expected;
  } cases[] = {{480, 1, 3}, {420, 1, 2.625f}, {160, 1, 1}, {96, 1, 1}, {0, 1, 1}, {96, 2, 2}, {0, 0, 1}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(sdl::pixels_per_dp(c.dpi, c.scale), c.expected) << c.dpi << " dpi, scale " << c.scale;
}

// Sets locale variables for one test and puts them back afterwards.
TEST(SdlDensity, TheDesktopsScaleComesFromXftDpiInQuarterSteps) {
  // The scale is dpi / 96, held between 1 and 4: 144 gives 1.5, 72 would give 0.75 and becomes 1,
  // 960 would give 10 and becomes 4. A value that isn't a number counts as 0, the same as no
  // entry, and 0 means scale 1. "MyXft.dpi" must not match, so finding the name somewhere inside a
  // line is not enough.
  struct Case {
    const char* resources;
    float dpi, scale;
  };
  for (Case c :
       {Case{"", 0, 1}, Case{"Xft.dpi:\t192\n", 192, 2}, Case{"Xcursor.size: 24\nXft.dpi: 144\n", 144, 1.5f},
        Case{"Xft.dpi:\t120\nXft.hinting: 1\n", 120, 1.25f}, Case{"Xft.dpi:\t72\n", 72, 1},
        Case{"Xft.dpi:\tlots\n", 0, 1}, Case{"Xft.dpi:\t960\n", 960, 4}, Case{"MyXft.dpi: 192\n", 0, 1}}) {
    SCOPED_TRACE(c.resources);
    // Exact comparison of floats works here because the dpi values are whole numbers and quarter
    // steps have exact binary forms.
    EXPECT_EQ(sdl::xft_dpi(c.resources), c.dpi);
    EXPECT_EQ(sdl::scale_from_dpi(sdl::xft_dpi(c.resources)), c.scale);
  }
}

TEST(WindowPlace, TheLargestPortraitThatFitsWithItsFrameNeverTallerThanTheScreen) {
  // The wanted sizes are whole multiples of 9 x 16. In the first case the frame leaves 740 - 32 -
  // 2 = 706 rows, room for 44 steps of 16, hence 396 x 704. The rest is shared out: x is 2 + (1362
  // - 396) / 2 = 485, and y is 32 + (706 - 704) / 2 = 33.
  struct Case {
    sdl::Rect usable;
    sdl::Frame frame;
    sdl::Rect want;
  };
  for (Case c : {Case{{0, 0, 1366, 740}, {32, 2, 2, 2}, {485, 33, 396, 704}},
                 Case{{1920, 28, 1080, 1892}, {20, 1, 5, 1}, {1938, 53, 1044, 1856}},
                 Case{{0, 0, 100, 60}, {32, 2, 2, 2}, {45, 37, 9, 16}}}) {
    const sdl::Rect got = sdl::fit_portrait(c.usable, c.frame);
    EXPECT_EQ(got, c.want) << got.x << "," << got.y << " " << got.w << "x" << got.h;
    // The returned rectangle is the picture without its frame, so the frame is added back before
    // comparing with the screen. Second case: 53 - 20 = 33 is not above 28, and 53 + 1856 + 5 =
    // 1914 is within 28 + 1892 = 1920.
    EXPECT_GE(got.y - c.frame.top, c.usable.y) << "the title bar on the screen";
    EXPECT_LE(got.y + got.h + c.frame.bottom, c.usable.y + c.usable.h) << "the bottom on the screen";
  }
}

// Clears the locale variables while it lives and restores them in its destructor, which also runs
// when a failed ASSERT leaves the test early. Without the clearing, the language settings of the
// machine running the tests would decide the results.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (const char* v : kVariables) {
      const char* old = std::getenv(v);
      // The text is copied because the pointer from getenv may not stay valid once the environment
      // changes. An empty optional records that the variable was not set, which differs from being
      // set to an empty string.
      saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  ~LocaleEnvironment() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }

 private:
  static constexpr const char* kVariables[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
  // Entry i belongs to kVariables[i]; the destructor relies on both having the same order.
  std::vector<std::optional<std::string>> saved_;
};

TEST(SdlLanguage, AsksTheSystemUnlessGivenOne) {
  LocaleEnvironment env;  // SDL reads the POSIX locale variables on Linux
  // The checks build on each other's environment. With LANG=ru_RU.UTF-8, adding LANGUAGE=uk:ru
  // changes nothing; once LANG is C, the first entry of LANGUAGE, uk, decides; with LANGUAGE gone
  // as well, English is left. A new SdlSystem is made for each check, so none can answer from an
  // earlier state.
  setenv("LANG", "ru_RU.UTF-8", 1);
  EXPECT_EQ(sdl::SdlSystem().system_language(), "Russian");
  setenv("LANGUAGE", "uk:ru", 1);
  EXPECT_EQ(sdl::SdlSystem().system_language(), "Russian") << "LANG comes first";
  setenv("LANG", "C", 1);
  EXPECT_EQ(sdl::SdlSystem().system_language(), "Ukrainian")
      << "C names no language; the next preference counts";
  unsetenv("LANGUAGE");
  EXPECT_EQ(sdl::SdlSystem().system_language(), "English");
  // A language handed to the constructor wins over the environment, where LANG is still C.
  EXPECT_EQ(sdl::SdlSystem("Belarusian").system_language(), "Belarusian");
}

// ---------------------------------------------------------------------------
// Drawing a draw list, on a software renderer over a plain surface.

class PainterTest : public SdlTest {
 protected:
  void SetUp() override {
    SdlTest::SetUp();
    // The software renderer draws straight into this surface, so these tests need no window. The
    // surface has to outlive the renderer.
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    std::string assets = asset_dir();
    fonts_ = std::make_unique<sdl::TtfFonts>(sdl::find_font(assets, "Manrope-Bold.ttf"),
                                             sdl::find_font(assets, "Manrope-Regular.ttf"));
    ASSERT_TRUE(fonts_->ok());
    painter_ = std::make_unique<sdl::Painter>(renderer_, *fonts_, assets + "/sprites",
                                              [this](const std::string& l) { log_.push_back(l); });
  }
  void TearDown() override {
    // Taken down in the reverse order of use: the painter draws with the fonts and the renderer,
    // and the renderer draws into the surface. The null checks matter because gtest runs TearDown
    // even when an ASSERT stopped SetUp halfway.
    painter_.reset();
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    SdlTest::TearDown();
  }
  // The default advert view means no advert. Picture frees the surface that read_pixels returns.
  Picture paint(const std::vector<pf::DrawCommand>& list, sdl::AdvertView ad = {}) {
    painter_->paint(list, ad);
    return Picture(painter_->read_pixels());
  }
  // Places are given by the centre, in pixels of the 400 x 300 target, and the rotation is in
  // degrees.
  static pf::DrawCommand rect(pf::Vec2 c, pf::Vec2 size, pf::Color col, float rotation = 0) {
    pf::DrawCommand d;
    d.kind = pf::DrawCommand::Rect;
    d.center = c, d.size = size, d.color = col, d.rotation = rotation;
    return d;
  }
  static pf::DrawCommand sprite(const std::string& name, pf::Vec2 c, pf::Vec2 size) {
    pf::DrawCommand d;
    d.kind = pf::DrawCommand::Sprite;
    d.sprite = name, d.center = c, d.size = size;
    return d;
  }
  // The width is that of the box, not of the text, and the alignment works inside it: centre 200
  // and width 360 put the box at 20 to 380. The box is 1.25 times the font size high.
  static pf::DrawCommand text(const std::string& t, pf::Vec2 c, float width, float px, pf::HAlign align) {
    pf::DrawCommand d;
    d.kind = pf::DrawCommand::TextRun;
    d.text = t, d.center = c, d.size = {width, px * 1.25f}, d.font_px = px, d.halign = align;
    return d;
  }

  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<sdl::TtfFonts> fonts_;
  std::unique_ptr<sdl::Painter> painter_;
  std::vector<std::string> log_;
};

TEST_F(PainterTest, DrawsInOrderWithOpacityAndRotation) {
  Picture p = paint({
      rect({100, 100}, {100, 100}, {1, 0, 0, 1}),
      rect({150, 100}, {100, 100}, {0, 0, 1, 0.5f}),   // half over the red, half over black
      rect({300, 150}, {100, 100}, {0, 1, 0, 1}, 45),  // a diamond
  });
  EXPECT_TRUE(near(p.at(70, 100), {255, 0, 0}));
  // Red covers x 50 to 150 and blue 100 to 200, so 125 lies in both: half red and half blue, about
  // (128, 0, 128). At 180 the same blue lies over black and gives half blue.
  EXPECT_TRUE(near(p.at(125, 100), {128, 0, 128}));  // later commands lie on top, blended
  EXPECT_TRUE(near(p.at(180, 100), {0, 0, 128}));
  EXPECT_TRUE(near(p.at(300, 150), {0, 255, 0}));
  // Half the diagonal of a 100-pixel square is about 70.7, so the tip reaches up to y = 79, while
  // the unrotated square would begin at 100. The point (255, 105) is 45 away in both directions;
  // 90 is more than 70.7, so it is outside the diamond.
  EXPECT_TRUE(near(p.at(300, 85), {0, 255, 0}));  // the tip reaches out past the unrotated square
  EXPECT_TRUE(near(p.at(255, 105), {0, 0, 0}));   // ... and its corners are cut off
}

// The background and field under the moving dogs are drawn once into a layer
// of their own and copied: the frames look exactly as if drawn in full, and a
// change under the dogs is drawn at once.
TEST_F(PainterTest, StillLayersUnderMovingThingsDrawTheSamePixels) {
  // Commands 0 and 1, the background and the field, don't depend on t; the dog and the small
  // square change every frame. A colour change in the field alters command 1 and so makes the
  // lower part count as new.
  auto frame = [](int t, pf::Color field) {
    std::vector<pf::DrawCommand> list{sprite("bg_main", {200, 150}, {400, 300}),
                                      rect({200, 170}, {360, 220}, field),
                                      sprite("dog01", {60.0f + 7.5f * t, 150}, {90, 90}),
                                      rect({300, 40 + 3.0f * t}, {40, 40}, {1, 0, 0, 0.6f}, 5.0f * t)};
    list[2].rotation = 3.0f * t;
    return list;
  };
  auto drawn_in_full = [&](const std::vector<pf::DrawCommand>& list) {
    // A new painter has no earlier frames and so no layer to copy from. It draws on the same
    // renderer and overwrites the target, so the frame under test has to be read back before this
    // is called.
    sdl::Painter fresh(renderer_, *fonts_, asset_dir() + "/sprites", [](const std::string&) {});
    fresh.paint(list, {});
    return Picture(fresh.read_pixels());
  };
  const pf::Color green{0.2f, 0.7f, 0.3f, 0.8f}, brown{0.5f, 0.3f, 0.1f, 0.8f};
  struct Case {
    // The layer comes into use on the fifth frame with the same lower commands: frames 0 to 3 copy
    // nothing and frame 4 copies both. The brown field arrives at frame 6, which starts the count
    // again, so copying resumes at frame 10.
    int t;
    pf::Color field;
    std::size_t still;  // commands copied from the layer
  } cases[] = {{0, green, 0}, {1, green, 0}, {2, green, 0}, {3, green, 0}, {4, green, 2}, {5, green, 2},
               {6, brown, 0}, {7, brown, 0}, {8, brown, 0}, {9, brown, 0}, {10, brown, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.t));
    Picture p = paint(frame(c.t, c.field));
    EXPECT_EQ(painter_->still_commands(), c.still);
    EXPECT_TRUE(p.px == drawn_in_full(frame(c.t, c.field)).px);
  }
}

TEST_F(PainterTest, SpritesComeFromTheArtAndAMissingOneIsMagentaAndReportedOnce) {
  std::vector<pf::DrawCommand> list{sprite("dog01", {100, 150}, {180, 180}),
                                    sprite("no_such_art", {300, 150}, {80, 80})};
  // Painted twice, so that a missing sprite reported on every frame would show up as two log
  // lines.
  paint(list);
  Picture p = paint(list);
  // The box is the sprite's own: 180 pixels square around (100, 150). At least a fifth of it, 6480
  // of 32400 pixels, has to differ from the black target, since the art has see-through parts.
  int dog = p.count(10, 60, 190, 240, [](Rgb c) { return !near(c, {0, 0, 0}, 10); });
  EXPECT_GT(dog, 180 * 180 / 5) << "the dog's picture covers much of its box";
  EXPECT_TRUE(near(p.at(300, 150), {255, 0, 255}));
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "missing sprite no_such_art"), 1);
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(PainterTest, TextIsAsWideAsMeasuredSoWrappingMatchesTheScreen) {
  for (const std::string& line : {std::string("Drag the dogs!"), std::string("Тащи собак!")}) {
    for (pf::HAlign align : {pf::HAlign::Left, pf::HAlign::Right}) {
      Picture p = paint({text(line, {200, 150}, 360, 32, align)});
      // These start values let the first inked pixel set both ends. If nothing was drawn, right
      // stays at -1 and the ASSERT below stops the test before the widths are compared.
      int left = p.w, right = -1;
      for (int y = 120; y < 180; ++y)
        for (int x = 0; x < p.w; ++x)
          if (p.at(x, y).r > 40) left = std::min(left, x), right = std::max(right, x);
      ASSERT_GE(right, 0) << line << " drew nothing";
      // The ink is a little narrower than the advance widths the measure
      // adds up: the first and last letters' side bearings.
      float measured = fonts_->text_width(line, 32);
      // Both ends are inked pixels, hence the + 1. The box runs from 200 - 180 = 20 to 380, which
      // are the edges expected below for left and right alignment.
      EXPECT_NEAR(right - left + 1, measured, 10) << line;
      if (align == pf::HAlign::Left)
        EXPECT_NEAR(left, 20, 5) << line;
      else
        EXPECT_NEAR(right, 380, 8) << line;
    }
  }
}

TEST_F(PainterTest, TextTexturesStayBoundedHoweverManyTextsAreDrawn) {
  // 600 different texts against a limit of 256, then 298 sizes of one sprite, 8 to 899 in steps of
  // 3, against a limit of 160. Both loops go well past their limit, so textures have to be dropped
  // along the way for the checks to hold.
  for (int i = 0; i < 600; ++i)
    paint({text("Seconds: " + std::to_string(i), {200, 150}, 360, 24, pf::HAlign::Center)});
  EXPECT_LE(painter_->text_textures(), 256u);
  for (int size = 8; size < 900; size += 3) paint({sprite("coin", {200, 150}, {float(size), float(size)})});
  EXPECT_LE(painter_->sprite_textures(), 160u);
}

TEST_F(PainterTest, TheAdvertCoversTheGameWithACloseButton) {
  // The white rectangle fills the target, so a point the advert failed to cover would read 255.
  // The place of the button comes from the same advert_close_button function that the window tests
  // use to click it.
  Picture p = paint({rect({200, 150}, {400, 300}, {1, 1, 1, 1})}, {true, 4});
  sdl::PixelRect close = sdl::advert_close_button(400, 300);
  EXPECT_LT(p.at(10, 290).r, 40) << "the game is hidden under the advert";
  EXPECT_GT(p.at(int(close.x + 2), int(close.y + 2)).r, 200) << "the close button shows";
  EXPECT_GT(p.count(0, 0, 400, 300, whiteish), 200) << "title and countdown";
  EXPECT_GE(close.w, 44) << "a thumb can hit it";
}

// ---------------------------------------------------------------------------
// The window: events in, the game reacting, the picture out.

pf::Vec2 screen_centre(pf::App& app, const std::string& name) {
  // Goes from the middle of the object's own box through its world matrix and the camera to window
  // pixels. The object must exist in the scene. The answer holds for the current layout only, so
  // ask again after a resize or a move.
  pf::Object* o = app.scene().find(name);
  pf::Object::Box b = o->local_box();
  return app.camera().world_to_screen(o->world_matrix().apply({b.x + b.w / 2, b.y + b.h / 2}));
}

// Only queues the event; the game sees it when a loop step reads the queue. Coordinates are cut
// down to whole pixels, which is one reason the position checks allow a little slack.
void push_mouse(Uint32 type, pf::Vec2 p) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    // The left button is marked as held, which makes this motion a drag; is_touch does not count a
    // motion without it.
    e.motion.x = static_cast<int>(p.x), e.motion.y = static_cast<int>(p.y), e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(p.x), e.button.y = static_cast<int>(p.y);
  }
  SDL_PushEvent(&e);
}

// SDL gives finger positions as fractions of the window, so w and h must be the window's current
// size. The fixed id makes down, motion and up belong to one finger.
void push_finger(Uint32 type, pf::Vec2 p, int w, int h, SDL_FingerID id = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = p.x / static_cast<float>(w), e.tfinger.y = p.y / static_cast<float>(h);
  SDL_PushEvent(&e);
}

void push_event(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

class WindowTest : public SdlTest {
 protected:
  void SetUp() override {
    SdlTest::SetUp();
    std::string err;
    // The demo's pixel checks and the finger events count on this size.
    screen_ = sdl::Screen::open(540, 960, asset_dir(), err);
    ASSERT_TRUE(screen_) << err;
    screen_->sync_sizes(system_, router_);
    dir_ = fresh_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // Reverse order of building: the loop refers to the screen and the session, and the session
  // refers to the audio and the screen's fonts. SDL itself goes last.
  void TearDown() override {
    loop_.reset();
    session_.reset();
    audio_.reset();
    screen_.reset();
    fs::remove_all(dir_);
    SdlTest::TearDown();
  }
  // May be called more than once in a test. The old loop and session go before the audio is
  // replaced, since both still lead to it. The store path stays the same, so a second start finds
  // what the first one saved.
  void start(int scene, std::function<void(pf::App&)> installer) {
    Runner::scene_installer() = std::move(installer);
    RunnerOptions opt;
    opt.scene = scene;
    loop_.reset();
    session_.reset();  // one game at a time on the store
    audio_ = std::make_unique<sdl::MixerAudio>(asset_dir() + "/sounds", [](const std::string&) {});
    session_ = std::make_unique<sdl::Session>(opt, (dir_ / "prefs.json").string(), system_, *audio_,
                                              screen_->fonts());
    session_->start();
    loop_ = std::make_unique<sdl::PlayLoop>(*screen_, *session_, system_);
  }
  // Game time moves by a fixed sixtieth of a second a step, whatever the machine's speed. Things
  // timed by the real clock, such as the store notice, need a real delay instead.
  void steps(int n) {
    for (int i = 0; i < n; ++i) loop_->step(1.0f / 60);
  }
  // An empty string from screenshot means success. The file is overwritten by the next shot, but
  // the returned Picture holds its own copy of the pixels, so earlier shots can still be compared.
  Picture shot() {
    std::string file = (dir_ / "shot.png").string();
    EXPECT_EQ(screen_->screenshot(session_->app(), &session_->ads(), file), "");
    return Picture::load(file);
  }
  pf::App& app() { return session_->app(); }

  // Given a language, so the machine's locale plays no part. The members below are declared after
  // the things they use, so that their destruction runs in the right order as well.
  sdl::SdlSystem system_{"English"};
  sdl::EventRouter router_;
  std::unique_ptr<sdl::Screen> screen_;
  std::unique_ptr<sdl::MixerAudio> audio_;
  std::unique_ptr<sdl::Session> session_;
  std::unique_ptr<sdl::PlayLoop> loop_;
  fs::path dir_;
};

void install_demo(pf::App& app) { app.register_scene(kDemoScene, build_demo_scene); }

TEST_F(WindowTest, MouseAndFingerDragADogAndClickTheButton) {
  for (bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch" : "mouse");
    start(kDemoScene, install_demo);
    steps(2);
    pf::Vec2 from = screen_centre(app(), "Dog_1");
    pf::Vec2 to = from + pf::Vec2{150, 200};
    auto send = [&](Uint32 mouse, Uint32 finger, pf::Vec2 p) {
      if (touch)
        push_finger(finger, p, 540, 960);
      else
        push_mouse(mouse, p);
    };
    // The press gets a step of its own before the finger moves. The drag then goes in five moves
    // of (30, 40) pixels, one a step, as a real hand would spread it over frames.
    send(SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, from);
    steps(1);
    for (int i = 1; i <= 5; ++i) {
      send(SDL_MOUSEMOTION, SDL_FINGERMOTION, from + (to - from) * (i / 5.0f));
      steps(1);
    }
    send(SDL_MOUSEBUTTONUP, SDL_FINGERUP, to);
    // The drop and the click on the button are queued together, so the events of one step have to
    // be handled in order: the drag must end before the next press begins.
    pf::Vec2 button = screen_centre(app(), "button_demo_press");
    send(SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, button);
    send(SDL_MOUSEBUTTONUP, SDL_FINGERUP, button);
    steps(2);

    pf::Vec2 now = screen_centre(app(), "Dog_1");
    EXPECT_NEAR(now.x, to.x, 1.5f);
    EXPECT_NEAR(now.y, to.y, 1.5f);
    // Expected to be 1 in both rounds: start() builds a new game for the touch round, so the count
    // doesn't carry over from the mouse.
    EXPECT_EQ(app().scene().find("Text_demo_button")->get<pf::Text>()->text, "Pressed 1 / Нажато 1");
    Picture p = shot();
    EXPECT_TRUE(near(p.at(int(from.x), int(from.y)), kLawn)) << "the dog left its place";
    EXPECT_GT(p.count(int(to.x) - 40, int(to.y) - 40, int(to.x) + 40, int(to.y) + 40,
                      [](Rgb c) { return !near(c, kLawn); }),
              800)
        << "the dog is drawn where it was dropped";
  }
}

// A scene with one button that asks for a rewarded video.
struct AdvertScene {
  // Outlives the build of the scene: the button's handler and the advert's callback both write
  // here through `this`, so the object must stay alive while steps run.
  int presses = 0;
  std::vector<pf::AdResult> results;
  void install(pf::App& app) {
    app.register_scene(0, [this](pf::Scene& s) {
      pf::Object& canvas = s.create("Canvas");
      canvas.add<pf::Canvas>().fit();
      pf::Object& b = s.create("button_watch", &canvas);
      b.set_size({600, 300});
      b.add<pf::Image>();
      pf::App* a = &s.app();
      b.add<pf::Button>("button_watch", [this, a] {
        ++presses;
        // The callback runs when the advert ends, not when it is asked for, so results stays empty
        // while the advert is on the screen.
        a->ads().show("rewardedVideo", [this](pf::AdResult r) { results.push_back(r); });
      });
    });
  }
};

TEST_F(WindowTest, TheAdvertBlocksTheGameUntilItsCloseButtonSkipsIt) {
  AdvertScene scene;
  start(0, [&](pf::App& a) { scene.install(a); });
  steps(1);
  pf::Vec2 button = screen_centre(app(), "button_watch");
  push_mouse(SDL_MOUSEBUTTONDOWN, button);
  push_mouse(SDL_MOUSEBUTTONUP, button);
  steps(2);
  ASSERT_EQ(scene.presses, 1);
  ASSERT_TRUE(session_->ads().showing());
  // At most two frames of a sixtieth of a second have passed, about 0.033 s, which fits within the
  // 0.05 s allowed.
  EXPECT_NEAR(session_->ads().remaining(), pf::kSimulatedAdvertSeconds, 0.05f);

  push_mouse(SDL_MOUSEBUTTONDOWN, button);
  push_mouse(SDL_MOUSEBUTTONUP, button);
  steps(2);
  EXPECT_EQ(scene.presses, 1) << "the advert covers the button";
  Picture p = shot();
  EXPECT_LT(p.at(int(button.x) - 120, int(button.y) + 60).r, 80)
      << "the white button is hidden under the advert";

  sdl::PixelRect close = sdl::advert_close_button(540, 960);
  pf::Vec2 x{close.x + close.w / 2, close.y + close.h / 2};
  push_mouse(SDL_MOUSEBUTTONDOWN, x);
  push_mouse(SDL_MOUSEBUTTONUP, x);
  steps(1);
  EXPECT_FALSE(session_->ads().showing());
  EXPECT_EQ(scene.results, std::vector<pf::AdResult>{pf::AdResult::Skipped});
  // The same press at the same place as before: it shows that the close click took the advert away
  // for input too, not only from the picture.
  push_mouse(SDL_MOUSEBUTTONDOWN, button);
  push_mouse(SDL_MOUSEBUTTONUP, button);
  steps(1);
  EXPECT_EQ(scene.presses, 2) << "the game answers again";
}

TEST_F(WindowTest, EscapeClosesTheAdvertAsItsCloseButtonDoes) {
  AdvertScene scene;
  start(0, [&](pf::App& a) { scene.install(a); });
  steps(1);
  pf::Vec2 button = screen_centre(app(), "button_watch");
  push_mouse(SDL_MOUSEBUTTONDOWN, button);
  push_mouse(SDL_MOUSEBUTTONUP, button);
  steps(2);
  ASSERT_TRUE(session_->ads().showing());
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  steps(1);
  EXPECT_FALSE(session_->ads().showing());
  EXPECT_EQ(scene.results, std::vector<pf::AdResult>{pf::AdResult::Skipped});
  Picture p = shot();
  EXPECT_GT(p.at(int(button.x), int(button.y)).r, 200) << "the white button shows again";
}

// Counts its quit steps and keeps a mark in the store when it quits.
class QuitCounter : public pf::Component {
 public:
  // Static, so a test can read it without finding the component. It outlives a test for the same
  // reason, and tests that use it set it to 0 first.
  inline static int quits = 0;
  void on_quit() override {
    ++quits;
    // This only changes the prefs. Finding the mark in the file afterwards proves that the store
    // is written after the components' on_quit and not before.
    app().prefs().set_int("quit_mark", quits);
  }
};

TEST_F(WindowTest, BackgroundSavesAsAtAQuitAndHoldsTheGame) {
  QuitCounter::quits = 0;
  int builds = 0;
  start(0, [&](pf::App& a) {
    a.register_scene(0, [&](pf::Scene& s) {
      ++builds;
      pf::Object& keeper = s.create("Keeper");
      keeper.add<QuitCounter>();
      auto& music = keeper.add<pf::AudioSource>();
      music.clip = "gameplay_music";
      music.loop = true;
    });
  });
  steps(1);
  app().scene().find("Keeper")->get<pf::AudioSource>()->play();
  steps(1);
  uint32_t keeper = app().scene().find("Keeper")->id();
  ASSERT_GE(audio_->channel_of(keeper), 0);
  push_event(SDL_APP_WILLENTERBACKGROUND);
  steps(1);
  EXPECT_EQ(QuitCounter::quits, 1);
  EXPECT_TRUE(loop_->paused());
  EXPECT_FALSE(app().quitting()) << "the game waits rather than ends";
  // Read from the file while the game is still open, so a value held only in memory would not
  // pass.
  EXPECT_EQ(pf::FilePrefStore::peek(dir_ / "prefs.json")["quit_mark"], pf::PrefValue(int32_t{1}))
      << "the store is on disk before the system may end the process";
  uint64_t frame = app().frame_count();
  steps(3);
  EXPECT_EQ(app().frame_count(), frame) << "no frames run while put away";

  // Here step returns false, which ends the loop, whereas going to the background left it running.
  // The second quit saves what might have changed since; builds staying at 1 shows that the scene
  // was not built again.
  push_event(SDL_APP_TERMINATING);
  EXPECT_FALSE(loop_->step(1.0f / 60));
  EXPECT_EQ(QuitCounter::quits, 2) << "ending the process saves once more";
  EXPECT_EQ(builds, 1);
}

TEST_F(WindowTest, ComingBackFromTheBackgroundGoesOnWhereTheGameWas) {
  QuitCounter::quits = 0;
  int builds = 0;
  start(0, [&](pf::App& a) {
    a.register_scene(0, [&](pf::Scene& s) {
      ++builds;
      pf::Object& keeper = s.create("Keeper");
      keeper.add<QuitCounter>();
      auto& music = keeper.add<pf::AudioSource>();
      music.clip = "gameplay_music";
      music.loop = true;
    });
  });
  steps(1);
  app().scene().find("Keeper")->get<pf::AudioSource>()->play();
  // The object's id is compared after the return. A rebuilt scene could hold a Keeper too, but the
  // same id together with an unchanged build count shows it is the same one.
  uint32_t keeper = app().scene().find("Keeper")->id();
  uint64_t frame = app().frame_count();
  push_event(SDL_APP_WILLENTERBACKGROUND);
  steps(3);
  push_event(SDL_APP_DIDENTERFOREGROUND);
  steps(2);
  EXPECT_FALSE(loop_->paused());
  EXPECT_EQ(builds, 1) << "the same game goes on";
  EXPECT_EQ(app().scene().find("Keeper")->id(), keeper);
  EXPECT_GT(app().frame_count(), frame);
  EXPECT_GE(audio_->channel_of(keeper), 0) << "the music goes on too";
  push_event(SDL_QUIT);
  EXPECT_FALSE(loop_->step(1.0f / 60));
  // One quit step for going to the background and one for SDL_QUIT; coming back adds none.
  EXPECT_EQ(QuitCounter::quits, 2);
}

// A store that saves nothing says so in a band over the top of the game,
// which goes after a while; the game plays on under it.
TEST_F(WindowTest, AStoreNoticeShowsOverTheGameForAWhile) {
  // An empty path with a reason stands for a player with no usable folder. The session takes this
  // store directly, which is why the test can't use start(), where the store is a file in the
  // test's folder.
  sdl::PlayerStore store = sdl::open_player_store("", "no home folder");
  ASSERT_NE(store.notice, "");
  Runner::scene_installer() = install_demo;
  RunnerOptions opt;
  opt.scene = kDemoScene;
  audio_ = std::make_unique<sdl::MixerAudio>(asset_dir() + "/sounds", [](const std::string&) {});
  session_ = std::make_unique<sdl::Session>(opt, std::move(store), system_, *audio_, screen_->fonts());
  session_->start();
  const std::vector<std::string> log = app().take_log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.find("no user data folder can be used (no home folder)") != std::string::npos;
  })) << ::testing::PrintToString(log);
  loop_ = std::make_unique<sdl::PlayLoop>(*screen_, *session_, system_);
  steps(1);
  const Picture plain = shot();
  // Half a second on the real clock, not in game time. That is why the test below waits 600 ms
  // with SDL_Delay; a few more steps would not make the notice go.
  screen_->set_notice(session_->notice(), 0.5);
  steps(1);
  const Picture noticed = shot();
  auto dark = [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; };
  EXPECT_GT(noticed.count(40, 20, 500, 60, dark), 500) << "a dark band at the top";
  EXPECT_GT(noticed.count(40, 20, 500, 120, whiteish), 50) << "its text";
  EXPECT_EQ(noticed.at(270, 700).r, plain.at(270, 700).r) << "the game below is as it was";
  SDL_Delay(600);
  steps(1);
  // Compared with the count from before the notice rather than with zero, since the game's own
  // picture may have dark pixels in that band.
  EXPECT_EQ(shot().count(40, 20, 500, 60, dark), plain.count(40, 20, 500, 60, dark)) << "gone after its time";
}

TEST_F(WindowTest, ResizingTheWindowResizesTheGameScreen) {
  start(kDemoScene, install_demo);
  steps(1);
  SDL_SetWindowSize(screen_->window(), 600, 800);
  // The new size arrives as an event, so the loop has to run before the camera knows of it. The
  // lawn is then checked at x = 590, past the old right edge at 540.
  steps(2);
  EXPECT_EQ(app().camera().screen_width, 600);
  EXPECT_EQ(app().camera().screen_height, 800);
  Picture p = shot();
  EXPECT_EQ(p.w, 600);
  EXPECT_EQ(p.h, 800);
  EXPECT_TRUE(near(p.at(590, 790), kLawn)) << "the lawn fills the new size";
}

void push_key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

// The active button bound to `handler` (names repeat across hidden dialogs).
pf::Object* bound_button(pf::App& app, const std::string& handler) {
  // Gives null when no active button matches, and the last one visited when several do.
  pf::Object* found = nullptr;
  app.scene().walk([&](pf::Object& o) {
    if (auto* b = o.get<pf::Button>(); b && b->handler == handler && o.active_in_hierarchy()) found = &o;
  });
  return found;
}

// Declared here because the next test needs it and its body stands further down, after ResizeTest.
int differing_pixels(const Picture& a, const Picture& b, int y0, int y1);

TEST_F(WindowTest, EscapeClosesTheMenuInFrontAndTheFullScreenKeysSwitchTheWindow) {
  start(3, install_game_scenes);
  steps(3);
  Picture closed = shot();
  pf::Object* open = bound_button(app(), "button_shop_open");
  ASSERT_TRUE(open);
  pf::Object::Box box = open->local_box();
  pf::Vec2 at =
      app().camera().world_to_screen(open->world_matrix().apply({box.x + box.w / 2, box.y + box.h / 2}));
  push_mouse(SDL_MOUSEBUTTONDOWN, at);
  push_mouse(SDL_MOUSEBUTTONUP, at);
  steps(2);
  ASSERT_TRUE(app().scene().find("Menu_shop")->active_in_hierarchy());
  Picture shop = shot();
  // The rows 200 to 760 hold 540 * 560 = 302400 pixels, and the shop has to change more than
  // 108000 of them. After closing, fewer than 10800 may differ, which leaves room for things that
  // moved in the meantime.
  EXPECT_GT(differing_pixels(closed, shop, 200, 760), 540 * 200) << "the shop covers the middle";

  push_key(SDLK_RETURN);  // the shop has no OK
  steps(1);
  EXPECT_TRUE(app().scene().find("Menu_shop")->active_in_hierarchy());
  push_key(SDLK_ESCAPE);
  steps(2);
  EXPECT_FALSE(app().scene().find("Menu_shop")->active_in_hierarchy());
  EXPECT_LT(differing_pixels(closed, shot(), 200, 760), 540 * 20) << "the main screen shows again";

  // The two keys switch one state: F11 goes to full screen and Alt+Return comes back from it. The
  // window must then have its old size again, not the screen's.
  push_key(SDLK_F11);
  steps(2);
  EXPECT_TRUE(screen_->full_screen());
  push_key(SDLK_RETURN, KMOD_LALT);
  steps(2);
  EXPECT_FALSE(screen_->full_screen());
  int w = 0, h = 0;
  screen_->window_size(w, h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_EQ(shot().w, 540);
}

// The main screen in a window of one size, resized to another (or not), with
// the third era's view chosen: what the player sees, and where the era
// highlight and the dogs are.
struct MainScreenLook {
  // Picture has no default constructor; a null surface gives an empty one until the real shot is
  // assigned.
  Picture picture{nullptr};
  pf::Vec2 glow, era_button;               // screen pixels
  std::vector<pf::Vec2> dogs, dogs_world;  // screen pixels, world units
  std::vector<pf::Vec2> dogs_world_before_resize;
};

class ResizeTest : public WindowTest {
 protected:
  // Plays the same start each time, so two calls can be compared pixel by pixel: a new window, a
  // store written from scratch, the same click and the same number of steps. Without resize_to it
  // gives the look of a fresh start at w x h.
  MainScreenLook play_main_screen(int w, int h, std::optional<std::pair<int, int>> resize_to) {
    loop_.reset();
    session_.reset();
    screen_.reset();
    std::string err;
    screen_ = sdl::Screen::open(w, h, asset_dir(), err);
    EXPECT_TRUE(screen_) << err;
    screen_->sync_sizes(system_, router_);
    // Six dogs on the three layers of a player who reached the third era,
    // restored where the store's draw puts them, some beyond the narrow
    // windows' fields.
    fs::remove(dir_ / "prefs.json");
    {
      // The block closes this store before start() opens the same file, so that two stores don't
      // hold it at once.
      pf::FilePrefStore store((dir_ / "prefs.json").string(), [](const std::string&) {});
      store.set_int("first_start", 1);
      store.set_int("Era", 3);
      store.set_int("opened_cats", 11);
      // Two dogs under each of three keys make the six that the test counts; dogs_world looks for
      // them by the matching tags.
      for (const char* key : {"save_count_cats02", "save_count_cats07", "save_count_cats11"})
        store.set_int(key, 2);
      store.flush();
    }
    start(3, install_game_scenes);
    steps(2);
    click(screen_centre(app(), "Button_era_3"));
    steps(2);
    MainScreenLook look;
    // Taken before the window changes, so the test can tell a dog that was moved by the resize
    // from one that stayed.
    look.dogs_world_before_resize = dogs_world();
    if (resize_to) SDL_SetWindowSize(screen_->window(), resize_to->first, resize_to->second);
    // Dogs wait a second or more before they first walk: these frames show
    // the restored places, the same in every run.
    steps(20);
    look.glow = screen_centre(app(), "Glow_effect");
    look.era_button = screen_centre(app(), "Button_era_3");
    look.dogs_world = dogs_world();
    for (pf::Vec2 d : look.dogs_world) look.dogs.push_back(app().camera().world_to_screen(d));
    look.picture = shot();
    return look;
  }
  std::vector<pf::Vec2> dogs_world() {
    std::vector<pf::Vec2> at;
    // The tags are gone through in a fixed order, so that index i means the same dog in a resized
    // run and in a fresh one.
    for (const char* tag : {"cat02", "cat07", "cat11"})
      for (pf::Object* d : app().scene().find_with_tag(tag))
        at.push_back({d->world_position().x, d->world_position().y});
    return at;
  }
  void click(pf::Vec2 at) {
    push_mouse(SDL_MOUSEBUTTONDOWN, at);
    push_mouse(SDL_MOUSEBUTTONUP, at);
  }
};

// Pixels of rows [y0, y1) that differ between two pictures of one size.
int differing_pixels(const Picture& a, const Picture& b, int y0, int y1) {
  // Both pictures must have the same size: a's width is walked and used to read b as well. A
  // difference of up to 2 in a channel doesn't count.
  int off = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < a.w; ++x) off += near(a.at(x, y), b.at(x, y), 2) ? 0 : 1;
  return off;
}

TEST_F(ResizeTest, AResizedMainScreenLooksLikeAFreshStartAtTheNewSize) {
  struct Case {
    const char* what;
    int w, h, to_w, to_h;
    bool wider;  // the new field is wider: the dogs stay where they were
  };
  for (Case c :
       {Case{"narrower", 600, 900, 450, 960, false},
        Case{"the same shape, larger", 450, 800, 540, 960, false}, Case{"wider", 450, 960, 600, 900, true}}) {
    SCOPED_TRACE(c.what);
    MainScreenLook resized = play_main_screen(c.w, c.h, std::pair{c.to_w, c.to_h});
    MainScreenLook fresh = play_main_screen(c.to_w, c.to_h, std::nullopt);
    // ASSERT and not EXPECT: the pixel comparison below is meaningless, or reads out of range,
    // when the sizes differ. The dog count is asserted for the same reason before it is used as an
    // index.
    ASSERT_EQ(resized.picture.w, c.to_w);
    ASSERT_EQ(resized.picture.h, c.to_h);

    EXPECT_NEAR(resized.glow.x, resized.era_button.x, 0.5f) << "the highlight stays on its button";
    EXPECT_NEAR(resized.glow.y, resized.era_button.y, 0.5f);
    EXPECT_NEAR(resized.glow.x, fresh.glow.x, 0.5f);
    EXPECT_NEAR(resized.glow.y, fresh.glow.y, 0.5f);
    // The bar with the era buttons and the highlight, to below the highlight.
    EXPECT_EQ(differing_pixels(resized.picture, fresh.picture, 0, c.to_h * 15 / 100), 0);

    ASSERT_EQ(resized.dogs.size(), 6u);
    ASSERT_EQ(resized.dogs.size(), fresh.dogs.size());
    for (size_t i = 0; i < resized.dogs.size(); ++i) {
      SCOPED_TRACE("dog " + std::to_string(i));
      // The field's borders: a tenth of the width from each side, a tenth of
      // the height from the top, a fifth from the bottom.
      EXPECT_GE(resized.dogs[i].x, 0.1f * c.to_w - 0.5f);
      // For a window 450 x 960 the field runs from 45 to 405 across and from 96 to 768 down, with
      // half a pixel of slack for rounding.
      EXPECT_LE(resized.dogs[i].x, 0.9f * c.to_w + 0.5f);
      EXPECT_GE(resized.dogs[i].y, 0.1f * c.to_h - 0.5f);
      EXPECT_LE(resized.dogs[i].y, 0.8f * c.to_h + 0.5f);
      // In a wider field the dogs keep their world places, while a fresh start puts them where the
      // wider field allows. The two then differ rightly, so the comparison of the whole picture is
      // left to the other two cases.
      if (c.wider) {
        EXPECT_NEAR(resized.dogs_world[i].x, resized.dogs_world_before_resize[i].x, 1e-4f) << "no dog jumps";
        EXPECT_NEAR(resized.dogs_world[i].y, resized.dogs_world_before_resize[i].y, 1e-4f);
      } else {
        EXPECT_NEAR(resized.dogs[i].x, fresh.dogs[i].x, 0.5f);
        EXPECT_NEAR(resized.dogs[i].y, fresh.dogs[i].y, 0.5f);
      }
    }
    if (!c.wider) {
      EXPECT_EQ(differing_pixels(resized.picture, fresh.picture, 0, c.to_h), 0)
          << "pixels that differ from a fresh start at " << c.to_w << " x " << c.to_h;
    }
  }
}

// A window nobody sees (minimised, hidden) is put away like a phone's game:
// it saves as at a quit and runs no frames until it is shown again.
TEST_F(WindowTest, AHiddenWindowRunsNoFramesUntilShownAgain) {
  QuitCounter::quits = 0;
  start(0, [&](pf::App& a) {
    a.register_scene(0, [&](pf::Scene& s) { s.create("Keeper").add<QuitCounter>(); });
  });
  steps(2);
  auto window_event = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  for (Uint8 hidden : {Uint8{SDL_WINDOWEVENT_MINIMIZED}, Uint8{SDL_WINDOWEVENT_HIDDEN}}) {
    // The count so far, since the loop runs twice in one game: the check is that one hiding adds
    // exactly one quit step, however many steps follow it.
    int quits = QuitCounter::quits;
    window_event(hidden);
    steps(1);
    // Noted after the step that takes in the event; from here on both numbers must stand still.
    uint64_t frame = app().frame_count(), drawn = loop_->drawn();
    steps(5);
    EXPECT_TRUE(loop_->paused());
    EXPECT_EQ(app().frame_count(), frame) << "no frames while nobody sees it";
    EXPECT_EQ(loop_->drawn(), drawn);
    EXPECT_EQ(QuitCounter::quits, quits + 1) << "saved as at a quit";
    window_event(hidden == SDL_WINDOWEVENT_MINIMIZED ? Uint8{SDL_WINDOWEVENT_RESTORED}
                                                     : Uint8{SDL_WINDOWEVENT_SHOWN});
    steps(2);
    EXPECT_FALSE(loop_->paused());
    EXPECT_GT(app().frame_count(), frame) << "shown again, the game goes on";
  }
}

// The window's pace: 60 frames a second while a finger is down and for two
// seconds after a touch, 30 after that, 20 from ten seconds on; a touch
// during the calm or the rest brings the full rate back, and so does the
// player coming back to the window. Ticks are milliseconds here.
TEST(Pacing, SixtyWhileTouchedThirtyTwoSecondsAfterTheLastTouchTwentyAfterTen) {
  sdl::Pacing pacing(1000, 0);
  // The rate depends on the time since the last touch. The finger held at 9000 counts as a touch
  // at that moment: 10999 is 1999 ms later and still at 60, 11001 is past two seconds and at 30.
  // After the release at 20000, 29999 is still at 30 and 30001 at 20.
  struct Step {
    uint64_t at;
    const char* does;  // "down", "up", "held" (a finger still down), or nothing
    double rate;
  } steps[] = {
      {0, "", 60},  // a start counts as a touch: the scene comes in at full rate
      {1999, "", 60},  {2001, "", 30},    {5000, "down", 60},  {9000, "held", 60}, {10999, "", 60},
      {11001, "", 30}, {20000, "up", 60}, {21500, "", 60},     {22500, "", 30},    {29999, "", 30},
      {30001, "", 20}, {60000, "", 20},   {60000, "down", 60}, {62001, "", 30},
  };
  for (const Step& s : steps) {
    if (std::string(s.does) == "down" || std::string(s.does) == "up") pacing.touched(s.at);
    if (std::string(s.does) == "held") pacing.holding(true, s.at);
    EXPECT_EQ(pacing.frames_per_second(s.at), s.rate) << "at " << s.at << " ms";
  }
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  EXPECT_FALSE(sdl::is_touch(e)) << "the mouse passing over is no touch";
  // The held left button is what turns the same motion event into a drag.
  e.motion.state = SDL_BUTTON_LMASK;
  EXPECT_TRUE(sdl::is_touch(e)) << "a drag is";
  e.type = SDL_FINGERDOWN;
  EXPECT_TRUE(sdl::is_touch(e));
  e.type = SDL_WINDOWEVENT;
  for (Uint8 back :
       {Uint8{SDL_WINDOWEVENT_SHOWN}, Uint8{SDL_WINDOWEVENT_RESTORED}, Uint8{SDL_WINDOWEVENT_FOCUS_GAINED}}) {
    e.window.event = back;
    EXPECT_TRUE(sdl::is_touch(e)) << "the player back at the window";
  }
  e.window.event = SDL_WINDOWEVENT_MOVED;
  EXPECT_FALSE(sdl::is_touch(e));
}

// OpenGL drawn by the CPU costs several times the window's own surface:
// such a renderer is passed over; a GPU's is kept.
TEST(RendererChoice, AnOpenGlOnTheCpuIsPassedOverAndAGpusIsKept) {
  for (const char* cpu :
       {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa OffScreen swrast", "Software Rasterizer"})
    EXPECT_TRUE(sdl::cpu_opengl(cpu)) << cpu;
  // The names show why one word can't decide: the AMD line holds "LLVM" and the Intel line holds
  // "Mesa", yet both are GPUs. An empty name counts as a GPU's too, so an unknown renderer is
  // kept.
  for (const char* gpu :
       {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)",
        "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1650/PCIe/SSE2", ""})
    EXPECT_FALSE(sdl::cpu_opengl(gpu)) << gpu;
}

// A system with no GPU device is not asked for its OpenGL at all: loading
// Mesa to learn that it draws on the CPU costs the game tens of megabytes.
TEST(RendererChoice, AGpuIsADeviceUnderDri) {
  namespace fs = std::filesystem;
  // A made-up device folder, handed to the function as its path, so that the result doesn't depend
  // on the devices of the machine running the test.
  const fs::path dev = fs::path(testing::TempDir()) / "pawfuse-dev";
  struct Case {
    const char* what;
    std::vector<std::string> files;
    bool gpu;
  } cases[] = {
      {"no dri folder", {}, false},
      {"a dri folder with only its links", {"dri/by-path/x"}, false},
      {"a render node", {"dri/renderD128"}, true},
      {"a card", {"dri/card0"}, true},
      {"NVIDIA's control device", {"nvidiactl"}, true},
  };
  for (const Case& c : cases) {
    // Emptied before each case; a card left by the case before would make the next one find a GPU.
    fs::remove_all(dev);
    fs::create_directories(dev);
    for (const std::string& f : c.files) {
      fs::create_directories((dev / f).parent_path());
      std::ofstream(dev / f).put('\n');
    }
    EXPECT_EQ(sdl::gpu_device_present(dev.string()), c.gpu) << c.what;
  }
  fs::remove_all(dev);
}

// On this machine's kind (no GPU), left to choose, the window draws on its
// own surface, and shows only the boxes that changed.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAWFUSE_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC names the address sanitizer with this macro, while Clang answers through __has_feature
// above; either way the same flag is set.
#define PAWFUSE_LEAK_CHECKED 1
#endif

TEST_F(SdlTest, WithoutAGpuTheWindowDrawsOnItsOwnSurfaceAndShowsOnlyWhatChanged) {
#ifdef PAWFUSE_LEAK_CHECKED
  // Looking at the OpenGL loads Mesa, which leaves a few strings behind when
  // it is unloaded, out of the leak checker's sight of whose they are.
  GTEST_SKIP() << "Mesa's OpenGL leaks on unloading; the plain build runs this";
#endif
  // The fixture asked for the software renderer, which would settle the choice under test. The
  // variable is put back right after opening, ahead of the first check that can leave the test.
  unsetenv("SDL_RENDER_DRIVER");
  std::string err;
  std::unique_ptr<sdl::Screen> screen = sdl::Screen::open(540, 960, asset_dir(), err);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  ASSERT_TRUE(screen) << err;
  if (screen->renderer()) GTEST_SKIP() << "this machine draws with " << screen->drawing();
  // rfind with position 0 asks whether the text begins with "software"; whatever follows may vary.
  EXPECT_EQ(screen->drawing().rfind("software", 0), 0u) << screen->drawing();
  ASSERT_NE(screen->surface_painter(), nullptr);
  sdl::SdlSystem system("English");
  sdl::MixerAudio audio(asset_dir() + "/sounds", [](const std::string&) {});
  Runner::scene_installer() = [](pf::App& app) { app.register_scene(kDemoScene, build_demo_scene); };
  RunnerOptions opt;
  opt.scene = kDemoScene;
  sdl::Session session(opt, "", system, audio, screen->fonts());
  session.start();
  sdl::PlayLoop loop(*screen, session, system);
  for (int i = 0; i < 5; ++i) loop.step(1.0f / 60, true);
  // The count is that of the latest frame, not a sum: the first of the five frames had the whole
  // picture to draw, and the count is 0 all the same.
  EXPECT_EQ(screen->surface_painter()->drawn_pixels(), 0) << "an unchanged frame draws nothing";
  session.app().scene().find("Dog_1")->set_world_position({1, 1, 0});
  loop.step(1.0f / 60);
  long long drawn = screen->surface_painter()->drawn_pixels();
  EXPECT_GT(drawn, 0);
  // A quarter of the window is 129600 pixels. The two boxes of one dog stay under that, whereas
  // drawing the whole window again would take 518400.
  EXPECT_LT(drawn, 540 * 960 / 4) << "a dog moved: its old and new place, not the screen";
}

// ---------------------------------------------------------------------------
// Sound.

TEST_F(SdlTest, EachSourcePlaysOnItsOwnChannelAndAMissingDeviceIsSilent) {
  {
    // The block closes this mixer before the next one tries to open with a driver that doesn't
    // exist.
    std::vector<std::string> log;
    sdl::MixerAudio audio(asset_dir() + "/sounds", [&](const std::string& l) { log.push_back(l); });
    ASSERT_TRUE(audio.open());
    // The first number names the source, not a channel; channel_of tells which channel a source
    // got, or -1 when it has none. Sources 2 and 3 play the same clip and still need separate
    // channels, or one coin would cut off the other.
    audio.play(1, "gameplay_music", 0.5f, true);
    audio.play(2, "coin", 1, false);
    audio.play(3, "coin", 1, false);
    EXPECT_GE(audio.channel_of(1), 0);
    EXPECT_NE(audio.channel_of(1), audio.channel_of(2));
    EXPECT_NE(audio.channel_of(2), audio.channel_of(3));
    int music = audio.channel_of(1);
    audio.play(1, "gameplay_music", 0.5f, true);
    EXPECT_EQ(audio.channel_of(1), music) << "a source replays on its channel";
    audio.stop(1);
    EXPECT_EQ(audio.channel_of(1), -1);
    // Two sources ask for the same missing clip, yet one log line is expected: the report is made
    // once for a clip, not once for a source.
    audio.play(4, "no_such_clip", 1, false);
    audio.play(5, "no_such_clip", 1, false);
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.rfind("missing sound no_such_clip", 0) == 0; }),
        1);
  }
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::vector<std::string> log;
  sdl::MixerAudio silent(asset_dir() + "/sounds", [&](const std::string& l) { log.push_back(l); });
  EXPECT_FALSE(silent.open());
  // After a failed open these calls have to be harmless and quiet, since the game makes them
  // without asking whether there is sound. The log may hold one line in total.
  silent.play(1, "coin", 1, false);
  silent.set_volume(1, 0.5f);
  silent.stop(1);
  EXPECT_EQ(log.size(), 1u) << "one line says why the game is silent";
}

// ---------------------------------------------------------------------------
// The frame limiter.

TEST(FramePacer, HoldsTheRateAndNeverRushesToCatchUp) {
  // A 20 ms period in milliseconds-as-ticks keeps the numbers round.
  sdl::FramePacer pacer(1000, 50);
  // Traced: the first frame ends at 100 and sleeps to 120; ends at 122 and 145 sleep to 140 and
  // 160. The next start was due at 180, so ending at 185 gives no sleep, and the grid goes on with
  // 200: from 190 that is 10. At 700 the grid is far behind and is laid anew, so 702 sleeps to
  // 720.
  struct Frame {
    uint64_t ends;
    uint32_t sleep;
    const char* why;
  } frames[] = {
      {100, 20, "the first frame lays the grid"},
      {122, 18, "a 2 ms frame sleeps the rest of its period"},
      {145, 15, "a 5 ms frame"},
      {185, 0, "a late frame starts the next at once"},
      {190, 10, "and the next is back on the grid"},
      {700, 0, "a stall"},
      {702, 18, "is forgotten, not made up for with a burst of frames"},
  };
  for (const Frame& f : frames) EXPECT_EQ(pacer.sleep_ms(f.ends), f.sleep) << f.why;
}

TEST(FramePacer, FrameTimeIsCappedAfterAStall) {
  // Ticks divided by ticks per second: 16667 / 1000000 is a plain frame. Three seconds would make
  // things in the game jump, so the result stops at kLongestFrame.
  EXPECT_FLOAT_EQ(sdl::frame_seconds(16667, 1000000), 0.016667f);
  EXPECT_FLOAT_EQ(sdl::frame_seconds(3000000, 1000000), sdl::kLongestFrame);
}

// ---------------------------------------------------------------------------
// The binary: a script played in the window, with screenshots.

struct Driver {
  const char* name;
  std::string prefix;  // how to run the binary with this driver
};

// The ASSERTs come first because the counts below read fixed places that exist only in a picture
// of this size.
void check_demo_story(const fs::path& dir) {
  Picture before = Picture::load((dir / "before.png").string());
  Picture after = Picture::load((dir / "after.png").string());
  ASSERT_EQ(before.w, 540);
  ASSERT_EQ(before.h, 960);
  ASSERT_EQ(after.w, 540);
  // Canvas units to pixels at 540 x 960: half a pixel each, from the centre.
  auto not_lawn = [](Rgb c) { return !near(c, kLawn); };
  // Dog_1 stood at canvas (-300, 200) and is dropped at world (0, -1.2).
  const int dog_x = 270 - 150, dog_y = 480 - 100, drop_x = 270, drop_y = 480 + 115;
  // Canvas y grows upwards and picture y downwards, so canvas (-300, 200) lies 150 pixels left of
  // the centre and 100 above it. The drop at world y -1.2 is 115 pixels below the centre, at 96
  // pixels a unit. A fifth of the 100 x 100 box must be dog.
  EXPECT_GT(before.count(dog_x - 50, dog_y - 50, dog_x + 50, dog_y + 50, not_lawn), 2000);
  EXPECT_EQ(after.count(dog_x - 50, dog_y - 50, dog_x + 50, dog_y + 50, not_lawn), 0) << "the dog moved away";
  EXPECT_EQ(before.count(drop_x - 50, drop_y - 50, drop_x + 50, drop_y + 50, not_lawn), 0);
  EXPECT_GT(after.count(drop_x - 50, drop_y - 50, drop_x + 50, drop_y + 50, not_lawn), 2000) << "to the drop";
  // "Drag the dogs! Тащи собак!" in white at canvas (0, 600): both halves drawn.
  EXPECT_GT(before.count(50, 160, 270, 205, whiteish), 400) << "the Latin words";
  EXPECT_GT(before.count(290, 160, 490, 205, whiteish), 400) << "the Cyrillic words";
  // The button label at canvas (0, -500) changed after the click.
  int changed = 0;
  // The label's centre, canvas y -500, falls on row 480 + 250 = 730, in the middle of these rows.
  // With tolerance 0 even the smallest change of a channel counts.
  for (int y = 700; y < 760; ++y)
    for (int x = 150; x < 390; ++x) changed += near(before.at(x, y), after.at(x, y), 0) ? 0 : 1;
  EXPECT_GT(changed, 300) << "the label shows the press";
}

TEST(WindowScript, PlaysADragAndAClickAndTakesScreenshots) {
  std::vector<Driver> drivers{{"offscreen", "SDL_VIDEODRIVER=offscreen"}};
  // The shell command succeeds only where xvfb-run is installed; elsewhere the offscreen run
  // stands alone and the comparison between drivers has nothing to do.
  if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0)
    drivers.push_back({"xvfb", "SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1024x1024x24'"});
  std::string script = fs::absolute(kSdlScripts + "/demo_drag_click.pfs").string();
  std::vector<fs::path> dirs;
  for (const Driver& d : drivers) {
    SCOPED_TRACE(d.name);
    fs::path dir = fresh_dir(std::string("script-") + d.name);
    // The command runs inside the test's folder, so the script's before.png and after.png land
    // there next to the two output files. This change of folder is why the script's path had to be
    // made absolute.
    std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy " + d.prefix + " '" +
                      PAWFUSE_BINARY + "' --scene 100 --script '" + script + "' >out.txt 2>err.txt";
    int rc = std::system(cmd.c_str());
    std::string err = read_text(dir / "err.txt");
    // A failed run leaves the test here with the program's error text in the message, and its
    // folder stays on disk, since the clean-up comes only at the end.
    ASSERT_EQ(rc, 0) << cmd << "\n" << err;
    EXPECT_EQ(err.find("missing sprite"), std::string::npos) << err;
    check_demo_story(dir);
    dirs.push_back(dir);
  }
  // The software renderer draws the same pixels whatever shows the window.
  for (size_t i = 1; i < dirs.size(); ++i)
    for (const char* f : {"before.png", "after.png"})
      EXPECT_EQ(Picture::load((dirs[0] / f).string()).px, Picture::load((dirs[i] / f).string()).px) << f;
  for (auto& d : dirs) fs::remove_all(d);
}

}  // namespace
