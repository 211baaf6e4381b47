#include "scenes/intro.h"

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "scenes/music_controller.h"
#include "scenes/scene_ids.h"
#include "state/component_kit.h"
#include "state/language.h"
#include "state/texts.h"

void intro::needs(pf::Needs& need) const {
  need("Text_cosmos_1", Text_cosmos_1);
  need("Text_cosmos_2", Text_cosmos_2);
  need("menu_intro", menu_intro);
  need("button_start_game", button_start_game);
  need("black_zanaves", black_zanaves);
  need("cat_cosmos", cat_cosmos);
  need("Text_button_start", Text_button_start);
}

void intro::start() {
  menu_intro->set_active(true);
  music_controller::intro_music_play = true;
  music_controller::gameplay_music_play = false;

  ensure_language(app());
  // The player's language tells its stories; a code of no language shows them all.
  const Language language = text_language(app());
  show_only(Text_cosmos_1, language);
  show_only(Text_cosmos_2, language);
  say(Text_button_start, tr(TextId::intro_start, language));
  button_start_game->set_active(false);
  black_zanaves->set_active(false);
  to_button();

  final_pos = {165, -500};
  for (int k = 0; k < 4; ++k) FullDistance_cat_cosmos[k] = distance_to_target(k);
}

void intro::to_button() {
  after(kButtonDelay, [this] { button_start_game->set_active(true); });
}

void intro::buttion_start_game() {
  button_start_game->set_active(false);
  for (pf::Object* story : Text_cosmos_1) story->set_active(false);
  for (pf::Object* story : Text_cosmos_2) story->set_active(false);
  virus_move = true;
  play_clip(object(), click);
}

float intro::distance_to_target(int k) const {
  return (cat_cosmos[k]->anchored_position() - final_pos).length();
}

void intro::update(float dt) {
  if (!virus_move) return;
  for (int k = 0; k < 4; ++k) CurDistance_cat_cosmos[k] = distance_to_target(k);
  for (int k = 0; k < 4; ++k) {
    // A dog placed right on the target has nowhere to go: it counts as arrived.
    float full = FullDistance_cat_cosmos[k];
    ProcentDistance_cat_cosmos[k] = full > 0 ? CurDistance_cat_cosmos[k] / full : 0;
  }
  for (int k = 0; k < 4; ++k) {
    float p = ProcentDistance_cat_cosmos[k];
    cat_cosmos[k]->local_scale = {p, p, p};
  }
  float step = dt * kFlightSpeed;
  for (int k = 0; k < 4; ++k) {
    pf::Vec2 pos = cat_cosmos[k]->anchored_position();
    float left = CurDistance_cat_cosmos[k];
    pf::Vec2 next = left <= step ? final_pos : pos + (final_pos - pos) * (step / left);
    cat_cosmos[k]->set_local_position({next.x, next.y, 0});
  }
  black_zanaves->set_active(true);
  // Already 0.3 dark as the flight begins, fully dark at 70 % of the way
  // (held there: an opacity above 1 means nothing to a renderer).
  if (auto* image = black_zanaves->get<pf::Image>())
    image->color = {0, 0, 0, pf::clampf(1.3f - ProcentDistance_cat_cosmos[0], 0, 1)};
  // The first dog decides: the others may still be on their way.
  if (CurDistance_cat_cosmos[0] < 3) {
    app().prefs().set_int("look_intro", 1);
    virus_move = false;
    music_controller::intro_music_play = false;
    music_controller::gameplay_music_play = false;
    menu_intro->set_active(false);
    load_scene(app(), SceneId::Main);
  }
}
