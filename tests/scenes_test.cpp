// The scenes around the main game, played in-process where a script cannot
// see what matters: the size of a flying dog, the volume of the music, every
// intermediate state of the typewriter. The player's stories themselves are
// the scripts in scripts/journey/.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backends/headless/headless_system.h"
#include "content/scenes.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "scenes/intro.h"
#include "scenes/loading.h"
#include "scenes/music_controller.h"
#include "scenes/typing_text_effect.h"
#include "state/class_wide.h"
#include "state/language.h"

namespace {

// One frame of game time in these tests, so 60 frames make a second and a frame count can be read
// as a duration.
constexpr float kDt = 1.0f / 60.0f;

// The whole game with the headless services, sound recorded per source.
struct GameApp {
  HeadlessSystem system;
  pf::MemoryPrefStore prefs;
  pf::SimulatedAds ads;
  pf::RecordingAudio audio;
  pf::FixedTextMeasure measure;
  // Gets the addresses of the five members above, so it must stay declared after them: members are
  // built in declaration order and destroyed in reverse, which lets the app go before the services
  // it points to.
  pf::App app{pf::Services{&prefs, &system, &ads, &audio, &measure}, 1};

  GameApp(int width = 1080, int height = 1920, const std::string& language = "English") {
    // Static members outlive a single GameApp within the test process, so the reset comes before
    // anything else. A test that plants a static value has to do it after this constructor has
    // run.
    reset_class_wide_state();
    system.width = width;
    system.height = height;
    system.language = language;
    install_game_scenes(app);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app.frame(kDt);
  }
  // Runs frames until another scene is loaded; returns its number (or -1).
  int run_until_scene_changes(int max_frames) {
    // The number is taken on entry and compared after each frame, so the call returns right after
    // the frame that switched scenes. Reloading the same scene number goes unnoticed and ends in
    // -1.
    int from = app.scene().number();
    for (int i = 0; i < max_frames; ++i) {
      app.frame(kDt);
      if (app.scene().number() != from) return app.scene().number();
    }
    return -1;
  }
  pf::Object& object(const std::string& name) {
    pf::Object* o = app.scene().find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // A finger on the middle of the object, as a player taps it.
  void tap(const std::string& name) {
    pf::Object& o = object(name);
    // The middle of the box goes from local to world to screen coordinates, because input is given
    // in screen points. Press and release are both queued without a frame between them, so the
    // caller must run a frame before looking for the effect of the tap.
    pf::Object::Box b = o.local_box();
    pf::Vec2 p = app.camera().world_to_screen(o.world_matrix().apply({b.x + b.w / 2, b.y + b.h / 2}));
    app.input().push_down(p);
    app.input().push_up(p);
  }
  // The voice playing the music (a loop), or nullptr.
  const pf::RecordingAudio::Voice* music() const {
    // The loop flag is what tells music from one-shot sounds. The pointer leads into the
    // recorder's own container, so the tests ask again after running frames instead of keeping it.
    for (auto& [id, v] : audio.voices)
      if (v.playing && v.loop) return &v;
    return nullptr;
  }
};

// Relies on split_characters leaving a broken byte as a piece of its own: "a\xD0" splits into "a"
// and "\xD0", and the lone 0xD0 is at least 0x80, so the answer is false. The two-byte letters of
// "Да" pass. The cast matters where char is signed, since 0x80 would otherwise compare as -128.
bool valid_utf8(const std::string& s) {
  for (const std::string& c : split_characters(s))
    if (c.size() == 1 && static_cast<unsigned char>(c[0]) >= 0x80) return false;
  return true;
}

TEST(Typewriter, SplitsTextIntoWholeCharacters) {
  struct Case {
    std::string text;
    std::vector<std::string> characters;
  };
  // Two of the literals are cut in half before the "b" because a hex escape swallows all the hex
  // digits after it, and b is one.
  const Case cases[] = {
      {"", {}},
      {"Dog!", {"D", "o", "g", "!"}},
      {"Да", {"Д", "а"}},
      {"ёж — 🐕", {"ё", "ж", " ", "—", " ", "🐕"}},
      // Broken bytes stand alone rather than swallowing their neighbours.
      {"a\x80"
       "b",
       {"a", "\x80", "b"}},
      {"a\xD0", {"a", "\xD0"}},
      {"\xD0"
       "b",
       {"\xD0", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_characters(c.text), c.characters) << c.text;
}

TEST(Typewriter, TypesRussianOneWholeLetterAtATime) {
  GameApp game(1080, 1920, "Russian");
  game.app.start(1);
  game.frames(1);
  pf::Object& o = game.object("Text_cosmos_1_ru");
  auto* typing = o.get<Typing_text_effect>();
  auto* text = o.get<pf::Text>();
  ASSERT_TRUE(typing && text);
  const std::string story = typing->story;
  const size_t letters = split_characters(story).size();
  // Without letters longer than a byte, an effect that types byte by byte would pass the checks
  // below unnoticed.
  ASSERT_GT(story.size(), letters) << "the story should hold two-byte letters";
  EXPECT_EQ(text->text, "");

  size_t shown = 0;
  // Stops once the whole story is out, or after 15 seconds of game time, in which case the final
  // comparison fails.
  for (int frame = 0; frame < 60 * 15 && shown < letters; ++frame) {
    game.frames(1);
    ASSERT_TRUE(valid_utf8(text->text)) << "half a letter shows in frame " << frame << ": " << text->text;
    ASSERT_EQ(story.compare(0, text->text.size(), text->text), 0) << text->text;
    size_t now = split_characters(text->text).size();
    // A frame that adds no letter is fine, since typing is slower than the frame rate; a jump by
    // two is not.
    ASSERT_LE(now, shown + 1) << "more than one letter in one frame";
    shown = now;
  }
  EXPECT_EQ(text->text, story);
}

TEST(Typewriter, AppendsAfterWhateverElseTheWidgetShows) {
  GameApp game;
  game.app.start(1);
  pf::Text* text = game.object("Text_cosmos_1_en").get<pf::Text>();
  game.frames(60);  // half a second of pause, then the first letters
  ASSERT_FALSE(text->text.empty());
  std::string typed = text->text;
  std::string story = game.object("Text_cosmos_1_en").get<Typing_text_effect>()->story;
  // The effect keeps its own place in the story and only adds to what the widget holds. If three
  // bytes were typed before the swap, the result is the new prefix followed by the story from byte
  // 3 on.
  text->text = "» ";
  game.frames(600);
  EXPECT_EQ(text->text, "» " + story.substr(typed.size()));
}

TEST(LanguageRule, SystemLanguageChoosesTheCode) {
  struct Case {
    const char* system;
    const char* code;
  };
  // The match is exact and case-sensitive: "russian" falls through to English, as do the empty
  // name and the other languages in the table.
  const Case cases[] = {{"Russian", "RUSSIAN"}, {"Ukrainian", "RUSSIAN"}, {"Belarusian", "RUSSIAN"},
                        {"English", "ENGLISH"}, {"German", "ENGLISH"},    {"Kazakh", "ENGLISH"},
                        {"Unknown", "ENGLISH"}, {"russian", "ENGLISH"},   {"", "ENGLISH"}};
  for (const Case& c : cases) {
    GameApp game(1080, 1920, c.system);
    EXPECT_EQ(ensure_language(game.app), c.code) << c.system;
    // The choice is also written to the store, where the next call finds it and keeps it, as the
    // next test shows.
    EXPECT_EQ(game.prefs.get_string("Language"), c.code) << c.system;
  }
}

TEST(LanguageRule, StoredCodeIsKeptEvenWhenUnknown) {
  for (const char* stored : {"ENGLISH", "RUSSIAN", "GERMAN"}) {
    // The system language would give RUSSIAN by itself, so the ENGLISH and GERMAN rows prove that
    // the stored code wins.
    GameApp game(1080, 1920, "Russian");
    game.prefs.set_string("Language", stored);
    EXPECT_EQ(ensure_language(game.app), stored);
    EXPECT_EQ(game.prefs.get_string("Language"), stored);
  }
}

TEST(LoadingScreen, ScreenShapeChoosesTheIntroOnAFreshStart) {
  struct Case {
    int w, h, scene;
  };
  // The ratios noted beside the 1000-wide rows lie 0.01 above plain height over width: 1400 counts
  // as 1.41 and 1390 as exactly 1.4. The border height for that width is therefore 1390.
  const Case cases[] = {
      {1080, 1920, 1}, {1170, 2532, 1}, {1000, 1400, 1},  // 1.41: tall
      {1536, 2048, 2}, {1000, 1380, 2},                   // 1.39: not
      {1000, 1390, 2},                                    // exactly 1.4: stays false
      {1920, 1080, 2},                                    // landscape
  };
  for (const Case& c : cases) {
    GameApp game(c.w, c.h);
    game.app.start(0);
    EXPECT_EQ(game.run_until_scene_changes(300), c.scene) << c.w << "x" << c.h;
  }
}

TEST(LoadingScreen, ExactlyTheBorderShapeKeepsTheEarlierVerdict) {
  GameApp game(1080, 1920);
  game.app.start(0);
  ASSERT_EQ(game.run_until_scene_changes(300), 1);
  EXPECT_TRUE(loading::ratio_phone);
  // The screen changes shape during the run (a foldable phone) to exactly 1.4.
  game.system.width = 1000;
  game.system.height = 1390;
  game.app.load_scene(0);
  game.frames(1);
  // Scene 0 must already be loaded here, because run_until_scene_changes compares with the number
  // it finds on entry. With scene 1 still in place it would report the switch to 0 instead.
  ASSERT_EQ(game.app.scene().number(), 0);
  // A fresh start with this same shape leads to scene 2; here the static ratio_phone is still true
  // from the first pass, so the intro opens again.
  EXPECT_EQ(game.run_until_scene_changes(300), 1);
  EXPECT_TRUE(loading::ratio_phone);
}

TEST(LoadingScreen, ChoiceIsMadeOnceAtCreation) {
  GameApp game(1080, 1920);
  game.app.start(0);
  game.frames(30);
  // Half a second in, the destination is already settled, so marking the intro as seen no longer
  // changes it.
  game.prefs.set_int("look_intro", 1);
  EXPECT_EQ(game.run_until_scene_changes(300), 1);
}

struct Flight {
  GameApp game;
  intro* story = nullptr;
  // No frame is run here, so a test can still move the dogs before the intro measures their
  // distances. The story pointer belongs to scene 1 and must not be used once another scene is
  // loaded.
  Flight() {
    game.app.start(1);
    story = game.object("intro").get<intro>();
  }
  void start_flight() {
    game.frames(541);  // the button shows 9 s after the creation in frame 1
    game.tap("button_start_game");
    game.frames(1);
    ASSERT_TRUE(story->virus_move);
  }
  float scale(int k) { return game.object("cat_cosmos_" + std::to_string(k)).local_scale.x; }
};

TEST(IntroFlight, DogsShrinkWithTheDistanceLeft) {
  Flight f;
  f.start_flight();
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(f.scale(k), 1) << k;
  f.game.frames(90);  // half of the first dog's 600 units at 200 units a second
  float full = f.story->FullDistance_cat_cosmos[0];
  EXPECT_FLOAT_EQ(full, 600);
  pf::Vec2 pos = f.game.object("cat_cosmos_1").anchored_position();
  // A dog moves 200/60, about 3.33 units, a frame. The frame of the tap already made one move, so
  // 91 moves leave 600 - 303.33 = 296.67 units, while the scale was taken one move earlier at
  // 300/600 = 0.5.
  EXPECT_NEAR((pos - pf::Vec2{165, -500}).length(), 300 - 200 * kDt, 0.01f);
  EXPECT_NEAR(f.scale(1), 0.5f, 1e-4f);  // measured before this frame's move
  for (int k = 2; k <= 4; ++k) {
    EXPECT_GT(f.scale(k), 0) << k;
    EXPECT_LT(f.scale(k), 1) << k;
  }
}

TEST(IntroFlight, DogStartingOnTheTargetCountsAsArrived) {
  Flight f;
  // Moved onto the target before the intro's creation step measures it.
  f.game.object("cat_cosmos_3").set_anchored_position({165, -500});
  f.start_flight();
  // Objects are numbered from 1 and the arrays from 0, so dog 3 is index 2. With a full distance
  // of 0 the share left would be 0/0, which is NaN; the scale has to be 0 instead.
  EXPECT_EQ(f.story->FullDistance_cat_cosmos[2], 0);
  EXPECT_EQ(f.scale(3), 0);
  EXPECT_EQ(f.game.object("cat_cosmos_3").anchored_position(), (pf::Vec2{165, -500}));
  f.game.frames(30);
  EXPECT_EQ(f.scale(3), 0);
  EXPECT_FALSE(std::isnan(f.scale(3)));
  EXPECT_FLOAT_EQ(f.scale(1), f.story->ProcentDistance_cat_cosmos[0]);
}

TEST(IntroFlight, EndRecordsTheIntroAndOpensTheMainGameWithItsMusic) {
  Flight f;
  f.start_flight();
  ASSERT_NE(f.game.music(), nullptr);
  EXPECT_EQ(f.game.music()->clip, "intro_music");
  EXPECT_FLOAT_EQ(f.game.music()->volume, 1.0f);
  // The first dog needs 3 seconds, or 180 frames, for its 600 units, so 400 frames leave ample
  // room for the ending.
  EXPECT_EQ(f.game.run_until_scene_changes(400), 3);
  EXPECT_EQ(f.game.prefs.get_int("look_intro"), 1);
  EXPECT_FALSE(music_controller::intro_music_play);
  EXPECT_FALSE(music_controller::gameplay_music_play);
  EXPECT_EQ(f.game.music(), nullptr) << "the intro music ends with the intro";
  f.game.frames(1);  // the main game's first frame
  ASSERT_NE(f.game.music(), nullptr);
  EXPECT_EQ(f.game.music()->clip, "gameplay_music");
  EXPECT_FLOAT_EQ(f.game.music()->volume, 0.55f);
  EXPECT_FALSE(music_controller::gameplay_music_play);
}

TEST(Music, RequestsAreServedUnlessTheyContradict) {
  struct Case {
    bool intro, gameplay;
    const char* clip;  // nullptr: nothing starts
    float volume;
    bool intro_after, gameplay_after;
  };
  // A lone request starts its clip at that clip's volume and is cleared. Two at once start nothing
  // and both stay raised.
  const Case cases[] = {
      {true, false, "intro_music", 1.0f, false, false},
      {false, true, "gameplay_music", 0.55f, false, false},
      {true, true, nullptr, 0, true, true},
      {false, false, nullptr, 0, false, false},
  };
  for (const Case& c : cases) {
    GameApp game;
    game.app.register_scene(50, [](pf::Scene& s) {
      pf::Object& o = s.create("Music");
      // Needed for music() to find the voice, as it looks only at looping ones.
      o.add<pf::AudioSource>().loop = true;
      auto& mc = o.add<music_controller>();
      mc.intro_music = "intro_music";
      mc.gameplay_music = "gameplay_music";
    });
    game.app.start(50);
    // Raised after the start and before the only frame, so that frame alone decides what plays.
    music_controller::intro_music_play = c.intro;
    music_controller::gameplay_music_play = c.gameplay;
    game.frames(1);
    const auto* m = game.music();
    if (c.clip) {
      ASSERT_NE(m, nullptr) << c.clip;
      EXPECT_EQ(m->clip, c.clip);
      EXPECT_FLOAT_EQ(m->volume, c.volume);
    } else {
      EXPECT_EQ(m, nullptr) << c.intro << c.gameplay;
    }
    EXPECT_EQ(music_controller::intro_music_play, c.intro_after);
    EXPECT_EQ(music_controller::gameplay_music_play, c.gameplay_after);
  }
}

TEST(Music, WaitingRequestIsServedOnceTheOtherIsWithdrawn) {
  GameApp game;
  game.app.start(4);
  game.frames(1);
  ASSERT_NE(game.music(), nullptr);
  // Drops the start of the scene's own music, so the emptiness check below covers only the five
  // frames with contradicting requests.
  game.app.audio().take_started();
  music_controller::intro_music_play = true;
  music_controller::gameplay_music_play = true;
  game.frames(5);
  EXPECT_TRUE(game.app.audio().take_started().empty());
  EXPECT_EQ(game.music()->clip, "intro_music");
  // The gameplay request was never cleared while it waited, so withdrawing the other one is
  // enough; it need not be raised again.
  music_controller::intro_music_play = false;
  game.frames(1);
  ASSERT_NE(game.music(), nullptr);
  EXPECT_EQ(game.music()->clip, "gameplay_music");
  EXPECT_FLOAT_EQ(game.music()->volume, 0.55f);
}

TEST(FinalScreen, PlaysTheIntroMusicAtFullVolume) {
  for (int scene : {4, 5}) {
    GameApp game;
    // Standing beside a request for the intro music, this one would make a contradiction and
    // nothing would start, so the final scenes have to withdraw it.
    music_controller::gameplay_music_play = true;  // left over from the main game
    game.app.start(scene);
    game.frames(1);
    ASSERT_NE(game.music(), nullptr) << scene;
    EXPECT_EQ(game.music()->clip, "intro_music");
    EXPECT_FLOAT_EQ(game.music()->volume, 1.0f);
    EXPECT_FALSE(music_controller::gameplay_music_play);
  }
}

TEST(FinalScreen, NewGameLeavesAnEmptyStore) {
  GameApp game;
  for (const char* key :
       {"look_intro", "first_start", "game_over", "opened_cats", "Era", "save_count_cats07"})
    game.prefs.set_int(key, 1);
  game.prefs.set_float("save_money", 1e6f);
  game.app.start(4);
  game.frames(301);
  game.tap("Button_new_game");
  game.frames(1);
  // Looked at right after the frame of the tap, before later frames of the loading scene can write
  // anything back. The whole store must be empty, whatever the type of the value.
  EXPECT_TRUE(game.prefs.entries().empty());
  EXPECT_EQ(game.app.scene().number(), 0);
}

}  // namespace
