// Help while playing, all drawn over the game: the first game's guide (a
// hand and its words), the rings on dogs that could merge, and the badges
// on the era buttons. None of it catches a touch.
#include <string>

#include "content/animations.h"
#include "content/main_scene.h"
#include "content/ui_kit.h"
#include "creatures/merge_hints.h"
#include "economy/buy_cats.h"
#include "main_screen/era_badges.h"
#include "main_screen/first_game_guide.h"
#include "main_screen/game.h"
#include "platform/animator.h"

namespace {

void build_guide(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  pf::Object& host = s.create("First_game_guide");
  auto& guide = host.add<First_game_guide>();
  guide.Panel_center = ms.layers;
  guide.Menus = ms.menus;
  guide.buy = ms.buy;
  guide.Menu_addcat = ms.buy->Menu_addcat;
  guide.Button_buy = ms.buy_button;

  // The words at the top of the field, on a light panel.
  pf::Object& caption = kit::image(s, *ms.effects, "Guide_caption", "panel", {}, {760, 120});
  kit::anchor(caption, {0.5f, 1});
  caption.set_anchored_position({0, -280});
  kit::no_rays(caption);
  guide.Text_guide = &kit::text(s, caption, "Text_guide", TextId::guide_tap_egg, 46, {0, 0}, {700, 100});
  caption.set_active(false);
  guide.Guide_caption = &caption;

  // The hand's fingertip is its position, so that it touches what it shows.
  pf::Object& hand = kit::image(s, *ms.effects, "Guide_hand", "hand", {}, {170, 204});
  hand.rect.pivot = {0.35f, 0.97f};
  kit::no_rays(hand);
  hand.set_active(false);
  guide.Guide_hand = &hand;
}

void build_merge_hints_and_badges(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  Game& g = *ms.game;
  ms.field->add<Merge_hints>().Panel_center = ms.layers;

  auto& badges = ms.field->add<Era_badges>();
  badges.Panel_center = ms.layers;
  pf::Object* buttons[] = {g.Button_era_1, g.Button_era_2, g.Button_era_3};
  for (int k = 1; k <= 3; ++k) {
    pf::Object& badge =
        kit::image(s, *buttons[k - 1], "Badge_era_" + std::to_string(k), "badge", {42, 42}, {46, 46});
    kit::no_rays(badge);
    auto& beat = badge.add<pf::Animator>();
    beat.add_state(anim::badge_pop());
    beat.play("badge_pop");
    badge.set_active(false);
    badges.Badge_era[static_cast<size_t>(k - 1)] = &badge;
  }
}

}  // namespace

void build_play_help(MainScene& ms) {
  build_merge_hints_and_badges(ms);
  build_guide(ms);
}
