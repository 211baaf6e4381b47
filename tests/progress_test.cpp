// Progress as a player meets it in the main scene: what the new-dog and era
// panels say and show, the era views, the collection at any count, its
// scrolling window, the help and settings menus, the privacy page, and
// menus whose words fit their boxes on phones and tablets.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/sdl/play.h"
#include "backends/sdl/sdl_text.h"
#include "main_scene_fixture.h"
#include "main_screen/collection_scroll.h"
#include "main_screen/creature_table.h"
#include "main_screen/era_table.h"
#include "main_screen/privacy_page.h"
#include "platform/draw_list.h"

namespace {

using ProgressTest = MainSceneTest;

// Pads a number to the two digits used in sprite and widget names: 4 gives "04", as in dog04, and
// 12 stays "12".
std::string two_digits(int k) { return (k < 10 ? "0" : "") + std::to_string(k); }

// The helpers look widgets up by name on every call and keep no pointers, so they stay usable
// after a test drops the runner and boots another screen size.
class ProgressScreen : public ProgressTest {
 public:
  std::string text(const std::string& name) { return named(name).get<pf::Text>()->text; }
  std::string sprite(const std::string& name) { return named(name).get<pf::Image>()->sprite; }
  // Asks about the whole chain of parents, not just the widget's own flag: a button switched on
  // inside a closed menu counts as not shown.
  bool shown(const std::string& name) { return named(name).active_in_hierarchy(); }
  // Only the stored code changes here. The words on a panel follow when the game next fills it, so
  // tests call this before an announcement or before opening a menu.
  void set_language(const std::string& code) { app().prefs().set_string("Language", code); }
  // A press as a script makes it; false when the button cannot be reached.
  bool press(const std::string& selector) {
    // The extra frame lets the press take effect before the caller looks. Unlike play(), a script
    // error is returned and not asserted, so a test can also expect that a button is out of reach.
    std::istringstream in("press " + selector + "\nframes 1\n");
    std::ostringstream out, err;
    return runner_->run(in, out, err) == 0;
  }
  // Announces level `level` as the next discovery.
  void announce(int level) {
    // The main screen raises the count by one when it takes the flag, so the count starts one
    // lower: announce(5) stores 4, and the next frame makes it 5. Both must be set before that
    // frame runs.
    Game::opened_cats = level - 1;
    Game::open_new_cat = true;
    frames(1);
  }
};

// ---- The new-dog and era panels ------------------------------------------------

TEST_F(ProgressScreen, TheNewDogPanelShowsEachLevelInTheChosenLanguage) {
  struct Case {
    int level;
    const char* code;
    const char* header;
    const char* name;
    const char* description_start;  // the words as written, typos included
  };
  // The order matters at the end: the last row is level 15 in English, and the check with an
  // unknown code after the loop expects exactly its name and header to remain.
  const Case cases[] = {
      {1, "ENGLISH", "New dog", "Hand dog", "Little handmade dog - her make hair"},
      {3, "RUSSIAN", "Новая собака", "Малыш Кроки", "Мальнький и забавный щенок."},
      {4, "ENGLISH", "New dog", "Rex", "Old Rex has long retired"},
      {10, "ENGLISH", "New dog", "Sad tony", "Someone really offended this dog."},
      {11, "RUSSIAN", "Новая собака", "Мария пудель", "Элегантная собака"},
      {12, "ENGLISH", "New dog", "Rocky", "His eyes begin to literally glow"},
      {15, "RUSSIAN", "Новая собака", "Снежный волк", "Суровый хищник"},
      {15, "ENGLISH", "New dog", "Snow Wolf", "A severe predator, lives deep in the tundra."},
  };
  boot_empty(1);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.code);
    set_language(c.code);
    announce(c.level);
    EXPECT_TRUE(shown("Menu_new_cat"));
    EXPECT_EQ(Game::opened_cats, c.level);
    EXPECT_EQ(text("Text_Name_Header_panel_new_cat"), c.header);
    EXPECT_EQ(text("Text_name_panel_new_cat"), c.name);
    // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
    // with" test; the rest of the description is left open.
    EXPECT_EQ(text("Text_description_panel_new_cat").rfind(c.description_start, 0), 0u)
        << text("Text_description_panel_new_cat");
    EXPECT_EQ(sprite("Image_new_cat"), "dog" + two_digits(c.level));
  }
  // A code of no language leaves the words of the last announcement.
  set_language("KLINGON");
  // The picture follows the level and not the language, so dog02 appears beside the name left over
  // from level 15.
  announce(2);
  EXPECT_EQ(sprite("Image_new_cat"), "dog02");
  EXPECT_EQ(text("Text_name_panel_new_cat"), "Snow Wolf");
  EXPECT_EQ(text("Text_Name_Header_panel_new_cat"), "New dog");
}

TEST_F(ProgressScreen, EveryLevelHasItsPictureNameAndDescription) {
  // The panel's picture is the level's own; every text is there in both languages.
  boot_empty(1);
  for (const char* code : {"ENGLISH", "RUSSIAN"}) {
    set_language(code);
    // Collected afresh for each language: a name must be unique among the fifteen of its own
    // language, while the two languages may share one.
    std::vector<std::string> names;
    for (int level = 1; level <= 15; ++level) {
      announce(level);
      EXPECT_EQ(sprite("Image_new_cat"), "dog" + two_digits(level)) << level;
      EXPECT_FALSE(text("Text_description_panel_new_cat").empty()) << level;
      names.push_back(text("Text_name_panel_new_cat"));
    }
    std::vector<std::string> unique = names;
    // std::unique drops only equal neighbours, so the names are sorted first. With A, B, A the
    // sorted list is A, A, B and the result stops one short of the end, which fails the test.
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << code << ": a name repeats";
  }
}

// The rows fix the counts at which an era opens: 1 for the first, 6 for the second, 11 for the
// third. One OK catches up on all eras that are due, so era 1 with 11 discovered goes straight to
// 3 through two panels, and the words left on screen are those of the last one.
TEST_F(ProgressScreen, AnOkOpensTheErasByTheCount) {
  struct Case {
    int era_before, opened;
    int era_after;
    int panels;  // how many era panels the press shows (each plays new_cat)
    const char* code;
    const char* header;
    const char* era_sprite;
    pf::Vec2 size;
  };
  // Rows with no panel carry null texts; the loop leaves them before it compares any words.
  const Case cases[] = {
      {0, 1, 1, 1, "ENGLISH", "Ancient period", "era_1", {300, 300}},
      {0, 1, 1, 1, "RUSSIAN", "Древний период", "era_1", {300, 300}},
      {1, 5, 1, 0, "ENGLISH", nullptr, nullptr, {}},
      {1, 6, 2, 1, "RUSSIAN", "Средневековый период", "era_2", {300, 300}},
      {2, 10, 2, 0, "ENGLISH", nullptr, nullptr, {}},
      {2, 11, 3, 1, "ENGLISH", "Modern period", "era_3", {400, 275}},
      {1, 11, 3, 2, "RUSSIAN", "Современный период", "era_3", {400, 275}},
      // A store edited by hand: no era yet but everything discovered opens all three at once.
      {0, 15, 3, 3, "ENGLISH", "Modern period", "era_3", {400, 275}},
      {3, 15, 3, 0, "ENGLISH", nullptr, nullptr, {}},
  };
  boot_empty(2);
  app().prefs().set_int("game_over", 1);  // the fifteenth OK leads nowhere here
  for (const Case& c : cases) {
    SCOPED_TRACE("era " + std::to_string(c.era_before) + ", " + std::to_string(c.opened) + " discovered, " +
                 c.code);
    set_language(c.code);
    // An earlier row may have left its era panel open, which would hide whether this press opened
    // one. The new-dog panel is switched on directly and not through announce(), so the count
    // stays what the row sets.
    named("Menu_new_era").set_active(false);
    named("Menu_new_cat").set_active(true);
    Game::Era = c.era_before;
    Game::opened_cats = c.opened;
    // Called for its effect on the sound list: the list is compared whole after the press, so what
    // was heard earlier has to be taken out first.
    runner_->dump();
    ASSERT_TRUE(press("button_new_cat_ok"));
    EXPECT_FALSE(shown("Menu_new_cat"));
    EXPECT_EQ(Game::Era, c.era_after);
    // The era has to reach the store as well as the running game, since a later start reads it
    // from there.
    EXPECT_EQ(app().prefs().get_int("Era"), c.era_after);
    nlohmann::json sounds = runner_->dump()["sounds"];
    nlohmann::json want = nlohmann::json::array();
    // The panels sound before the button's own click: era 1 with 11 discovered gives new_cat,
    // new_cat, click.
    for (int i = 0; i < c.panels; ++i) want.push_back("new_cat");
    want.push_back("click");
    EXPECT_EQ(sounds, want);
    EXPECT_EQ(shown("Menu_new_era"), c.panels > 0);
    // Without a panel the expected header and sprite are null and must not be compared.
    if (c.panels == 0) continue;
    EXPECT_EQ(text("Text_Name_Header_panel_new_era"), c.header);
    EXPECT_EQ(sprite("Image_new_era"), c.era_sprite);
    EXPECT_EQ(named("Image_new_era").size(), c.size);
  }
}

TEST_F(ProgressScreen, TheEraViewsOrderTheFieldsAndMoveTheGlow) {
  struct Case {
    const char* selector;  // what the player presses
    int era;               // for the era panel's OK: the era it was opened for
    int order[4];          // sibling indices of Panel_center_1..3 and the glow
    const char* glow_on;
  };
  // Index 2 is the field in front and 0 the one at the back. For era 2 the order {1, 2, 0} puts
  // field 2 in front, field 1 behind it and field 3 last.
  const Case cases[] = {
      {"Button_era_3", 0, {0, 1, 2, 3}, "Button_era_3"},
      {"Button_era_2", 0, {1, 2, 0, 3}, "Button_era_2"},
      {"Button_era_1", 0, {2, 1, 0, 3}, "Button_era_1"},
      {"button_new_era", 2, {1, 2, 0, 3}, "Button_era_2"},
      {"button_new_era", 3, {0, 1, 2, 3}, "Button_era_3"},
      {"button_new_era", 1, {2, 1, 0, 3}, "Button_era_1"},
  };
  boot_empty(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.era));
    // The rows that press an era button need all three buttons visible, so they run in era 3. For
    // the panel's OK the era itself selects the view. The frame after it lets the main screen
    // update its buttons.
    Game::Era = c.era ? c.era : 3;
    frames(1);
    // The panel is switched on directly, so the view must follow from Game::Era at the moment of
    // the press, not from the way the panel was opened.
    if (c.era) named("Menu_new_era").set_active(true);
    runner_->dump();
    ASSERT_TRUE(press(c.selector));
    if (c.era) {
      EXPECT_FALSE(shown("Menu_new_era"));
    }
    EXPECT_EQ(layer(1).sibling_index(), c.order[0]);
    EXPECT_EQ(layer(2).sibling_index(), c.order[1]);
    EXPECT_EQ(layer(3).sibling_index(), c.order[2]);
    EXPECT_EQ(named("Glow_effect").sibling_index(), c.order[3]);
    // The glow keeps no offset of its own: it must sit on the chosen button to within 1e-4 world
    // units.
    EXPECT_TRUE(Near(xy(named("Glow_effect")), xy(named(c.glow_on)), 1e-4f));
    EXPECT_EQ(runner_->dump()["sounds"], nlohmann::json::array({"click"}));
  }
}

// ---- The collection ------------------------------------------------------------

TEST_F(ProgressScreen, TheCollectionShowsWhatIsDiscovered) {
  struct Case {
    int opened;
    const char* code;
    const char* header;
    const char* counter;
  };
  // With nothing discovered the counter still starts at 1, while all fifteen slots stay unknown.
  // The last row is Russian with 15 discovered, and the check with an unknown code after the loop
  // relies on those words.
  const Case cases[] = {
      {0, "ENGLISH", "Collection", "Opened 1 / 15"},   {0, "RUSSIAN", "Коллекция", "Открыто 1 / 15"},
      {1, "ENGLISH", "Collection", "Opened 1 / 15"},   {7, "ENGLISH", "Collection", "Opened 7 / 15"},
      {7, "RUSSIAN", "Коллекция", "Открыто 7 / 15"},   {12, "RUSSIAN", "Коллекция", "Открыто 12 / 15"},
      {15, "ENGLISH", "Collection", "Opened 15 / 15"}, {15, "RUSSIAN", "Коллекция", "Открыто 15 / 15"},
  };
  boot_empty(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.opened) + " " + c.code);
    set_language(c.code);
    Game::opened_cats = c.opened;
    ASSERT_TRUE(press("button_menu_collection_enter"));
    EXPECT_TRUE(shown("Menu_collection_panel_collection"));
    EXPECT_TRUE(shown("Menu_collection_scrollbar"));
    EXPECT_FALSE(shown("Menu_collection_panel_description"));
    EXPECT_EQ(text("text_header_collection"), c.header);
    EXPECT_EQ(text("text_opened_cats"), c.counter);
    // Each slot has two widgets and shows exactly one of them: with 7 discovered, slots 1 to 7
    // show the button and 8 to 15 the unknown picture.
    for (int k = 1; k <= 15; ++k) {
      EXPECT_EQ(shown("Button_collection_cat" + two_digits(k)), k <= c.opened) << "slot " << k;
      EXPECT_EQ(shown("unknown_cat" + two_digits(k)), k > c.opened) << "slot " << k;
    }
    // Every discovered slot opens its own dog, and nothing else can be pressed.
    for (int k = 1; k <= 15; ++k) {
      bool opens = press("button_collection_cat" + two_digits(k));
      EXPECT_EQ(opens, k <= c.opened) << "slot " << k;
      // An undiscovered slot opens no description, so there is nothing to check or close.
      if (!opens) continue;
      EXPECT_TRUE(shown("Menu_collection_panel_description"));
      EXPECT_EQ(sprite("image_collection_descript"), "dog" + two_digits(k));
      // The expected name comes from the creature table, so a name edited there needs no change
      // here.
      EXPECT_EQ(text("Text_collection_name_description"),
                std::string(c.code) == "RUSSIAN" ? creature_row(k)->name_ru : creature_row(k)->name_en);
      // The description takes the place of the grid, so it must be closed before the next slot can
      // be pressed.
      ASSERT_TRUE(press("button_collection_description_exit"));
    }
    // The words and slots are filled when the menu opens. Closing it here makes the next row's
    // language and count take effect.
    ASSERT_TRUE(press("button_menu_collection_exit"));
    EXPECT_FALSE(shown("Menu_collection_panel"));
  }
  // An unknown code leaves the words and the language buttons, but the slots follow the count.
  set_language("KLINGON");
  Game::opened_cats = 3;
  ASSERT_TRUE(press("button_menu_collection_enter"));
  // These are the words of the last row above; the new count of 3 reaches the slots but not the
  // counter.
  EXPECT_EQ(text("text_opened_cats"), "Открыто 15 / 15");
  EXPECT_TRUE(shown("Button_collection_cat03"));
  EXPECT_TRUE(shown("unknown_cat04"));
}

TEST_F(ProgressScreen, TheLevel12DescriptionInBothLanguages) {
  boot_empty(5);
  Game::opened_cats = 12;
  for (const char* code : {"ENGLISH", "RUSSIAN"}) {
    set_language(code);
    ASSERT_TRUE(press("button_menu_collection_enter"));
    ASSERT_TRUE(press("button_collection_cat12"));
    EXPECT_EQ(sprite("image_collection_descript"), "dog12");
    bool ru = std::string(code) == "RUSSIAN";
    EXPECT_EQ(text("Text_collection_name_description"), ru ? "Роки" : "Rocky");
    EXPECT_EQ(
        text("Text_collection_description"),
        ru ? "Его глаза начинают буквально светится, а хвост сходит с ума, когда на кухне начинают резать "
             "колбасу. В этот момент лучше не вставать у него на пути."
           : "His eyes begin to literally glow, and the tail goes crazy when the sausages begin to be cut in "
             "the kitchen. At this moment it is better not to get in his way.");
    EXPECT_FALSE(shown("Menu_collection_panel_collection"));
    EXPECT_FALSE(shown("Menu_collection_scrollbar"));
    // Closed with the description open, the menu reopens on its grid.
    ASSERT_TRUE(press("button_menu_collection_exit"));
    ASSERT_TRUE(press("button_menu_collection_enter"));
    EXPECT_TRUE(shown("Menu_collection_panel_collection"));
    EXPECT_FALSE(shown("Menu_collection_panel_description"));
    ASSERT_TRUE(press("button_menu_collection_exit"));
  }
}

TEST_F(ProgressScreen, ADiscoveryWhileTheCollectionIsOpenShowsAtTheNextOpening) {
  boot_empty(6);
  // Era 1 with five discovered is a case where OK opens no era panel. With era 0 such a panel
  // would come up and cover the collection that is pressed next.
  Game::Era = 1;
  Game::opened_cats = 4;
  ASSERT_TRUE(press("button_menu_collection_enter"));
  // A timed egg of a new level, say: its panel comes over the open collection.
  announce(5);
  EXPECT_FALSE(press("button_menu_collection_exit")) << "the new-dog panel covers the collection";
  ASSERT_TRUE(press("button_new_cat_ok"));
  EXPECT_TRUE(shown("Menu_collection_panel"));
  // The open menu keeps what it was filled with, so it still counts 4 although the game already
  // has 5.
  EXPECT_EQ(text("text_opened_cats"), "Opened 4 / 15");
  EXPECT_FALSE(shown("Button_collection_cat05"));
  ASSERT_TRUE(press("button_menu_collection_exit"));
  ASSERT_TRUE(press("button_menu_collection_enter"));
  EXPECT_EQ(text("text_opened_cats"), "Opened 5 / 15");
  EXPECT_TRUE(shown("Button_collection_cat05"));
}

TEST_F(ProgressScreen, TheGridFitsItsWindowAndScrollsWhenItDoesNot) {
  struct Case {
    int w, h;
    float menu_scale;
  };
  // The second size is a tablet, where the menus are drawn at 0.8, so one drag on the screen
  // covers more of the menu's own units.
  for (Case c : {Case{1080, 1920, 1.0f}, Case{1536, 2048, 0.8f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    boot_empty(7, c.w, c.h);
    Game::opened_cats = 15;
    ASSERT_TRUE(press("button_menu_collection_enter"));
    pf::Object& window = named("Menu_collection_panel_collection");
    // These references point into the running scene and end with the runner at the bottom of the
    // loop.
    auto& scroll = *window.get<Collection_scroll>();
    pf::Object& handle = named("Menu_collection_scrollbar_handle");
    const float track = named("Menu_collection_scrollbar").size().y;
    // Drags are written in world points, so the middle of the window is taken through its world
    // matrix.
    pf::Vec2 centre = window.world_matrix().apply({0, 0});

    // As built, all fifteen fit: a drag moves nothing and the handle fills the track.
    EXPECT_EQ(scroll.max_offset(), 0);
    play("drag " + at(centre) + " " + at(centre + pf::Vec2{0, 2}) + "\nframes 1");
    EXPECT_EQ(scroll.offset, 0);
    EXPECT_EQ(handle.size().y, track);
    for (int k = 1; k <= 15; ++k)
      EXPECT_TRUE(press("button_collection_cat" + two_digits(k)) &&
                  press("button_collection_description_exit"))
          << k;

    // A window of 600 units shows two rows of five.
    window.set_size({window.size().x, 600});
    // The scroll limits and the handle are worked out anew in this frame; read earlier, they would
    // still belong to the full-size window.
    frames(1);
    const float content = named("Collection_grid_content").size().y;
    // The limit is the part of the content that does not fit, and the handle takes the same share
    // of the track as the window does of the content. With a content of 1000 units the limit would
    // be 400 and the handle 0.6 of the track.
    EXPECT_FLOAT_EQ(scroll.max_offset(), content - 600);
    EXPECT_FLOAT_EQ(handle.size().y, track * 600 / content);
    EXPECT_TRUE(press("button_collection_cat01"));
    ASSERT_TRUE(press("button_collection_description_exit"));
    EXPECT_FALSE(press("button_collection_cat13")) << "out of the window, it can't be reached";

    // Dragged up by 1.5 world units (288 canvas units, more inside a smaller menu).
    play("drag " + at(centre) + " " + at(centre + pf::Vec2{0, 1.5f}) + "\nframes 1");
    EXPECT_FALSE(shown("Menu_collection_panel_description")) << "a drag is no press";
    // 1.5 world units are 288 canvas units, 192 to each. At scale 1 the offset is 288; in a menu
    // at 0.8 it is 288 / 0.8 = 360. One unit of tolerance covers rounding along the drag.
    EXPECT_NEAR(scroll.offset, 288 / c.menu_scale, 1.0f);
    // The handle can travel the track's length less its own, and goes down as the offset grows,
    // hence the minus sign: halfway through the content it stands at half that travel.
    EXPECT_NEAR(handle.anchored_position().y,
                -(track - handle.size().y) * scroll.offset / scroll.max_offset(), 0.01f);
    // Far beyond the end: the last row shows, the first is gone.
    play("drag " + at(centre) + " " + at(centre + pf::Vec2{0, 4}) + "\nframes 1");
    // At scale 1 this drag asks for another 4 * 192 = 768 units, more than is left, so the offset
    // must stop at the limit.
    EXPECT_FLOAT_EQ(scroll.offset, scroll.max_offset());
    EXPECT_NEAR(handle.anchored_position().y, -(track - handle.size().y), 0.01f);
    EXPECT_TRUE(press("button_collection_cat13"));
    ASSERT_TRUE(press("button_collection_description_exit"));
    EXPECT_FALSE(press("button_collection_cat01"));
    // And back down to the top.
    play("drag " + at(centre) + " " + at(centre - pf::Vec2{0, 6}) + "\nframes 1");
    // Six units down is more than was ever scrolled, and the offset stops at 0 without going
    // negative.
    EXPECT_EQ(scroll.offset, 0);
    EXPECT_TRUE(press("button_collection_cat01"));
    // The runner goes before the class-wide state is reset, as in TearDown(), so that the next
    // size starts like a fresh test.
    runner_.reset();
    reset_class_wide_state();
  }
}

TEST_F(ProgressScreen, TheMouseWheelScrollsTheGridWhileNothingCoversIt) {
  boot_empty(7);
  Game::opened_cats = 15;
  // Nothing open: the wheel scrolls nothing and does no harm.
  play("wheel -3\nframes 1");
  ASSERT_TRUE(press("button_menu_collection_enter"));
  pf::Object& window = named("Menu_collection_panel_collection");
  auto& scroll = *window.get<Collection_scroll>();
  window.set_size({window.size().x, 600});
  frames(1);
  ASSERT_GT(scroll.max_offset(), 0);

  // Turned towards the player, it brings up the rows below, a notch at a
  // time (6 % of the screen's height: 115.2 canvas units at 1920).
  play("wheel -1\nframes 1");
  EXPECT_NEAR(scroll.offset, 115.2f, 0.1f);
  play("wheel -100\nframes 1");
  EXPECT_FLOAT_EQ(scroll.offset, scroll.max_offset());
  EXPECT_TRUE(press("button_collection_cat13"));
  // The description covers the grid: the wheel leaves it where it was.
  const float before = scroll.offset;
  play("wheel 100\nframes 1");
  EXPECT_FLOAT_EQ(scroll.offset, before);
  ASSERT_TRUE(press("button_collection_description_exit"));
  play("wheel 1\nframes 1");
  EXPECT_NEAR(scroll.offset, before - 115.2f, 0.1f);
  play("wheel 100\nframes 1");
  EXPECT_EQ(scroll.offset, 0);
  EXPECT_TRUE(press("button_collection_cat01"));
}

// ---- Help and settings ---------------------------------------------------------

TEST_F(ProgressScreen, HelpOpensInPlaceOfTheCollection) {
  boot_empty(8);
  set_language("RUSSIAN");
  // The menus are opened through the game's own methods here, so the test does not depend on the
  // help button being reachable while the collection is open.
  game().Menu_collection();
  frames(1);
  game().button_menu_help_enter();
  frames(1);
  EXPECT_FALSE(shown("Menu_collection_panel"));
  EXPECT_TRUE(shown("Menu_help"));
  EXPECT_EQ(text("Text_help_connect"), "Соединяй собак и получай новых!");
  ASSERT_TRUE(press("button_menu_help_exit"));
  EXPECT_FALSE(shown("Menu_help"));
  EXPECT_FALSE(shown("Menu_collection_panel")) << "closing help does not bring the collection back";
  // An unknown code leaves the help as it was.
  set_language("KLINGON");
  ASSERT_TRUE(press("button_menu_help_enter"));
  EXPECT_EQ(text("Text_help_connect"), "Соединяй собак и получай новых!");
}

TEST_F(ProgressScreen, ThePrivacyPageOpensInTheBrowser) {
  boot_empty(9);
  ASSERT_TRUE(press("button_menu_configuratin_enter"));
  EXPECT_EQ(text("Text_privacy_policy"), "Privacy policy");

  // Without an address from outside: the page that ships with the game, here
  // the source tree's, which the build folder links as its assets.
  ::unsetenv("PAWFUSE_ASSETS");
  ASSERT_TRUE(press("button_menu_configuratin_privacy_policy"));
  // An assertion that ends the test, because back() on an empty list below would be undefined.
  ASSERT_EQ(runner_->system().opened_urls.size(), 1u);
  const std::string shipped = runner_->system().opened_urls.back();
  const std::string page_file = std::string(PAWFUSE_BUILD_DIR) + "/assets/privacy.html";
  EXPECT_EQ(shipped, path_to_url(page_file));
  ASSERT_EQ(shipped.rfind("file:///", 0), 0u) << shipped;
  // Compares the files themselves and not the paths, so a page reached through a link counts as
  // the same one.
  EXPECT_TRUE(std::filesystem::equivalent(page_file, PAWFUSE_SOURCE_DIR "/assets/privacy.html"));
  std::ifstream page(page_file);
  std::stringstream html;
  html << page.rdbuf();
  // Both languages must be in the one page. A file that could not be opened gives an empty text
  // and fails here as well.
  EXPECT_NE(html.str().find("collects no personal data"), std::string::npos);
  EXPECT_NE(html.str().find("не собирает никаких персональных данных"), std::string::npos);
  EXPECT_TRUE(shown("Menu_collection_panel_configuration"));

  // The asset folder named at run time, with a space and a non-Latin name.
  ::setenv("PAWFUSE_ASSETS", "/opt/my game/ресурсы", 1);
  // The folder is looked up at the press, not at the start: the variable changed while the game
  // was running.
  ASSERT_TRUE(press("button_menu_configuratin_privacy_policy"));
  ::unsetenv("PAWFUSE_ASSETS");
  // The space becomes %20 and each Cyrillic letter its two UTF-8 bytes, so the first letter turns
  // into %D1%80; the slashes stay.
  EXPECT_EQ(runner_->system().opened_urls.back(),
            "file:///opt/my%20game/%D1%80%D0%B5%D1%81%D1%83%D1%80%D1%81%D1%8B/privacy.html");

  // An address given from outside goes as it is.
  app().settings().privacy_url = "https://pawfuse.example/privacy?lang=ru&v=2";
  ASSERT_TRUE(press("button_menu_configuratin_privacy_policy"));
  // The question mark and the ampersand must survive: the escaping is for file paths and would
  // break the query of a full address.
  EXPECT_EQ(runner_->system().opened_urls.back(), "https://pawfuse.example/privacy?lang=ru&v=2");
  EXPECT_EQ(runner_->system().opened_urls.size(), 3u);
}

TEST(PrivacyPage, ShippedPageAddresses) {
  struct Case {
    const char* configured;
    const char* asset_dir;
    const char* url;
  };
  // A configured address wins over the folder. An absolute folder becomes a file address with no
  // doubled slash, and a relative one stays a relative path. The signs #, ? and % are escaped in a
  // path, since a browser would read them as a fragment, a query or an escape.
  const Case cases[] = {
      {"", "/usr/share/pawfuse", "file:///usr/share/pawfuse/privacy.html"},
      {"", "/usr/share/pawfuse/", "file:///usr/share/pawfuse/privacy.html"},
      // The browser page reads its assets next to itself.
      {"", "assets", "assets/privacy.html"},
      {"", "", "./privacy.html"},
      {"", "/a#b?c%d", "file:///a%23b%3Fc%25d/privacy.html"},
      {"https://x.example/p", "/usr/share/pawfuse", "https://x.example/p"},
  };
  for (const Case& c : cases) EXPECT_EQ(privacy_page_url(c.configured, c.asset_dir), c.url) << c.asset_dir;
}

// ---- Saving when the system puts the game away -------------------------------

TEST_F(ProgressScreen, PuttingTheGameAwayKeepsTheCoinsAndTheEggs) {
  boot(12);  // the first egg is on the field
  seconds(1);
  // One second after the start the 2-second save is not yet due, so these values can reach the
  // store only through suspend().
  Game::money = 123.5f;  // earned since the last 2-second save
  Game::diamond = 4;
  app().suspend();
  EXPECT_EQ(app().prefs().get_float("save_money"), 123.5f);
  EXPECT_EQ(app().prefs().get_float("save_diamond"), 4.0f);
  // One egg of level 1, the one the fresh game placed; the last two digits of the key are the
  // level.
  EXPECT_EQ(app().prefs().get_int("save_count_eggs01"), 1);
  EXPECT_FALSE(app().quitting());
  // It goes on where it was, and the timed save keeps running.
  Game::money = 200;
  // Slightly more than one 2-second period, so a timed save must fall inside it wherever the timer
  // stood.
  seconds(2.1);
  EXPECT_EQ(app().prefs().get_float("save_money"), 200.0f);
}

// ---- Layout --------------------------------------------------------------------

struct Box {
  float left, bottom, right, top;
  // The slack lets an edge that lies on the border pass despite rounding in the matrices.
  bool inside(const Box& o, float slack = 1e-3f) const {
    return left >= o.left - slack && right <= o.right + slack && bottom >= o.bottom - slack &&
           top <= o.top + slack;
  }
  // The comparisons are strict, so boxes that just touch do not overlap: one ending at 2 and
  // another starting at 2 are apart.
  bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
};

// Takes two opposite corners to world space and sorts them, so a mirrored object still gives left
// < right. Two corners are enough for moved and scaled objects, not for rotated ones.
Box world_box(const pf::Object& o) {
  pf::Object::Box b = o.local_box();
  pf::Affine m = o.world_matrix();
  pf::Vec2 a = m.apply({b.x, b.y}), c = m.apply({b.x + b.w, b.y + b.h});
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

TEST_F(ProgressScreen, TheMenusFitPhonesAndTablets) {
  const char* forms[] = {"Menu_new_cat_childform", "Menu_new_era_childform", "Menu_collection_panel_form",
                         "Menu_help_childform", "Menu_collection_panel_configuration_childform"};
  // The slimmest phone, a tall phone, a tablet.
  for (auto [w, h] : {std::pair{1080, 2340}, std::pair{1080, 1920}, std::pair{1536, 2048}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    boot_empty(10, w, h);
    Game::opened_cats = 15;
    // All the menus are open at the same time. They cover each other, which does not matter here,
    // as boxes are measured and nothing is pressed.
    for (const char* menu : {"Menu_new_cat", "Menu_new_era", "Menu_collection_panel", "Menu_help",
                             "Menu_collection_panel_configuration"})
      named(menu).set_active(true);
    frames(1);
    // The camera sees 10 world units in height, from -5 to 5, and the width follows the screen:
    // 1080 x 1920 gives 5.625, so half is about 2.81.
    float half_w = app().camera().world_width() / 2;
    Box screen{-half_w, -5, half_w, 5};
    // The settings keep the size of the other menus: 1 on tall phones, 0.8 elsewhere.
    EXPECT_EQ(named("Menu_collection_panel_configuration_childform").local_scale,
              named("Menu_collection_panel_form").local_scale);
    for (const char* form : forms) {
      Box f = world_box(named(form));
      EXPECT_TRUE(f.inside(screen)) << form;
      // Everything a form holds lies inside it.
      named(form).scene().walk([&](pf::Object& o) {
        // The walk visits the whole scene. Hidden objects are left out because a player does not
        // see them, and those of zero width because they only group others.
        if (o.is_descendant_of(named(form)) && o.active_in_hierarchy() && o.size().x > 0) {
          EXPECT_TRUE(world_box(o).inside(f, 0.01f)) << o.name() << " in " << form;
        }
      });
    }
    // The bottom row: six buttons, on screen, apart.
    std::vector<pf::Object*> row = named("Bottom_bar").children();
    EXPECT_EQ(row.size(), 6u);
    for (size_t i = 0; i < row.size(); ++i) {
      EXPECT_TRUE(world_box(*row[i]).inside(screen)) << row[i]->name();
      // Starting at i + 1 compares each pair once and never a button with itself; six buttons make
      // 15 pairs.
      for (size_t j = i + 1; j < row.size(); ++j)
        EXPECT_FALSE(world_box(*row[i]).overlaps(world_box(*row[j])))
            << row[i]->name() << " / " << row[j]->name();
    }
    runner_.reset();
    reset_class_wide_state();
  }
}

TEST_F(ProgressScreen, EveryTextFitsItsBoxInTheGamesFont) {
  sdl::TtfFonts fonts(sdl::find_font(asset_dir(), "Manrope-Bold.ttf"),
                      sdl::find_font(asset_dir(), "Manrope-Regular.ttf"));
  // The fit can be judged only with real glyph widths in both alphabets, so without such a font
  // the test is skipped and not failed.
  if (!fonts.ok()) GTEST_SKIP() << "no font with Latin and Cyrillic here";
  boot_empty(11);
  // Measured in canvas units, as on a 1080 x 1920 phone at scale 1 (a 0.8 menu keeps the proportions).
  auto fits = [&](const std::string& widget) {
    // A text fits when the layout reports no overflow and its lines together are no taller than
    // the box, give or take half a unit. Three lines of 40 fit a box of 120; a fourth makes 160
    // and fails.
    const pf::Text& t = *named(widget).get<pf::Text>();
    pf::Vec2 box = named(widget).size();
    pf::TextLayout lay = pf::layout_text(t.text, t.font_size, box.x, box.y, t.wrap, fonts);
    float height = lay.line_height * static_cast<float>(lay.lines.size());
    return !lay.overflows && height <= box.y + 0.5f;
  };
  for (const char* code : {"ENGLISH", "RUSSIAN"}) {
    SCOPED_TRACE(code);
    set_language(code);
    // The era loop below ends at 3, so the second language has to be put back to the same start as
    // the first.
    Game::Era = 0;
    for (int level = 1; level <= 15; ++level) {
      announce(level);
      EXPECT_TRUE(fits("Text_name_panel_new_cat")) << level;
      EXPECT_TRUE(fits("Text_description_panel_new_cat"))
          << level << ": " << text("Text_description_panel_new_cat");
      // Fills the description without opening the collection. The texts can be measured while
      // hidden, because size and font do not depend on being shown.
      game().button_collection_cat(level);
      EXPECT_TRUE(fits("Text_collection_name_description")) << level;
      EXPECT_TRUE(fits("Text_collection_description"))
          << level << ": " << text("Text_collection_description");
    }
    for (int era = 1; era <= 3; ++era) {
      Game::Era = era;
      // New_era() takes its words from Game::Era, so the era is set just before each call.
      game().New_era();
      EXPECT_TRUE(fits("Text_Name_Header_panel_new_era")) << era;
      EXPECT_TRUE(fits("Text_description_panel_new_era")) << era;
    }
    // Both calls fill their menus in the current language; without them the loop below would
    // measure the words of the language before.
    game().button_menu_help_enter();
    game().Menu_collection();
    for (const char* t :
         {"Text_Name_Header_panel_new_cat", "Text_Name_Header_help", "Text_help_connect",
          "Text_help_buy_in_shop", "Text_help_upgrade", "Text_help_basictext", "text_header_collection",
          "text_opened_cats", "text_header_collection_configuration", "Text_privacy_policy"})
      EXPECT_TRUE(fits(t)) << t << ": " << text(t);
  }
}

}  // namespace
