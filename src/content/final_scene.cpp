// Scenes 4 and 5, the final screen: the top dog under a golden sky, the
// closing words, and the two ways on. Wider screens get the buttons side by side.
#include <functional>
#include <string>

#include "content/ui_kit.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/final.h"
#include "scenes/music_controller.h"

namespace {

const char* const kClosingRu =
    "Все пятнадцать собак найдены! От первых шагов на морском берегу до далёких звёзд — теперь открыты все "
    "эпохи. Собаки благодарят тебя: их великое путешествие завершено.";
const char* const kClosingEn =
    "All fifteen dogs are found! From their first steps on the seashore to the distant stars, every era is "
    "open now. The dogs thank you: their great journey is complete.";

const pf::Color kInk{0.35f, 0.18f, 0.08f, 1};

struct Layout {
  float scale;  // tablets see the whole screen a little smaller
  pf::Vec2 back_pos, new_pos, button_size;
};

// Tall phones are 887 (the slimmest) to 1080 units wide: the texts keep to the slimmest.
const Layout kTall{1.0f, {0, -560}, {0, -780}, {560, 170}};
const Layout kOther{0.8f, {-320, -640}, {320, -640}, {560, 170}};

pf::Object& labelled_button(pf::Scene& scene, pf::Object& parent, const std::string& handler,
                            std::function<void()> action, const std::string& sprite, const std::string& name,
                            const std::string& label_name, const std::string& text, pf::Vec2 pos,
                            pf::Vec2 size, pf::Text*& label) {
  pf::Object& b = kit::button(scene, parent, handler, std::move(action), sprite, pos, size, name);
  label = &kit::text(scene, b, label_name, text, 56, {}, size, {1, 1, 1, 1});
  return b;
}

void build_final(pf::Scene& scene, const Layout& l) {
  pf::Object& controller = scene.create("final");
  auto& fin = controller.add<final>();

  pf::Object& music = scene.create("Music");
  music.add<pf::AudioSource>().loop = true;
  auto& mc = music.add<music_controller>();
  mc.intro_music = "intro_music";
  mc.gameplay_music = "gameplay_music";

  pf::Object& canvas = scene.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  pf::Object& bg = kit::image(scene, canvas, "Background_final", "bg_final", {}, {});
  kit::stretch(bg);

  pf::Object& menu = kit::node(scene, canvas, "menu_final", {}, {1080, 1920});
  menu.local_scale = {l.scale, l.scale, 1};
  fin.Text_cosmos =
      &kit::text(scene, menu, "Text_cosmos", "Congratulations!", 100, {0, 780}, {860, 170}, kInk);
  kit::image(scene, menu, "Image_final_dog", "dog15", {0, 380}, {520, 520});

  for (bool ru : {true, false}) {
    pf::Text& t = kit::text(scene, menu, ru ? "Text_cosmos_desc_ru" : "Text_cosmos_desc_en",
                            ru ? kClosingRu : kClosingEn, 50, {0, -110}, {860, 480}, kInk);
    (ru ? fin.Text_cosmos_desc_ru : fin.Text_cosmos_desc_en) = &t.object();
  }

  fin.Button_back_game = &labelled_button(
      scene, menu, "Back_to_game", [&fin] { fin.Back_to_game(); }, "button_green", "Button_back_game",
      "Text_button_back", "Back to game", l.back_pos, l.button_size, fin.Text_button_back);
  fin.Button_new_game = &labelled_button(
      scene, menu, "New_game", [&fin] { fin.New_game(); }, "button_blue", "Button_new_game",
      "Text_button_new", "New game", l.new_pos, l.button_size, fin.Text_button_new);
}

}  // namespace

void build_final_scene_tall(pf::Scene& scene) { build_final(scene, kTall); }
void build_final_scene_other(pf::Scene& scene) { build_final(scene, kOther); }
