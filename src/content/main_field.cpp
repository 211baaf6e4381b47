// The main screen's frame: the backdrop, the field with its three era layers,
// the top bar (balances, era buttons, the spawn countdown), the bottom row for
// the menu buttons, and the object that carries Game.
//
// Heights are canvas units (1920 for the whole screen); widths follow the
// screen, from 887 units on the tallest phones to 1440 on tablets, so the
// bar keeps its items at the left and right edges and the field stretches.
// Dogs are clamped to the middle 80 % across and to 20 %..90 % up the screen;
// the field's picture reaches a little further so a dog at a border still
// stands on it.
#include "content/animations.h"
#include "content/main_scene.h"
#include "content/ui_kit.h"
#include "creatures/level_table.h"
#include "creatures/sorting_y.h"
#include "main_screen/game.h"
#include "platform/animator.h"
#include "platform/audio.h"

namespace {

constexpr float kScreen = pf::Canvas::kReferenceHeight;
constexpr float kBarHeight = 192;    // top strip: 90 % up is where it begins
constexpr float kFieldBottom = 290;  // above the row of menu buttons
constexpr float kFieldTop = kScreen - kBarHeight;
constexpr float kFieldSideInset = 12;
constexpr float kBottomBarHeight = 280;

// Each era's field has its own light, so the three layers tell apart at a glance.
const pf::Color kEraTint[3] = {{1, 1, 1, 1}, {0.93f, 0.86f, 0.7f, 1}, {0.78f, 0.86f, 1, 1}};

// A strip across the canvas at its top (or bottom), `height` tall.
void strip(pf::Object& o, bool top, float height) {
  o.rect.anchor_min = {0, top ? 1.0f : 0.0f};
  o.rect.anchor_max = {1, top ? 1.0f : 0.0f};
  o.rect.pivot = {0.5f, top ? 1.0f : 0.0f};
  o.rect.size_delta = {0, height};
  o.set_anchored_position({0, 0});
}

void field_rect(pf::Object& o, float outset) {
  o.rect.anchor_min = {0, kFieldBottom / kScreen};
  o.rect.anchor_max = {1, kFieldTop / kScreen};
  o.rect.pivot = {0.5f, 0.5f};
  o.rect.size_delta = {2 * (outset - kFieldSideInset), 2 * outset};
  o.set_anchored_position({0, 0});
}

pf::Text& balance_row(pf::Scene& s, pf::Object& bar, const char* icon, const char* text_name, float y,
                      pf::Object*& icon_out) {
  pf::Object& i = kit::image(s, bar, "", icon, {0, 0}, {72, 72});
  icon_out = &i;
  kit::anchor(i, {0, 1});
  i.set_anchored_position({56, y});
  kit::no_rays(i);
  pf::Text& t = kit::text(s, bar, text_name, fill(built_text(TextId::balance), {"0"}), 52, {0, 0}, {230, 80},
                          kit::kOnButton, pf::HAlign::Left);
  kit::anchor(t.object(), {0, 1}, {0, 0.5f});
  t.object().set_anchored_position({100, y});
  t.wrap = false;
  return t;
}

// The bottom row has six slots across its width. Six of this size fit the
// slimmest phone's 887 units.
constexpr int kBottomSlots = 6;
constexpr float kBottomButtonSize = 136;

}  // namespace

void build_field_and_bar(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  pf::Object& canvas = s.create("Canvas");
  canvas.add<pf::Canvas>().fit();
  ms.canvas = &canvas;

  // The object that carries Game draws nothing; it comes first so the
  // buttons below can be bound to it.
  pf::Object& main = s.create("Main_screen", &canvas);
  main.add<pf::AudioSource>();
  Game* game = &main.add<Game>();
  ms.game = game;
  ms.main_object = &main;
  Game& g = *game;

  pf::Object& bg = kit::image(s, canvas, "Background", "bg_main", {}, {});
  kit::stretch(bg);
  kit::no_rays(bg);
  pf::Object& bar_back = kit::image(s, canvas, "Bar_back", "bar", {}, {});
  strip(bar_back, true, kBarHeight);
  kit::no_rays(bar_back);

  // The field holds exactly the three layers and the glow: the era views
  // reorder these four siblings.
  pf::Object& field = s.create("Field", &canvas);
  field_rect(field, 0);
  ms.field = &field;
  for (int i = 0; i < 3; ++i) {
    pf::Object& layer = kit::image(s, field, "Panel_center_" + std::to_string(i + 1), "field", {}, {});
    kit::stretch(layer);
    // The layer's picture catches rays, so only the dogs of the era in front can be touched.
    layer.get<pf::Image>()->color = kEraTint[i];
    layer.add<anim::FrontLayerOnly>();
    auto& sort = layer.add<Sorting_y>();
    sort.ReverseOrder = true;
    sort.ReverseWorkingDirection = false;  // the lowest dog is drawn in front
    ms.layers[static_cast<size_t>(i)] = &layer;
  }
  g.Panel_center_1 = ms.layers[0];
  g.Panel_center_2 = ms.layers[1];
  g.Panel_center_3 = ms.layers[2];
  pf::Object& glow = kit::image(s, field, "Glow_effect", "glow", {}, {170, 170});
  kit::no_rays(glow);
  g.Glow_effect = &glow;

  pf::Object& bar = s.create("Bar", &canvas);
  strip(bar, true, kBarHeight);
  ms.bar = &bar;
  g.Text_money = &balance_row(s, bar, "coin", "Text_money", -52, ms.coin_icon);
  g.Text_diamond = &balance_row(s, bar, "diamond", "Text_diamond", -140, ms.diamond_icon);

  pf::Object** era_buttons[] = {&g.Button_era_1, &g.Button_era_2, &g.Button_era_3};
  for (int k = 1; k <= 3; ++k) {
    std::string n = std::to_string(k);
    pf::Object& b = kit::button(
        s, bar, "button_era_" + n,
        [game, k] {
          if (k == 1) game->button_era_1();
          if (k == 2) game->button_era_2();
          if (k == 3) game->button_era_3();
        },
        "button_round", {}, {116, 116}, "Button_era_" + n);
    kit::anchor(b, {1, 0.5f});
    b.set_anchored_position({-492.0f + 124.0f * static_cast<float>(k - 1), 0});
    kit::no_rays(kit::image(s, b, "", "era_" + n, {0, 2}, {84, 84}));
    *era_buttons[k - 1] = &b;
  }

  pf::Object& timer = kit::image(s, bar, "Timer", "timer", {}, {164, 164});
  kit::anchor(timer, {1, 0.5f});
  timer.set_anchored_position({-96, -2});
  kit::no_rays(timer);
  auto& pulse = timer.add<pf::Animator>();
  pulse.add_state(anim::button_add_cat_1());
  pf::Text& countdown = kit::text(s, timer, "Text_second_last_button", "", Game::kCountdownFont, {0, -12},
                                  {124, 90}, kit::kInk);
  countdown.wrap = false;
  g.Timer = &timer;
  g.Text_second_last_button = &countdown;

  // Shown once the game has been completed: back to the final screen.
  pf::Object& over = kit::button(
      s, bar, "button_to_game_over", [game] { game->button_to_game_over(); }, "button_round", {}, {130, 130},
      "button_gameover");
  kit::anchor(over, {0, 0}, {0.5f, 1});
  over.set_anchored_position({86, -12});
  kit::no_rays(kit::image(s, over, "", "dog" + level_digits(kMaxLevel), {0, 0}, {100, 100}));
  g.button_gameover = &over;

  pf::Object& bottom = s.create("Bottom_bar", &canvas);
  strip(bottom, false, kBottomBarHeight);
  ms.bottom_bar = &bottom;

  // The guide's hand and the coins flying to the bar: over both bars and the
  // field, under every menu.
  pf::Object& effects = s.create("Effects", &canvas);
  kit::stretch(effects);
  ms.effects = &effects;

  pf::Object& menus = s.create("Menus", &canvas);
  kit::stretch(menus);
  ms.menus = &menus;
}

pf::Object& bottom_button(MainScene& ms, int slot, const char* handler, const char* icon,
                          std::function<void()> action) {
  pf::Scene& s = *ms.scene;
  pf::Object& b = kit::button(s, *ms.bottom_bar, handler, std::move(action), "button_round", {},
                              {kBottomButtonSize, kBottomButtonSize});
  kit::anchor(b, {(static_cast<float>(slot) + 0.5f) / kBottomSlots, 0.5f});
  b.set_anchored_position({0, 0});
  kit::no_rays(kit::image(s, b, "", icon, {0, 4}, {kBottomButtonSize * 0.64f, kBottomButtonSize * 0.64f}));
  return b;
}
