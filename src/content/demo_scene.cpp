/*
 * Builds a small playground under one canvas: a background, three dogs that can be dragged and
 * tapped for a sound, a clock that counts seconds and a button that counts presses. The builder
 * makes the text components and hands their addresses to the counter, which writes through them
 * without a null check. Both must therefore be set before the counter starts or the button is
 * pressed.
 */
#include "content/demo_scene.h"

#include <string>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace {

// Follows the finger; the canvas scale turns screen pixels into canvas units.
class DemoDraggable : public pf::Component {
 public:
  bool receives_pointer() const override { return true; }
  void on_drag(const pf::PointerEvent& e) override {
    pf::Object* canvas = scene().find("Canvas");
    float scale = canvas ? canvas->get<pf::Canvas>()->scale_factor() : 1;
    // The delta is divided by the scale so the dog keeps up with the finger: at scale 0.5, a
    // 10-pixel drag moves it 20 canvas units.
    object().set_anchored_position(object().anchored_position() + e.delta * (1 / scale));
  }
  void on_click(const pf::PointerEvent&) override {
    if (auto* s = object().get<pf::AudioSource>()) s->play();
  }
};

class DemoCounter : public pf::Component {
 public:
  int presses = 0;
  int ticks = 0;
  pf::Text* label = nullptr;
  pf::Text* clock = nullptr;
  void start() override { tick(); }
  void pressed() {
    ++presses;
    label->text = "Pressed " + std::to_string(presses) + " / Нажато " + std::to_string(presses);
  }

 private:
  // A routine that re-arms itself every second of game time.
  void tick() {
    // Shows the count before raising it, so the clock starts at 0 and `ticks` is then one ahead of
    // the text.
    clock->text = "Seconds: " + std::to_string(ticks++);
    after(1, [this] { tick(); });
  }
};

pf::Object& add_image(pf::Scene& scene, pf::Object& parent, const std::string& name,
                      const std::string& sprite, pf::Vec2 pos, pf::Vec2 size) {
  pf::Object& o = scene.create(name, &parent);
  o.set_anchored_position(pos);
  o.set_size(size);
  o.add<pf::Image>(sprite);
  return o;
}

}  // namespace

void build_demo_scene(pf::Scene& scene) {
  pf::Object& canvas = scene.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  pf::Object& bg = add_image(scene, canvas, "Background", "", {0, 0}, {0, 0});
  bg.rect.anchor_min = {0, 0};
  bg.rect.anchor_max = {1, 1};
  bg.rect.size_delta = {0, 0};
  bg.get<pf::Image>()->color = {0.55f, 0.78f, 0.45f, 1};
  bg.get<pf::Image>()->raycast_target = false;

  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i + 1);
    // Centres fall at x = -300, 0 and 300, leaving 70 units between dogs 230 wide. The "dog0"
    // prefix suits single-digit numbers only.
    pf::Object& dog =
        add_image(scene, canvas, "Dog_" + n, "dog0" + n, {-300.0f + 300.0f * i, 200}, {230, 230});
    dog.add<DemoDraggable>();
    dog.add<pf::BoxCollider2D>(pf::Vec2{230, 230});
    auto& src = dog.add<pf::AudioSource>();
    src.clip = "coin";
  }

  pf::Object& text = scene.create("Text_demo", &canvas);
  text.set_anchored_position({0, 600});
  text.set_size({900, 200});
  text.add<pf::Text>("Drag the dogs! Тащи собак!", 64);

  pf::Object& clock = scene.create("Text_clock", &canvas);
  clock.set_anchored_position({0, 450});
  clock.set_size({900, 100});
  auto& clock_text = clock.add<pf::Text>("", 48);

  pf::Object& counter_obj = scene.create("Demo_controller", &canvas);
  auto& counter = counter_obj.add<DemoCounter>();
  counter.clock = &clock_text;

  pf::Object& button = add_image(scene, canvas, "button_demo_press", "button", {0, -500}, {500, 160});
  // The handler holds a reference to the counter, so that component must outlive the button's last
  // press.
  button.add<pf::Button>("button_demo_press", [&counter] { counter.pressed(); });
  pf::Object& label = scene.create("Text_demo_button", &button);
  label.set_size({480, 140});
  counter.label = &label.add<pf::Text>("Press me / Нажми", 48);
}
