#include "scenes/intro.h"

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "scenes/music_controller.h"
#include "state/language.h"

namespace {

void set_active(pf::Object* o, bool active) {
  if (o) o->set_active(active);
}

}  // namespace

void intro::start() {
  set_active(menu_intro, true);
  music_controller::intro_music_play = true;
  music_controller::gameplay_music_play = false;

  std::string code = ensure_language(app());
  if (code == kRussian) {
    set_active(Text_cosmos_1_ru, true);
    set_active(Text_cosmos_2_ru, true);
    set_active(Text_cosmos_1_en, false);
    set_active(Text_cosmos_2_en, false);
    if (Text_button_start) Text_button_start->text = "Начать";
  }
  if (code == kEnglish) {
    set_active(Text_cosmos_1_en, true);
    set_active(Text_cosmos_2_en, true);
    set_active(Text_cosmos_1_ru, false);
    set_active(Text_cosmos_2_ru, false);
    if (Text_button_start) Text_button_start->text = "To begin";
  }
  set_active(button_start_game, false);
  set_active(black_zanaves, false);
  to_button();

  final_pos = {165, -500};
  for (int k = 0; k < 4; ++k) FullDistance_cat_cosmos[k] = distance_to_target(k);
}

void intro::to_button() {
  after(kButtonDelay, [this] { set_active(button_start_game, true); });
}

void intro::buttion_start_game() {
  set_active(button_start_game, false);
  for (pf::Object* t : {Text_cosmos_1_ru, Text_cosmos_2_ru, Text_cosmos_1_en, Text_cosmos_2_en})
    set_active(t, false);
  virus_move = true;
  if (auto* source = object().get<pf::AudioSource>()) {
    source->clip = click;
    source->play();
  }
}

float intro::distance_to_target(int k) const {
  if (!cat_cosmos[k]) return 0;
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
    if (!cat_cosmos[k]) continue;
    float p = ProcentDistance_cat_cosmos[k];
    cat_cosmos[k]->local_scale = {p, p, p};
  }
  float step = dt * kFlightSpeed;
  for (int k = 0; k < 4; ++k) {
    if (!cat_cosmos[k]) continue;
    pf::Vec2 pos = cat_cosmos[k]->anchored_position();
    float left = CurDistance_cat_cosmos[k];
    pf::Vec2 next = left <= step ? final_pos : pos + (final_pos - pos) * (step / left);
    cat_cosmos[k]->set_local_position({next.x, next.y, 0});
  }
  if (black_zanaves) {
    black_zanaves->set_active(true);
    // Already 0.3 dark as the flight begins, fully dark at 70 % of the way
    // (held there: an opacity above 1 means nothing to a renderer).
    if (auto* image = black_zanaves->get<pf::Image>())
      image->color = {0, 0, 0, pf::clampf(1.3f - ProcentDistance_cat_cosmos[0], 0, 1)};
  }
  // The first dog decides: the others may still be on their way.
  if (CurDistance_cat_cosmos[0] < 3) {
    app().prefs().set_int("look_intro", 1);
    virus_move = false;
    music_controller::intro_music_play = false;
    music_controller::gameplay_music_play = false;
    set_active(menu_intro, false);
    app().load_scene(kMainScene);
  }
}
