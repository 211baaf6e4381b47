// Scenes 1 and 2, the intro story: tall phones read the two texts one above
// the other, wider screens side by side. Four dogs wait in space below.
#include <array>
#include <string>

#include "content/ui_kit.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/intro.h"
#include "scenes/music_controller.h"
#include "scenes/typing_text_effect.h"

namespace {

const char* const kStory1En =
    "Long ago the first dogs lived in the warm sea. One morning the bravest of them swam to the shore, "
    "shook off the water and barked at the sun.";
const char* const kStory2En =
    "Since then the dogs have travelled from era to era: from wild forests to ancient cities and on to the "
    "stars. Merge them and help them find their way!";
const char* const kStory1Ru =
    "Давным-давно первые собаки жили в тёплом море. Однажды утром самая смелая из них доплыла до берега, "
    "отряхнулась и залаяла на солнце.";
const char* const kStory2Ru =
    "С тех пор собаки странствуют из эпохи в эпоху: от диких лесов к древним городам и дальше, к звёздам. "
    "Объединяй их и помоги им найти свой путь!";

constexpr float kFirstPause = 0.5f;    // before the first text starts typing
constexpr float kBetweenTexts = 0.6f;  // after the first text, before the second
constexpr float kLetterTime = 0.04f;

struct Layout {
  pf::Vec2 text_1_pos, text_2_pos, text_size;
  float font_size;
  std::array<pf::Vec2, 4> dogs;  // the first is 600 units from the target: a 3 s flight
  float dog_size;
  pf::Vec2 button_pos, button_size;
};

// Tall phones are 887 (the slimmest) to 1080 units wide: everything stays
// within the slimmest.
const Layout kTall{
    {0, 650}, {0, 270},  {860, 380}, 52, {{{-315, -140}, {330, -40}, {-330, -820}, {330, -800}}},
    200,      {0, -760}, {440, 160}};

const Layout kOther{
    {-330, 420}, {330, 420}, {600, 700}, 46, {{{-315, -140}, {560, 0}, {-560, -760}, {540, -860}}},
    170,         {0, -760},  {460, 150}};

pf::Object& story_text(pf::Scene& scene, pf::Object& parent, const std::string& name, const char* story,
                       pf::Vec2 pos, const Layout& l, float pause) {
  pf::Text& t = kit::text(scene, parent, name, story, l.font_size, pos, l.text_size, {1, 1, 1, 1});
  t.valign = pf::VAlign::Top;
  auto& typing = t.object().add<Typing_text_effect>();
  typing.pause_to_text = pause;
  typing.speed_text = kLetterTime;
  return t.object();
}

// The second text waits until the first has been typed to its end.
float second_pause(const char* first) {
  return kFirstPause + static_cast<float>(split_characters(first).size()) * kLetterTime + kBetweenTexts;
}

void build_intro(pf::Scene& scene, const Layout& l) {
  // The controller comes first, so that its creation step has hidden the
  // other language before the typewriters on those texts could start.
  pf::Object& controller = scene.create("intro");
  auto& story = controller.add<intro>();
  story.click = "click";
  controller.add<pf::AudioSource>();

  pf::Object& music = scene.create("Music");
  music.add<pf::AudioSource>().loop = true;
  auto& mc = music.add<music_controller>();
  mc.intro_music = "intro_music";
  mc.gameplay_music = "gameplay_music";

  pf::Object& canvas = scene.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  pf::Object& menu = kit::node(scene, canvas, "menu_intro");
  kit::stretch(menu);
  pf::Object& bg = kit::image(scene, menu, "Background_intro", "bg_intro", {}, {});
  kit::stretch(bg);

  story.Text_cosmos_1_ru =
      &story_text(scene, menu, "Text_cosmos_1_ru", kStory1Ru, l.text_1_pos, l, kFirstPause);
  story.Text_cosmos_2_ru =
      &story_text(scene, menu, "Text_cosmos_2_ru", kStory2Ru, l.text_2_pos, l, second_pause(kStory1Ru));
  story.Text_cosmos_1_en =
      &story_text(scene, menu, "Text_cosmos_1_en", kStory1En, l.text_1_pos, l, kFirstPause);
  story.Text_cosmos_2_en =
      &story_text(scene, menu, "Text_cosmos_2_en", kStory2En, l.text_2_pos, l, second_pause(kStory1En));

  // Behind the dogs: the screen goes dark while they are still flying.
  pf::Object& curtain = kit::image(scene, menu, "black_zanaves", "", {}, {}, {0, 0, 0, 0.3f});
  kit::stretch(curtain);
  story.black_zanaves = &curtain;

  for (int k = 0; k < 4; ++k) {
    std::string n = std::to_string(k + 1);
    pf::Object& dog = kit::image(scene, menu, "cat_cosmos_" + n, "dog0" + n, l.dogs[static_cast<size_t>(k)],
                                 {l.dog_size, l.dog_size});
    dog.get<pf::Image>()->raycast_target = false;
    story.cat_cosmos[static_cast<size_t>(k)] = &dog;
  }

  pf::Object& button = kit::button(
      scene, menu, "buttion_start_game", [&story] { story.buttion_start_game(); }, "button_green",
      l.button_pos, l.button_size, "button_start_game");
  story.button_start_game = &button;
  pf::Text& label =
      kit::text(scene, button, "Text_button_start", "To begin", 60, {}, l.button_size, {1, 1, 1, 1});
  story.Text_button_start = &label;
  story.menu_intro = &menu;
}

}  // namespace

void build_intro_scene_tall(pf::Scene& scene) { build_intro(scene, kTall); }
void build_intro_scene_other(pf::Scene& scene) { build_intro(scene, kOther); }
