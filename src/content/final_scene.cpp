// Scenes 4 and 5, the final screen: the top dog under a golden sky, the
// closing words, and the two ways on. Wider screens get the buttons side by side.
#include <functional>
#include <string>

#include "content/ui_kit.h"
#include "creatures/level_table.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/final.h"
#include "state/texts.h"

namespace {

struct Layout {
  float scale;  // tablets see the whole screen a little smaller
  pf::Vec2 back_pos, new_pos, button_size;
};

// Tall phones are 887 (the slimmest) to 1080 units wide: the texts keep to the slimmest.
const Layout kTall{1.0f, {0, -560}, {0, -780}, {560, 170}};
const Layout kOther{0.8f, {-320, -640}, {320, -640}, {560, 170}};

pf::Object& labelled_button(pf::Scene& scene, pf::Object& parent, const std::string& handler,
                            std::function<void()> action, const std::string& sprite, const std::string& name,
                            const std::string& label_name, TextId text, pf::Vec2 pos, pf::Vec2 size,
                            pf::Text*& label) {
  pf::Object& b = kit::button(scene, parent, handler, std::move(action), sprite, pos, size, name);
  label = &kit::text(scene, b, label_name, text, 56, {}, size, kit::kOnButton);
  return b;
}

void build_final(pf::Scene& scene, const Layout& l) {
  pf::Object& controller = scene.create("final");
  auto& fin = controller.add<final>();

  kit::music(scene);

  pf::Object& canvas = scene.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  pf::Object& bg = kit::image(scene, canvas, "Background_final", "bg_final", {}, {});
  kit::stretch(bg);

  pf::Object& menu = kit::node(scene, canvas, "menu_final", {}, {1080, 1920});
  menu.local_scale = {l.scale, l.scale, 1};
  fin.Text_cosmos =
      &kit::text(scene, menu, "Text_cosmos", TextId::final_header, 100, {0, 780}, {860, 170}, kit::kTitleInk);
  kit::image(scene, menu, "Image_final_dog", "dog" + level_digits(kMaxLevel), {0, 380}, {520, 520});

  // The closing words in every language; the last comes first, so that with
  // all of them showing (a code of no language) the built one lies on top.
  for (int i = kLanguageCount - 1; i >= 0; --i) {
    const Language language{i};
    pf::Text& t = kit::text(scene, menu, std::string("Text_cosmos_desc_") + language.row().suffix,
                            tr(TextId::final_closing, language), 50, {0, -110}, {860, 480}, kit::kTitleInk);
    fin.Text_cosmos_desc[static_cast<size_t>(i)] = &t.object();
  }

  fin.Button_back_game = &labelled_button(
      scene, menu, "Back_to_game", [&fin] { fin.Back_to_game(); }, "button_green", "Button_back_game",
      "Text_button_back", TextId::final_back, l.back_pos, l.button_size, fin.Text_button_back);
  fin.Button_new_game = &labelled_button(
      scene, menu, "New_game", [&fin] { fin.New_game(); }, "button_blue", "Button_new_game",
      "Text_button_new", TextId::final_new, l.new_pos, l.button_size, fin.Text_button_new);
}

}  // namespace

void build_final_scene_tall(pf::Scene& scene) { build_final(scene, kTall); }
void build_final_scene_other(pf::Scene& scene) { build_final(scene, kOther); }
