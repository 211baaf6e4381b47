// Every scene as the player sees it, drawn by the window backend (offscreen
// video, software renderer, the bundled font) on a phone, a slim phone and a
// tablet: no text spills out of its box or off the screen, every picture the
// scene names is there, and nothing is drawn as the magenta hole of a missing
// picture. The frames are kept as PNG files (PAWFUSE_RENDER_DIR, else
// render/ in the build folder) for a look by eye; docs/screenshots/ is made
// from them by scripts/update-screenshots.sh.
//
// Also here: every sound the game plays loads through SDL_mixer, the sounds
// stay small, and no two of them played together go past full scale.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "backends/headless/runner.h"
#include "backends/sdl/atlas.h"
#include "backends/sdl/atlas_format.h"
#include "backends/sdl/painter.h"
#include "backends/sdl/play.h"
#include "backends/sdl/sdl_text.h"
#include "backends/sdl/surface_painter.h"
#include "content/scenes.h"
#include "creatures/drag_drop.h"
#include "platform/app.h"
#include "platform/draw_list.h"
#include "platform/file_prefs.h"
#include "platform/kept_game_file.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/typing_text_effect.h"
#include "state/class_wide.h"
#include "state/language.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
  const char* name;
  int w, h;
  bool tall;  // the scenes for tall phones (intro 1, final 4) rather than 2 and 5
};
const Shape kPhone{"phone", 1080, 1920, true};
const Shape kSlimPhone{"slim", 1170, 2532, true};  // the narrowest canvas: 887 units across
const Shape kTablet{"tablet", 1536, 2048, false};
const Shape kShapes[] = {kPhone, kTablet, kSlimPhone};

// Every language of the game's table is drawn, so a new one is checked too.
const char* code(Language l) { return l.row().suffix; }
constexpr Language kEnglish{0};
const std::vector<Language> kEveryLanguage = [] {
  std::vector<Language> all;
  for (int i = 0; i < kLanguageCount; ++i) all.push_back(Language{i});
  return all;
}();

fs::path render_dir() {
  const char* env = std::getenv("PAWFUSE_RENDER_DIR");
  // Beside the game in the build folder, wherever the tests are run from.
#ifdef PAWFUSE_BINARY
  fs::path build = fs::path(PAWFUSE_BINARY).parent_path();
#else
  fs::path build = fs::temp_directory_path();
#endif
  fs::path d = env && *env ? fs::path(env) : build / "render";
  fs::create_directories(d);
  return d;
}

// The pictures the README shows, by the frame they come from. With
// PAWFUSE_SCREENSHOT_DIR set, each is also written there at half size
// (scripts/update-screenshots.sh keeps them in docs/screenshots/).
const std::map<std::string, std::string> kScreenshots = {
    {"main-en-phone", "main.png"},
    {"buy-en-phone", "buy-menu.png"},
    {"upgrades-en-phone", "upgrades.png"},
    {"collection-en-phone", "collection.png"},
    {"collection-dog-en-phone", "collection-dog.png"},
    {"new-dog-15-ru-phone", "new-dog-russian.png"},
    {"intro-en-phone", "intro.png"},
    {"final-en-phone", "final.png"},
    {"main-en-tablet", "main-tablet.png"},
    {"lucky-phone", "lucky.png"},
    {"guide-egg-en-phone", "guide.png"},
    {"welcome-back-en-phone", "welcome-back.png"},
};

void keep_screenshot(const std::string& frame, const std::string& png) {
  const char* dir = std::getenv("PAWFUSE_SCREENSHOT_DIR");
  auto it = kScreenshots.find(frame);
  if (!dir || !*dir || it == kScreenshots.end()) return;
  SDL_Surface* full = IMG_Load(png.c_str());
  ASSERT_NE(full, nullptr) << IMG_GetError();
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(full, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, rgb->w / 2, rgb->h / 2, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_EQ(SDL_SoftStretchLinear(rgb, nullptr, half, nullptr), 0) << SDL_GetError();
  fs::create_directories(dir);
  EXPECT_EQ(IMG_SavePNG(half, (fs::path(dir) / it->second).string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(half);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(full);
}

// A returning player's store, written before the game starts.
struct Store {
  std::vector<std::pair<std::string, int>> ints;
  std::vector<std::pair<std::string, float>> floats;
};

std::string describe(const pf::Object& o) {
  std::string path = o.name().empty() ? "(unnamed)" : o.name();
  for (const pf::Object* p = o.parent(); p && !p->name().empty(); p = p->parent())
    path = p->name() + "/" + path;
  return path;
}

bool sprite_file_exists(const std::string& name) {
  const std::string dir = asset_dir() + "/sprites/";
  return fs::exists(dir + name + ".svg") || fs::exists(dir + name + ".png");
}

// A frame as the player sees it, and what is wrong with it.
class Frame {
 public:
  Frame(pf::App& app, const sdl::TtfFonts& fonts, int w, int h) : app_(app), fonts_(fonts), w_(w), h_(h) {}

  // Every text drawn fits its box and the screen: wrapped to the box's width
  // with the real font, no line is wider than the box, the lines fit its
  // height, and the letters stay on the screen and inside the picture the
  // text is written on (a button, a panel).
  void check_texts() {
    std::set<const pf::Object*> seen;
    for (const pf::DrawCommand& d : pf::build_draw_list(app_.scene(), app_.camera(), fonts_)) {
      if (d.kind != pf::DrawCommand::TextRun || !d.source) continue;
      const pf::Text* t = d.source->get<pf::Text>();
      if (!t) continue;
      const std::string where = describe(*d.source) + " \"" + t->text + "\"";
      if (seen.insert(d.source).second) {
        float scale = d.font_px / t->font_size;
        pf::TextLayout lay =
            pf::layout_text(t->text, d.font_px, d.size.x, d.source->local_box().h * scale, t->wrap, fonts_);
        if (lay.overflows)
          problems.push_back(where + " overflows its " + box(d.size.x, d.source->local_box().h * scale) +
                             " px box in " + std::to_string(lay.lines.size()) + " lines at " +
                             std::to_string(static_cast<int>(d.font_px)) + " px");
      }
      // The letters of this line, not the box, must be on the screen.
      float width = fonts_.text_width(d.text, d.font_px);
      float left = d.halign == pf::HAlign::Left    ? d.center.x - d.size.x / 2
                   : d.halign == pf::HAlign::Right ? d.center.x + d.size.x / 2 - width
                                                   : d.center.x - width / 2;
      float top = d.center.y - d.size.y / 2, bottom = d.center.y + d.size.y / 2;
      if (left < -1 || left + width > static_cast<float>(w_) + 1 || top < -1 ||
          bottom > static_cast<float>(h_) + 1)
        problems.push_back(where + " line \"" + d.text + "\" leaves the screen");
      if (const pf::Object* on = d.source->parent(); on && has_picture(*on)) {
        float x0, y0, x1, y1;
        screen_box(*on, x0, y0, x1, y1);
        if (left < x0 - 1 || left + width > x1 + 1)
          problems.push_back(where + " line \"" + d.text + "\" is wider than " + describe(*on));
      }
    }
  }

  // Every picture of the scene, shown now or later, has its file.
  void check_sprites() {
    app_.scene().walk([&](pf::Object& o) {
      for (auto& c : o.components())
        if (auto* img = dynamic_cast<const pf::Image*>(c.get()))
          if (!img->sprite.empty() && !sprite_file_exists(img->sprite))
            problems.push_back(describe(o) + " names the sprite " + img->sprite + ", which has no file");
    });
  }

  // The window's painter says when it finds no picture, and draws magenta.
  void check_log(const std::vector<std::string>& log) {
    for (const std::string& l : log)
      if (l.find("missing sprite") != std::string::npos || l.find("cannot draw sprite") != std::string::npos)
        problems.push_back("the painter said: " + l);
  }
  void check_pixels(const std::string& png) {
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) {
      problems.push_back("cannot read " + png);
      return;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (argb->w != w_ || argb->h != h_) problems.push_back(png + " is not " + box(float(w_), float(h_)));
    int magenta = 0;
    for (int y = 0; y < argb->h; ++y) {
      auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w; ++x) {
        uint32_t p = row[x];
        int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        magenta += (r > 245 && g < 10 && b > 245) ? 1 : 0;
      }
    }
    SDL_FreeSurface(argb);
    if (magenta > 0) problems.push_back(png + " has " + std::to_string(magenta) + " magenta pixels");
  }

  std::vector<std::string> problems;

 private:
  static std::string box(float w, float h) {
    return std::to_string(static_cast<int>(std::lround(w))) + "x" +
           std::to_string(static_cast<int>(std::lround(h)));
  }
  static bool has_picture(const pf::Object& o) {
    auto* img = o.get<pf::Image>();
    return img && img->enabled && !img->sprite.empty();
  }
  void screen_box(const pf::Object& o, float& x0, float& y0, float& x1, float& y1) const {
    pf::Object::Box b = o.local_box();
    pf::Affine m = o.world_matrix();
    pf::Vec2 a = app_.camera().world_to_screen(m.apply({b.x, b.y}));
    pf::Vec2 c = app_.camera().world_to_screen(m.apply({b.x + b.w, b.y + b.h}));
    x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x), y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
  }

  pf::App& app_;
  const sdl::TtfFonts& fonts_;
  int w_, h_;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "\n  " + l;
  return s;
}

// SDL with the offscreen video driver and the silent sound driver, and one
// window per screen shape, its drawable the screen's size in pixels.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    IMG_Init(IMG_INIT_PNG);
    Runner::scene_installer() = install_game_scenes;
    dir_ = render_dir();
    store_file_ = fs::temp_directory_path() / ("pawfuse-render-" + std::to_string(::getpid()) + ".json");
  }
  void TearDown() override {
    runner_.reset();
    screens_.clear();
    fs::remove(store_file_);
    Runner::scene_installer() = nullptr;
    reset_class_wide_state();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }

  sdl::Screen& screen(const Shape& shape) {
    auto& s = screens_[shape.name];
    if (!s) {
      std::string err;
      s = sdl::Screen::open(shape.w, shape.h, asset_dir(), err);
      if (!s) ADD_FAILURE() << err;
      int w = 0, h = 0;
      s->pixel_size(w, h);
      EXPECT_EQ(w, shape.w);
      EXPECT_EQ(h, shape.h);
    }
    return *s;
  }

  // A fresh application in `scene` on a store holding `store`, in `language`;
  // `presenter`, when given, sees every frame.
  void boot(const Shape& shape, int scene, Language language, const Store& store = {},
            Presenter* presenter = nullptr) {
    runner_.reset();
    reset_class_wide_state();
    fs::remove(store_file_);
    fs::remove(pf::kept_game_path(store_file_));
    {
      pf::FilePrefStore prefs(store_file_, [](const std::string&) {});
      prefs.set_string("Language", language.row().code);
      for (auto& [k, v] : store.ints) prefs.set_int(k, v);
      for (auto& [k, v] : store.floats) prefs.set_float(k, v);
      prefs.flush();
    }
    shape_ = shape;
    RunnerOptions opt;
    opt.scene = scene;
    opt.seed = 7;
    opt.width = shape.w;
    opt.height = shape.h;
    opt.prefs_file = store_file_.string();
    RunnerServices services;
    services.text = &screen(shape).fonts();
    services.transfer = transfer_;
    runner_ = std::make_unique<Runner>(opt, presenter, services);
  }

  // Plays script lines; the first failing one fails the test.
  bool play(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    int rc = runner_->run(in, out, err);
    EXPECT_EQ(rc, 0) << err.str();
    return rc == 0;
  }

  // Checks the frame as it is now without drawing it.
  void check(const std::string& what) {
    Frame f(runner_->app(), screen(shape_).fonts(), shape_.w, shape_.h);
    f.check_texts();
    f.check_sprites();
    EXPECT_TRUE(f.problems.empty()) << what << " on the " << shape_.name << ":" << joined(f.problems);
  }

  // Draws the frame into `name`-SHAPE.png and checks it.
  void shot(const std::string& name) {
    std::vector<std::string> problems = look(name);
    EXPECT_TRUE(problems.empty()) << name << " on the " << shape_.name << ":" << joined(problems);
  }
  // The same, returning what is wrong.
  std::vector<std::string> look(const std::string& name) {
    std::string file = (dir_ / (name + "-" + shape_.name + ".png")).string();
    sdl::Screen& s = screen(shape_);
    std::string drawn = s.screenshot(runner_->app(), &runner_->ads(), file);
    if (!drawn.empty()) return {"cannot draw " + file + ": " + drawn};
    Frame f(runner_->app(), s.fonts(), shape_.w, shape_.h);
    f.check_texts();
    f.check_sprites();
    nlohmann::json said = runner_->dump();
    f.check_log(said["log"].get<std::vector<std::string>>());
    // Every sound the game started on the way here has its file.
    for (const std::string& clip : said["sounds"].get<std::vector<std::string>>())
      if (!fs::exists(fs::path(asset_dir()) / "sounds" / (clip + ".ogg")))
        f.problems.push_back("the game played " + clip + ", which has no sound file");
    f.check_pixels(file);
    keep_screenshot(name + "-" + shape_.name, file);
    return f.problems;
  }

  pf::App& app() { return runner_->app(); }
  // In the buy menu the guide's hand is drawn over the menu, its fingertip
  // on the price it shows.
  void expect_hand_over_price() {
    const pf::Object* hand = app().scene().find("Guide_hand");
    const pf::Object* form = app().scene().find("Menu_addcat_childpanel");
    const pf::Object* price = app().scene().find("button_money_buy_cat01");
    ASSERT_TRUE(hand && form && price);
    int hand_at = -1, form_at = -1, i = 0;
    pf::Vec2 price_centre, price_size;
    for (const pf::DrawCommand& d :
         pf::build_draw_list(app().scene(), app().camera(), screen(shape_).fonts())) {
      if (d.source == hand) hand_at = i;
      if (d.source == form) form_at = i;
      if (d.source == price) price_centre = d.center, price_size = d.size;
      ++i;
    }
    ASSERT_GE(form_at, 0) << "the buy menu is drawn";
    EXPECT_GT(hand_at, form_at) << "the hand is drawn over the buy menu";
    pf::Vec2 tip = app().camera().world_to_screen({hand->world_position().x, hand->world_position().y});
    EXPECT_LT(std::fabs(tip.x - price_centre.x), std::fabs(price_size.x) / 2) << "the fingertip on the price";
    EXPECT_LT(std::fabs(tip.y - price_centre.y), std::fabs(price_size.y) / 2) << "the fingertip on the price";
  }
  bool active(const std::string& name) {
    pf::Object* o = app().scene().find(name);
    return o && o->active_in_hierarchy();
  }

  std::map<std::string, std::unique_ptr<sdl::Screen>> screens_;
  std::unique_ptr<Runner> runner_;
  // The clipboard and files of the next boot: null keeps the runner's.
  pf::TransferService* transfer_ = nullptr;
  Shape shape_ = kPhone;
  fs::path dir_, store_file_;
};

// A screen with every fault the checks look for, so that they are known to
// see them: a text too long for its box, one off the screen, a label wider
// than its button, a picture with no file (drawn magenta).
void build_faulty_scene(pf::Scene& s) {
  pf::Object& canvas = s.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  auto text = [&](pf::Object& parent, const char* name, const char* words, pf::Vec2 pos, pf::Vec2 size) {
    pf::Object& o = s.create(name, &parent);
    o.set_anchored_position(pos);
    o.set_size(size);
    return &o.add<pf::Text>(words, 60);
  };
  text(canvas, "Text_crowded", "Far too many words for so small a box", {0, 600}, {300, 80});
  text(canvas, "Text_away", "Gone", {900, 0}, {300, 100});
  pf::Object& button = s.create("Button_narrow", &canvas);
  button.set_anchored_position({0, -300});
  button.set_size({200, 100});
  button.add<pf::Image>("button_green");
  text(button, "Text_wide_label", "A label too wide", {0, 0}, {600, 100})->wrap = false;
  pf::Object& hole = s.create("Image_hole", &canvas);
  hole.set_anchored_position({0, -600});
  hole.set_size({200, 200});
  hole.add<pf::Image>("no_such_picture");
}

TEST_F(RenderTest, TheChecksSeeEveryFault) {
  constexpr int kFaulty = 90;
  Runner::scene_installer() = [](pf::App& app) { app.register_scene(kFaulty, build_faulty_scene); };
  boot(kPhone, kFaulty, kEnglish);
  ASSERT_TRUE(play("frames 2"));
  std::vector<std::string> problems = look("faulty");
  auto said = [&](const std::string& a, const std::string& b) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      return p.find(a) != std::string::npos && p.find(b) != std::string::npos;
    });
  };
  EXPECT_TRUE(said("Text_crowded", "overflows")) << joined(problems);
  EXPECT_TRUE(said("Text_away", "leaves the screen")) << joined(problems);
  EXPECT_TRUE(said("Text_wide_label", "is wider than Canvas/Button_narrow")) << joined(problems);
  EXPECT_TRUE(said("no_such_picture", "which has no file")) << joined(problems);
  EXPECT_TRUE(said("missing sprite no_such_picture", "painter")) << joined(problems);
  EXPECT_TRUE(said("magenta pixels", "faulty")) << joined(problems);
}

// A player well into the game: eight dogs found, the second era open, a
// mixed field and some coins.
Store midgame(float money = 25000) {
  Store s;
  s.ints = {
      {"look_intro", 1},        {"first_start", 1},       {"opened_cats", 8},       {"Era", 2},
      {"save_count_cats01", 2}, {"save_count_cats02", 2}, {"save_count_cats03", 1}, {"save_count_cats04", 1},
      {"save_count_cats05", 1}, {"save_count_eggs01", 1}, {"save_count_cats06", 1}, {"save_count_cats07", 1},
      {"save_count_cats08", 1}};
  s.floats = {{"save_money", money}, {"save_diamond", 3}};
  return s;
}

TEST_F(RenderTest, LoadingIntroAndFinalScreens) {
  for (const Shape& shape : kShapes) {
    boot(shape, 0, kEnglish);
    ASSERT_TRUE(play("wait 1"));
    shot("loading");

    for (Language lang : kEveryLanguage) {
      SCOPED_TRACE(std::string(shape.name) + " " + code(lang));
      boot(shape, shape.tall ? 1 : 2, lang);
      // Both stories typed to their ends, the start button shown.
      ASSERT_TRUE(play("wait 20"));
      ASSERT_TRUE(active("button_start_game"));
      for (const char* text : {"Text_cosmos_1_", "Text_cosmos_2_"}) {
        pf::Object* o = app().scene().find(std::string(text) + code(lang));
        ASSERT_TRUE(o && o->get<Typing_text_effect>());
        EXPECT_EQ(o->get<pf::Text>()->text, o->get<Typing_text_effect>()->story) << "typed to its end";
      }
      shot(std::string("intro-") + code(lang));
      if (lang == kEnglish) {
        ASSERT_TRUE(play("press button_start_game\nwait 1.5"));
        shot("intro-flight");
      }

      boot(shape, shape.tall ? 4 : 5, lang, {{{"game_over", 1}, {"opened_cats", 15}, {"Era", 3}}, {}});
      ASSERT_TRUE(play("wait 6"));
      ASSERT_TRUE(active("Button_back_game"));
      shot(std::string("final-") + code(lang));
    }
  }
}

// The main screen with each of its menus and dialogs open, in both languages.
TEST_F(RenderTest, MainScreenAndEveryMenu) {
  struct Case {
    const char* name;
    float money;
    const char* script;
    const char* shown;  // the object the script opens
  } cases[] = {
      {"main", 25000, "wait 2", "Panel_center_1"},
      {"buy", 25000, "press button_menu_addcat_open\nwait 0.6", "Menu_addcat"},
      {"upgrades", 25000, "press button_open_upgrades_menu\nwait 0.6", "menuUpgrade"},
      {"shop", 25000, "press button_shop_open\nwait 0.6", "Menu_shop"},
      {"no-money", 0, "press button_menu_addcat_open\nwait 0.6\npress button_money_buy_cat01\nwait 0.6",
       "Menu_no_money"},
      {"collection", 25000, "press button_menu_collection_enter\nwait 0.6", "Menu_collection_panel"},
      {"collection-dog", 25000,
       "press button_menu_collection_enter\nwait 0.6\npress button_collection_cat07\nwait 0.6",
       "Menu_collection_panel_description"},
      {"help", 25000, "press button_menu_help_enter\nwait 0.6", "Menu_help"},
      {"settings", 25000, "press button_menu_configuratin_enter\nwait 0.6",
       "Menu_collection_panel_configuration"},
      // Moving the game: the panel after a copy, both games side by side, and
      // the panel again with the undo after a replace.
      {"transfer", 25000,
       "press button_menu_configuratin_enter\nwait 0.6\npress button_menu_transfer_enter\nwait 0.6\n"
       "press button_transfer_copy\nframes 1",
       "Menu_transfer"},
      {"transfer-confirm", 25000,
       "press button_menu_configuratin_enter\nwait 0.6\npress button_menu_transfer_enter\nwait 0.6\n"
       "press button_transfer_copy\nframes 1\npress button_transfer_paste\nwait 0.6",
       "Menu_transfer_confirm"},
      {"transfer-undo", 25000,
       "press button_menu_configuratin_enter\nwait 0.6\npress button_menu_transfer_enter\nwait 0.6\n"
       "press button_transfer_copy\nframes 1\npress button_transfer_paste\nframes 1\n"
       "press button_transfer_replace\nwait 4.5\npress button_menu_configuratin_enter\nwait 0.6\n"
       "press button_menu_transfer_enter\nwait 0.6",
       "Button_transfer_undo"},
      // Twelve on the field: the buy menu says FULL.
      {"full", 25000,
       "wait 12\npress button_menu_addcat_open\nwait 0.6\npress button_money_buy_cat01\nwait 0.4",
       "Error_panel"},
  };
  for (const Shape& shape : kShapes) {
    for (Language lang : kEveryLanguage) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + shape.name + " " + code(lang));
        boot(shape, 3, lang, midgame(c.money));
        if (!play(std::string("wait 1\n") + c.script)) continue;
        ASSERT_TRUE(active(c.shown)) << c.shown << " is not shown";
        if (std::string(c.name) == "guide-price") expect_hand_over_price();
        shot(std::string(c.name) + "-" + code(lang));
      }
    }
  }
}

// The page's transfer panel: its file buttons and the undo below them, in
// both languages on every screen.
TEST_F(RenderTest, TheTransferPanelWithFileButtons) {
  struct PageLike : pf::MemoryTransfer {
    bool offers_files() const override { return true; }
    bool save_file(const std::string&, const std::string&) override { return true; }
  } page;
  page.kept = pf::StoredGame{{"opened_cats", int32_t{2}}};
  transfer_ = &page;
  for (const Shape& shape : kShapes) {
    for (Language lang : kEveryLanguage) {
      SCOPED_TRACE(std::string(shape.name) + " " + code(lang));
      boot(shape, 3, lang, midgame(25000));
      if (!play("wait 1\npress button_menu_configuratin_enter\nwait 0.6\npress button_menu_transfer_enter\n"
                "wait 0.6\npress button_transfer_save_file\nframes 1"))
        continue;
      ASSERT_TRUE(active("Button_transfer_open_file"));
      ASSERT_TRUE(active("Button_transfer_undo"));
      shot(std::string("transfer-page-") + code(lang));
    }
  }
  transfer_ = nullptr;
}

// Dogs in motion and the short-lived things around them, caught mid-way.
TEST_F(RenderTest, FieldInMotion) {
  for (const Shape& shape : {kPhone, kTablet}) {
    SCOPED_TRACE(shape.name);
    boot(shape, 3, kEnglish, midgame());
    // The wandering dogs are mid-walk after a few seconds; a tap on a dog
    // squeezes it and pops its coins up, a tap on the egg hatches it.
    ASSERT_TRUE(play("wait 6\ntap tag:cat03#0\ntap tag:egg_tag#0\nframes 9"));
    shot("motion");
    // The lucky banner over the field, as a lucky merge shows it.
    std::vector<pf::Object*> dogs = app().scene().find_with_tag("cat05");
    ASSERT_FALSE(dogs.empty());
    dogs[0]->get<DragDrop>()->void_panel_lucky();
    ASSERT_TRUE(play("wait 0.5"));
    shot("lucky");
  }
}

// Each dog's announcement and its page in the collection fit every screen in
// both languages, and each era's panel too.
TEST_F(RenderTest, EveryDogAndEraAnnouncement) {
  for (const Shape& shape : kShapes) {
    for (Language lang : kEveryLanguage) {
      for (int k = 1; k <= 15; ++k) {
        SCOPED_TRACE(std::string("dog ") + std::to_string(k) + " " + shape.name + " " + code(lang));
        // The dog of level k restored on the field is new: its panel opens.
        // The first dog is found when the first egg hatches.
        std::string key = std::string(k == 1 ? "save_count_eggs" : "save_count_cats") + (k < 10 ? "0" : "") +
                          std::to_string(k);
        int era_before = k == 1 ? 0 : k <= 6 ? 1 : k <= 11 ? 2 : 3;
        boot(shape, 3, lang,
             {{{"first_start", 1}, {"opened_cats", k - 1}, {"Era", era_before}, {key, 1}}, {}});
        ASSERT_TRUE(play(k == 1 ? "wait 1\ntap tag:egg_tag#0\nwait 1" : "wait 1"));
        ASSERT_TRUE(active("Menu_new_cat"));
        check("the new-dog panel");
        if (k == 1 || k == 15) shot("new-dog-" + std::to_string(k) + "-" + code(lang));
        ASSERT_TRUE(play("press button_new_cat_ok\nwait 0.6"));
        if (k == 1 || k == 6 || k == 11) {
          ASSERT_TRUE(active("Menu_new_era"));
          check("the era panel");
          shot("era-" + std::to_string(k == 1 ? 1 : k == 6 ? 2 : 3) + "-" + code(lang));
          ASSERT_TRUE(play("press button_new_era\nwait 0.6"));
        }
        std::string slot = std::string("button_collection_cat") + (k < 10 ? "0" : "") + std::to_string(k);
        ASSERT_TRUE(play("press button_menu_collection_enter\nwait 0.6\npress " + slot + "\nwait 0.6"));
        ASSERT_TRUE(active("Menu_collection_panel_description"));
        check("the collection's page");
      }
    }
  }
}

// The help drawn over the game and the welcome back, in both languages on
// every screen: the guide's three steps, the badge of an era with an egg out
// of sight, the buy menu's locked rows and dimmed prices, a pulsing pair, and
// the panel of coins earned while away.
TEST_F(RenderTest, GuideBadgesHintsAndWelcomeBack) {
  Store first_merge, first_buy, locked;
  first_merge.ints = {{"look_intro", 1}, {"first_start", 1},       {"opened_cats", 1},
                      {"Era", 1},        {"save_count_cats01", 2}, {"guide_step", 2}};
  first_buy.ints = {{"look_intro", 1}, {"first_start", 1},       {"opened_cats", 2},
                    {"Era", 1},        {"save_count_cats02", 1}, {"guide_step", 3}};
  first_buy.floats = {{"save_money", 800}};
  locked.ints = {{"look_intro", 1}, {"first_start", 1}, {"opened_cats", 3}, {"Era", 1}};
  locked.floats = {{"save_money", 650}, {"save_diamond", 0}};
  const Store mid = midgame();
  // Saved an hour before the headless clock's start, before the first frame reads it.
  const std::string an_hour_ago = "pref save_wall_time text " +
                                  std::to_string(static_cast<long long>(HeadlessClock::kStart) - 3600) +
                                  "\nwait 1";
  struct Case {
    const char* name;
    const Store* store;  // null: a first start
    const char* script;
    const char* shown;
  } cases[] = {
      {"guide-egg", nullptr, "wait 1", "Guide_hand"},
      {"guide-merge", &first_merge, "wait 1", "Guide_hand"},
      {"guide-buy", &first_buy, "wait 1", "Guide_hand"},
      {"guide-price", &first_buy, "wait 1\npress button_menu_addcat_open\nwait 1", "Guide_hand"},
      {"badges", nullptr, "", "Badge_era_1"},
      {"buy-locked", &locked, "wait 1\npress button_menu_addcat_open\nwait 0.6", "Text_locked_buy_cat_3"},
      {"pulse", nullptr, "", "Panel_center_1"},
      {"welcome-back", &mid, an_hour_ago.c_str(), "Button_welcome_back_double"},
  };
  for (const Shape& shape : kShapes) {
    for (Language lang : kEveryLanguage) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + shape.name + " " + code(lang));
        std::string script = c.script;
        const Store* store = c.store;
        if (std::string(c.name) == "badges") {
          // Looking at the second era while the first egg lands on the first.
          store = &mid;
          script = "wait 1\npress Button_era_2\nwait 2.5";
        } else if (std::string(c.name) == "pulse") {
          store = &mid;
          script = "wait 11";
        }
        boot(shape, 3, lang, store ? *store : Store{});
        if (!play(script)) continue;
        ASSERT_TRUE(active(c.shown)) << c.shown << " is not shown";
        if (std::string(c.name) == "guide-price") expect_hand_over_price();
        shot(std::string(c.name) + "-" + code(lang));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Drawing only what changed (the window's software path).

// Two painters fed the same frames: one draws each frame over the last, as
// the window does; the other forgets and draws each one whole. Their pixels
// must be the same in every frame.
class TwinPainters {
 public:
  TwinPainters(int w, int h, const sdl::TtfFonts& fonts)
      : atlas_(sdl::Atlas::open(sdl::Atlas::default_file())),
        on_top_(
            fonts, asset_dir() + "/sprites", [](const std::string&) {}, atlas_),
        whole_(
            fonts, asset_dir() + "/sprites", [](const std::string&) {}, atlas_) {
    for (SDL_Surface*& s : screens_) s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  }
  ~TwinPainters() {
    for (SDL_Surface* s : screens_) SDL_FreeSurface(s);
  }
  // Paints a frame both ways; returns where they differ, or empty.
  std::string paint(const std::vector<pf::DrawCommand>& list, sdl::AdvertView advert = {}) {
    ++frames_;
    on_top_.paint(screens_[0], list, advert);
    drawn_ += on_top_.drawn_pixels();
    still_ = std::max(still_, on_top_.still_commands());
    whole_.forget();
    whole_.paint(screens_[1], list, advert);
    const SDL_Surface* a = screens_[0];
    const SDL_Surface* b = screens_[1];
    for (int y = 0; y < a->h; ++y) {
      auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
      auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
      for (int x = 0; x < a->w; ++x)
        if ((ra[x] & 0xffffff) != (rb[x] & 0xffffff)) {
          char at[160];
          std::snprintf(at, sizeof at,
                        "frame %d: pixel (%d, %d) is %06x drawn over the last frame, %06x drawn whole",
                        frames_, x, y, ra[x] & 0xffffff, rb[x] & 0xffffff);
          return at;
        }
    }
    return {};
  }
  int frames() const { return frames_; }
  const sdl::SurfacePainter& on_top() const { return on_top_; }
  // The share of the screen the painter drew again, over all frames.
  double drawn_share() const {
    return static_cast<double>(drawn_) / frames_ / (static_cast<double>(screens_[0]->w) * screens_[0]->h);
  }
  std::size_t most_still() const { return still_; }

 private:
  std::shared_ptr<const sdl::Atlas> atlas_;
  sdl::SurfacePainter on_top_, whole_;
  SDL_Surface* screens_[2] = {};
  int frames_ = 0;
  long long drawn_ = 0;
  std::size_t still_ = 0;
};

// Paints every frame of a runner's game on twin painters.
class TwinPresenter : public Presenter {
 public:
  TwinPresenter(int w, int h, const sdl::TtfFonts& fonts) : twins(w, h, fonts), fonts_(fonts) {}
  void present(pf::App& app) override {
    std::string why = twins.paint(pf::build_draw_list(app.scene(), app.camera(), fonts_),
                                  sdl::advert_view(dynamic_cast<pf::SimulatedAds*>(&app.ads())));
    if (!why.empty() && first_difference.empty()) first_difference = why;
  }
  TwinPainters twins;
  std::string first_difference;

 private:
  const sdl::TtfFonts& fonts_;
};

// The main screen played for a while, on the reference phone (prebuilt art)
// and on a tablet (art rasterised at run time): wandering and rocking dogs,
// pay-outs, a tap, an egg hatched, a merge, menus growing in and closing,
// the advert over it all. Every frame drawn over the last is the frame drawn
// whole.
TEST_F(RenderTest, DrawingOnlyWhatChangedGivesThePixelsOfDrawingItAll) {
  for (const Shape& shape : {kPhone, kTablet}) {
    SCOPED_TRACE(shape.name);
    TwinPresenter twins(shape.w, shape.h, screen(shape).fonts());
    boot(shape, 3, kEnglish, midgame(), &twins);
    ASSERT_TRUE(
        play("wait 3\ntap tag:cat03#0\nframes 20\ntap tag:egg_tag#0\nframes 40\n"
             "drag tag:cat01#0 tag:cat01#1\nframes 40\npress button_menu_addcat_open\nframes 30\n"
             "press button_menu_addcat_closed\nframes 20\npress button_shop_open\nframes 20\n"
             "press button_free_diamond\nframes 30\n"));
    EXPECT_EQ(twins.first_difference, "");
    EXPECT_GT(twins.twins.frames(), 300);
    // What it is for: most frames draw a small part of the screen again,
    // and the background, the field and the bar lie in the still layer.
    EXPECT_LT(twins.twins.drawn_share(), 0.5);
    EXPECT_GE(twins.twins.most_still(), 20u);
  }
}

// Frames made up to catch what the game may rarely do: drawings that move,
// swap places in the drawing order, change colour, opacity, size and turn
// (within the poses and past them), appear and go, a text that changes,
// pictures under moving ones that change, the advert over everything.
TEST_F(RenderTest, DrawingOnlyWhatChangedHoldsForAnyChangeOfAnyDrawing) {
  const int w = 400, h = 300;
  TwinPainters twins(w, h, screen(kPhone).fonts());
  std::mt19937 random(11);
  auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const char* sprites[] = {"bg_main", "field", "dog01", "dog05", "coin", "button_round", "popup_coin"};
  std::vector<pf::DrawCommand> list;
  auto fresh = [&] {
    pf::DrawCommand d;
    int kind = std::uniform_int_distribution<int>(0, 9)(random);
    d.kind = kind < 6 ? pf::DrawCommand::Sprite : kind < 8 ? pf::DrawCommand::Rect : pf::DrawCommand::TextRun;
    d.sprite = sprites[std::uniform_int_distribution<int>(2, 6)(random)];
    d.center = {pick(0, w), pick(0, h)};
    d.size = {pick(20, 140), pick(20, 140)};
    d.color = {1, 1, 1, 1};
    d.text = "Seconds: " + std::to_string(std::uniform_int_distribution<int>(0, 99)(random));
    d.font_px = pick(12, 30);
    d.size.y = d.font_px * 1.25f;
    return d;
  };
  // A still background and field under it all, as the main screen has.
  pf::DrawCommand bg;
  bg.sprite = "bg_main", bg.center = {w / 2.0f, h / 2.0f}, bg.size = {float(w), float(h)};
  pf::DrawCommand field = bg;
  field.sprite = "field", field.size = {w * 0.9f, h * 0.8f};
  list = {bg, field};
  for (int i = 0; i < 12; ++i) list.push_back(fresh());
  int still_frames = 0;
  for (int frame = 0; frame < 400; ++frame) {
    // Mostly calm: a few drawings change in a frame, sometimes none.
    int changes = frame % 7 == 0 ? 0 : std::uniform_int_distribution<int>(1, 4)(random);
    for (int c = 0; c < changes; ++c) {
      std::size_t i = std::uniform_int_distribution<std::size_t>(1, list.size() - 1)(random);
      pf::DrawCommand& d = list[i];
      switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
          d.center = d.center + pf::Vec2{pick(-9, 9), pick(-9, 9)};
          break;
        case 1:
          d.rotation = std::round(pick(-16, 16) / 1.5f) * 1.5f + (frame % 3 == 0 ? pick(-0.5f, 0.5f) : 0);
          break;
        case 2:
          d.rotation = pick(-60, 60);  // past the poses
          break;
        case 3:
          d.size = d.size * pick(0.9f, 1.1f);  // a squash on its way
          break;
        case 4:
          d.color = {pick(0.3f, 1), pick(0.3f, 1), pick(0.3f, 1), pick(0, 1)};
          break;
        case 5:
          if (i + 1 < list.size()) std::swap(list[i], list[i + 1]);  // re-sorted by height
          break;
        case 6:
          d.text = "Seconds: " + std::to_string(frame);
          break;
        case 7:
          if (list.size() < 24) list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), fresh());
          break;
        case 8:
          if (list.size() > 6 && i > 1) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        default:
          list[1].color.a = frame % 40 < 20 ? 1.0f : 0.8f;  // the field under it all changes
          break;
      }
    }
    if (changes == 0) ++still_frames;
    sdl::AdvertView advert{frame >= 300 && frame < 340, (340 - frame) / 10};
    std::string why = twins.paint(list, advert);
    ASSERT_EQ(why, "") << "after " << changes << " changes";
  }
  EXPECT_GT(still_frames, 30);
  EXPECT_LT(twins.drawn_share(), 0.6) << "most frames draw part of the screen";
}

// A pulse (the merge hint's ring, the spawn timer: a size that keeps
// changing) is drawn from pictures made once at the steps of sizes it goes
// through: from its third beat on, no drawing goes through a transform and
// no picture is made, and every frame is the frame drawn whole. A squash,
// which changes a sprite's shape, is drawn scaled as before and gets no
// pictures of its steps.
TEST_F(RenderTest, APulseIsDrawnAsCopiesOfPicturesAtItsSteps) {
  const int w = 420, h = 420, beat = 42;  // 1.4 s at 30 frames a second
  pf::DrawCommand bg;
  bg.sprite = "bg_main", bg.center = {w / 2.0f, h / 2.0f}, bg.size = {float(w), float(h)};
  for (const char* sprite : {"hint_ring", "timer"}) {
    SCOPED_TRACE(sprite);
    TwinPainters twins(w, h, screen(kPhone).fonts());
    pf::DrawCommand d;
    d.sprite = sprite, d.center = {200.5f, 210.25f};
    std::size_t made = 0;
    for (int frame = 0; frame < 4 * beat; ++frame) {
      float n = 0.5f - 0.5f * std::cos(2 * 3.14159265f * static_cast<float>(frame) / beat);
      float side = 300 * (0.92f + 0.14f * n);
      d.size = {side, side};
      d.color = {1, 1, 1, 0.45f + 0.55f * n};
      ASSERT_EQ(twins.paint({bg, d}), "") << "frame " << frame;
      if (frame == 2 * beat) made = twins.on_top().pictures();
      if (frame >= 2 * beat) {
        ASSERT_EQ(twins.on_top().transformed(), 0u) << "frame " << frame;
      }
    }
    EXPECT_EQ(twins.on_top().pictures(), made);
  }
  TwinPainters twins(w, h, screen(kPhone).fonts());
  pf::DrawCommand dog;
  dog.sprite = "dog01", dog.center = {210, 200}, dog.color = {1, 1, 1, 1};
  std::size_t before = twins.on_top().pictures();
  for (int frame = 0; frame < 2 * beat; ++frame) {
    float n = std::sin(2 * 3.14159265f * static_cast<float>(frame) / 9);
    dog.size = {240 * (1 + 0.1f * n), 240 * (1 - 0.1f * n)};
    ASSERT_EQ(twins.paint({bg, dog}), "") << "frame " << frame;
    if (std::lround(dog.size.x) != 240) {  // not the size it was first drawn at
      EXPECT_EQ(twins.on_top().transformed(), 1u) << "frame " << frame;
    }
  }
  EXPECT_LE(twins.on_top().pictures(), before + 2) << "the first size and the one held, at most";
}

// A rocking text (a pay-out's pop-up) is drawn from poses made once, as a
// rocking dog is: a plain copy within the poses' range, turned past it;
// every frame is the frame drawn whole.
TEST_F(RenderTest, ARockingTextIsDrawnFromItsPoses) {
  const int w = 300, h = 200;
  TwinPainters twins(w, h, screen(kPhone).fonts());
  pf::DrawCommand bg;
  bg.sprite = "bg_main", bg.center = {w / 2.0f, h / 2.0f}, bg.size = {float(w), float(h)};
  pf::DrawCommand text;
  text.kind = pf::DrawCommand::TextRun;
  text.text = "+2.5", text.font_px = 64, text.bold = true, text.center = {150.5f, 100}, text.size = {200, 80};
  for (int frame = 0; frame < 60; ++frame) {
    text.rotation = 6 * std::sin(2 * 3.14159265f * static_cast<float>(frame) / 20);
    text.color = {1, 1, 1, frame < 40 ? 1.0f : 0.5f};
    ASSERT_EQ(twins.paint({bg, text}), "") << "frame " << frame;
    EXPECT_EQ(twins.on_top().transformed(), 0u) << "frame " << frame;
  }
  text.rotation = 40;
  ASSERT_EQ(twins.paint({bg, text}), "");
  EXPECT_EQ(twins.on_top().transformed(), 1u) << "past the poses";
}

// A picture is blended only over its tiles that have pixels, and its box is
// cut to them: the pixels are those of blending it over the whole box, for
// every picture upright, scaled, turned within the poses and past them, at
// any opacity and tint, over a busy background.
TEST_F(RenderTest, BlendingOnlyWhereAPictureHasPixelsChangesNoPixel) {
  const int w = 420, h = 420;
  SDL_Surface* screens[2] = {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888),
                             SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)};
  const sdl::TtfFonts& fonts = screen(kPhone).fonts();
  std::shared_ptr<const sdl::Atlas> atlas = sdl::Atlas::open(sdl::Atlas::default_file());
  sdl::SurfacePainter trimmed(
      fonts, asset_dir() + "/sprites", [](const std::string&) {}, atlas);
  sdl::SurfacePainter whole(
      fonts, asset_dir() + "/sprites", [](const std::string&) {}, atlas);
  whole.set_trimming(false);
  std::mt19937 random(5);
  auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  pf::DrawCommand bg;
  bg.sprite = "bg_main", bg.center = {w / 2.0f, h / 2.0f}, bg.size = {float(w), float(h)};
  int compared = 0;
  for (const char* sprite : {"hint_ring", "dog01", "dog05", "coin", "popup_coin", "timer", "glow"}) {
    for (int k = 0; k < 12; ++k) {
      pf::DrawCommand d;
      d.sprite = sprite;
      d.center = {pick(120, 300), pick(120, 300)};
      float side = k < 4 ? 300 : pick(120, 330);  // the size held, then sizes on their way
      d.size = {side, side * pick(0.9f, 1.1f)};
      d.rotation = k % 3 == 0 ? 0 : k % 3 == 1 ? std::round(pick(-15, 15) / 1.5f) * 1.5f : pick(-60, 60);
      d.color = {pick(0.5f, 1), 1, pick(0.5f, 1), k % 2 ? pick(0.2f, 1) : 1};
      pf::DrawCommand text;
      text.kind = pf::DrawCommand::TextRun;
      text.text = "+2.5", text.font_px = 40, text.center = d.center, text.size = {200, 50};
      text.rotation = d.rotation, text.color = d.color;
      SCOPED_TRACE(std::string(sprite) + " case " + std::to_string(k));
      // Twice: the first paint may scale from another size, the second draws it as it is.
      for (int again = 0; again < 2; ++again) {
        trimmed.forget();
        whole.forget();
        trimmed.paint(screens[0], {bg, d, text}, {});
        whole.paint(screens[1], {bg, d, text}, {});
        int differ = 0;
        for (int y = 0; y < h; ++y) {
          auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screens[0]->pixels) +
                                                      y * screens[0]->pitch);
          auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screens[1]->pixels) +
                                                      y * screens[1]->pitch);
          for (int x = 0; x < w; ++x) differ += (a[x] & 0xffffff) != (b[x] & 0xffffff);
        }
        ASSERT_EQ(differ, 0);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 7 * 12 * 2);
  for (SDL_Surface* s : screens) SDL_FreeSurface(s);
}

// Each pose a rocking dog is drawn from is the dog turned at the pose's
// angle, as a transform draws it (the way every turn past the poses is
// drawn), within the 6 levels of 255 the window's tests allow a picture
// drawn two ways: at the phone's size and at a tablet's, either way round.
// And it leans the way the renderer turns it: next to SDL's turned copy of
// the dog (rasterised and smoothed its own way), only outline pixels differ
// by much.
TEST_F(RenderTest, EveryPrebuiltPoseIsTheDogTurnedAtItsAngle) {
  const int w = 300, h = 300;
  SDL_Surface* screens[3] = {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888),
                             SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888),
                             SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)};
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screens[2]);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  const sdl::TtfFonts& fonts = screen(kPhone).fonts();
  std::shared_ptr<const sdl::Atlas> atlas = sdl::Atlas::open(sdl::Atlas::default_file());
  const int steps = static_cast<int>(sdl::SurfacePainter::kPoseRange / sdl::SurfacePainter::kPoseStep);
  int poses = 0;
  for (const char* dog : {"dog01", "dog05", "dog10", "dog15", "egg"}) {
    for (float side : {230.0f, 184.0f}) {
      sdl::SurfacePainter posed(
          fonts, asset_dir() + "/sprites", [](const std::string&) {}, atlas);
      sdl::SurfacePainter turned(
          fonts, asset_dir() + "/sprites", [](const std::string&) {}, atlas);
      turned.set_poses(false);
      sdl::Painter rendered(renderer, fonts, asset_dir() + "/sprites", [](const std::string&) {});
      for (int k = -steps; k <= steps; ++k) {
        SCOPED_TRACE(std::string(dog) + " at " + std::to_string(side) + " turned " + std::to_string(k) +
                     " steps");
        pf::DrawCommand lawn;
        lawn.kind = pf::DrawCommand::Rect;
        lawn.center = {150, 150}, lawn.size = {300, 300}, lawn.color = {0.55f, 0.78f, 0.45f, 1};
        pf::DrawCommand d;
        d.kind = pf::DrawCommand::Sprite;
        d.sprite = dog, d.center = {150, 150}, d.size = {side, side};
        d.rotation = static_cast<float>(k) * sdl::SurfacePainter::kPoseStep;
        ASSERT_EQ(sdl::SurfacePainter::drawn_angle(d.rotation), d.rotation);
        posed.forget();
        turned.forget();
        posed.paint(screens[0], {lawn, d}, {});
        turned.paint(screens[1], {lawn, d}, {});
        rendered.paint({lawn, d}, {});
        auto apart = [&](const SDL_Surface* o, int x, int y) {
          uint32_t a = static_cast<const uint32_t*>(screens[0]->pixels)[y * screens[0]->pitch / 4 + x];
          uint32_t b = static_cast<const uint32_t*>(o->pixels)[y * o->pitch / 4 + x];
          int most = 0;
          for (int shift : {0, 8, 16})
            most = std::max(
                most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
          return most;
        };
        int off = 0, far = 0, dog_pixels = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            off += apart(screens[1], x, y) > 6 ? 1 : 0;
            far += apart(screens[2], x, y) > 40 ? 1 : 0;
            uint32_t b = static_cast<const uint32_t*>(screens[1]->pixels)[y * screens[1]->pitch / 4 + x];
            dog_pixels += (b & 0xffffff) != 0x8cc773 ? 1 : 0;  // not the lawn
          }
        EXPECT_EQ(off, 0) << "pixels more than 6 levels away from the dog turned";
        EXPECT_GT(dog_pixels, side * side / 4) << "the dog is drawn";
        EXPECT_LT(far, dog_pixels / 100) << "pixels far from the renderer's turned dog";
        ++poses;
      }
    }
  }
  EXPECT_GE(poses, 8 * 2 * 5);
  SDL_DestroyRenderer(renderer);
  for (SDL_Surface* s : screens) SDL_FreeSurface(s);
}

// The pictures the reference screen holds still (the backgrounds, the bar,
// the buttons, the dogs at rest, every menu's forms and icons) come prebuilt
// at their size, so that opening a screen rasterises nothing; a picture
// missing here is a line to add to assets/atlas.txt.
class SteadySizes : public Presenter {
 public:
  explicit SteadySizes(const pf::TextMeasure& m) : measure_(m) {}
  void present(pf::App& app) override {
    for (const pf::DrawCommand& d : pf::build_draw_list(app.scene(), app.camera(), measure_)) {
      if (d.kind != pf::DrawCommand::Sprite || std::fabs(d.rotation) > 0.01f || d.color.a < 0.01f) continue;
      frames[{d.sprite, static_cast<int>(std::lround(std::fabs(d.size.x))),
              static_cast<int>(std::lround(std::fabs(d.size.y)))}]++;
    }
  }
  std::map<std::tuple<std::string, int, int>, int> frames;

 private:
  const pf::TextMeasure& measure_;
};

TEST_F(RenderTest, ThePrebuiltArtHoldsEveryStillPictureOfTheReferenceScreen) {
  std::shared_ptr<const sdl::Atlas> atlas = sdl::Atlas::open(sdl::Atlas::default_file());
  ASSERT_TRUE(atlas) << "no prebuilt art at " << sdl::Atlas::default_file() << " (the build makes it)";
  SteadySizes seen(screen(kPhone).fonts());
  struct Case {
    int scene;
    Store store;
    const char* script;
  } cases[] = {
      {0, {}, "wait 2"},
      {1, {}, "wait 12"},
      {4, {{{"game_over", 1}, {"opened_cats", 15}, {"Era", 3}}, {}}, "wait 6"},
      {3, midgame(), "wait 2"},
      {3, midgame(), "wait 1\npress button_menu_addcat_open\nwait 1"},
      {3, midgame(), "wait 1\npress button_open_upgrades_menu\nwait 1"},
      {3, midgame(), "wait 1\npress button_shop_open\nwait 1"},
      {3, midgame(),
       "wait 1\npress button_menu_collection_enter\nwait 1\npress button_collection_cat07\nwait 1"},
      {3, midgame(), "wait 1\npress button_menu_help_enter\nwait 1"},
      {3, midgame(), "wait 1\npress button_menu_configuratin_enter\nwait 1"},
  };
  for (const Case& c : cases) {
    boot(kPhone, c.scene, kEnglish, c.store, &seen);
    ASSERT_TRUE(play(c.script));
  }
  std::vector<std::string> missing;
  for (const auto& [picture, frames] : seen.frames) {
    const auto& [name, w, h] = picture;
    // Held for half a second: a size passed through on the way is not still.
    if (frames < 30 || !sprite_file_exists(name)) continue;
    std::ifstream in(asset_dir() + "/sprites/" + name + ".svg", std::ios::binary);
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!atlas->find(name, w, h, sdl::atlas_format::art_hash(svg)))
      missing.push_back(name + " " + std::to_string(w) + "x" + std::to_string(h));
  }
  EXPECT_TRUE(missing.empty()) << "not prebuilt (add to assets/atlas.txt):" << joined(missing);
  EXPECT_FALSE(atlas->find("dog01", 230, 230, 0)) << "a picture made from other art is not used";
  EXPECT_FALSE(sdl::Atlas::open(asset_dir() + "/sprites/dog01.svg")) << "a file that is no atlas is refused";
}

// ---------------------------------------------------------------------------
// Sounds.

const char* const kClips[] = {"click",   "coin",   "new_cat",     "buy",
                              "upgrade", "reward", "intro_music", "gameplay_music"};

// The loudest sample of a clip as the mixer holds it (16-bit), 0..1.
double peak(const Mix_Chunk& c) {
  const auto* s = reinterpret_cast<const int16_t*>(c.abuf);
  int top = 0;
  for (Uint32 i = 0; i < c.alen / 2; ++i) top = std::max(top, std::abs(static_cast<int>(s[i])));
  return top / 32768.0;
}

TEST(RenderSounds, EverySoundLoadsIsSmallAndTwoTogetherStayBelowFullScale) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  Mix_Init(MIX_INIT_OGG);
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  const fs::path dir = fs::path(asset_dir()) / "sounds";

  std::uintmax_t bytes = 0;
  for (const auto& e : fs::directory_iterator(dir)) bytes += e.file_size();
  EXPECT_LT(bytes, 1u << 20) << "the sounds together";

  // The volumes the game plays them at: the gameplay loop sits lower.
  const std::map<std::string, double> volume = {{"gameplay_music", 0.55}};
  std::map<std::string, double> loudest;
  for (const char* clip : kClips) {
    fs::path file = dir / (std::string(clip) + ".ogg");
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    ASSERT_NE(c, nullptr) << file << ": " << Mix_GetError();
    double seconds = c->alen / 4.0 / 44100;
    EXPECT_GT(seconds, 0.02) << clip;
    EXPECT_LT(seconds, 30) << clip;
    auto v = volume.find(clip);
    loudest[clip] = peak(*c) * (v == volume.end() ? 1.0 : v->second);
    EXPECT_GT(loudest[clip], 0.1) << clip << " is all but silent";
    Mix_FreeChunk(c);
  }
  // The two pieces of music never play together; anything else may.
  for (auto a = loudest.begin(); a != loudest.end(); ++a)
    for (auto b = std::next(a); b != loudest.end(); ++b) {
      bool both_music =
          a->first.find("music") != std::string::npos && b->first.find("music") != std::string::npos;
      if (both_music) continue;
      EXPECT_LT(a->second + b->second, 1.0) << a->first << " and " << b->first << " together clip";
    }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_Quit();
}

}  // namespace
