// Scenes 1 and 2, the intro story: tall phones read the two texts one above
// the other, wider screens side by side. Four dogs wait in space below.
#include <array>
#include <string>

#include "content/ui_kit.h"
#include "creatures/level_table.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/intro.h"
#include "scenes/typing_text_effect.h"
#include "state/texts.h"

namespace {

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
  pf::Text& t = kit::text(scene, parent, name, story, l.font_size, pos, l.text_size, kit::kOnButton);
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

  kit::music(scene);

  pf::Object& canvas = scene.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  pf::Object& menu = kit::node(scene, canvas, "menu_intro");
  kit::stretch(menu);
  pf::Object& bg = kit::image(scene, menu, "Background_intro", "bg_intro", {}, {});
  kit::stretch(bg);

  // Both stories in every language, the intro shows the player's. The last
  // language comes first, so that with all of them showing (a code of no
  // language) the built one lies on top.
  for (int i = kLanguageCount - 1; i >= 0; --i) {
    const Language language{i};
    const std::string suffix = language.row().suffix;
    const char* first = tr(TextId::intro_story_1, language);
    story.Text_cosmos_1[static_cast<size_t>(i)] =
        &story_text(scene, menu, "Text_cosmos_1_" + suffix, first, l.text_1_pos, l, kFirstPause);
    story.Text_cosmos_2[static_cast<size_t>(i)] =
        &story_text(scene, menu, "Text_cosmos_2_" + suffix, tr(TextId::intro_story_2, language), l.text_2_pos,
                    l, second_pause(first));
  }

  // Behind the dogs: the screen goes dark while they are still flying.
  pf::Object& curtain = kit::image(scene, menu, "black_zanaves", "", {}, {}, {0, 0, 0, 0.3f});
  kit::stretch(curtain);
  story.black_zanaves = &curtain;

  for (int k = 0; k < 4; ++k) {
    std::string n = std::to_string(k + 1);
    pf::Object& dog = kit::image(scene, menu, "cat_cosmos_" + n, "dog" + level_digits(k + 1),
                                 l.dogs[static_cast<size_t>(k)], {l.dog_size, l.dog_size});
    kit::no_rays(dog);
    story.cat_cosmos[static_cast<size_t>(k)] = &dog;
  }

  pf::Object& button = kit::button(
      scene, menu, "buttion_start_game", [&story] { story.buttion_start_game(); }, "button_green",
      l.button_pos, l.button_size, "button_start_game");
  story.button_start_game = &button;
  pf::Text& label = kit::text(scene, button, "Text_button_start", TextId::intro_start, 60, {}, l.button_size,
                              kit::kOnButton);
  story.Text_button_start = &label;
  story.menu_intro = &menu;
}

}  // namespace

void build_intro_scene_tall(pf::Scene& scene) { build_intro(scene, kTall); }
void build_intro_scene_other(pf::Scene& scene) { build_intro(scene, kOther); }
