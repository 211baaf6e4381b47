#include "scenes/final.h"

#include "persistence/wall_time.h"
#include "platform/app.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "scenes/music_controller.h"
#include "scenes/scene_ids.h"
#include "state/texts.h"

void final::needs(pf::Needs& need) const {
  need("Text_cosmos", Text_cosmos);
  need("Text_button_back", Text_button_back);
  need("Text_button_new", Text_button_new);
  need("Text_cosmos_desc", Text_cosmos_desc);
  need("Button_back_game", Button_back_game);
  need("Button_new_game", Button_new_game);
}

void final::start() {
  ensure_language(app());
  music_controller::intro_music_play = true;
  music_controller::gameplay_music_play = false;
  // The player's language shows its closing words; a code of no language
  // leaves the screen as it was built.
  const Language language = text_language(app());
  show_only(Text_cosmos_desc, language);
  say(Text_cosmos, tr(TextId::final_header, language));
  say(Text_button_back, tr(TextId::final_back, language));
  say(Text_button_new, tr(TextId::final_new, language));
  Button_back_game->set_active(false);
  Button_new_game->set_active(false);
  to_button();
  keep_wall_time();
}

// Time spent here is time played, not time away: the stored time of day
// stays current (a kill here costs at most one interval), so the next start
// counts only the time the game was really gone.
void final::keep_wall_time() {
  after(kWallTimeEvery, [this] {
    if (wiped_) return;
    store_wall_time(app());
    keep_wall_time();
  });
}

void final::on_quit() {
  if (!wiped_) store_wall_time(app());
}

void final::to_button() {
  // A pause, so that a player still tapping from the last merge cannot wipe
  // the whole game by accident.
  after(kButtonDelay, [this] {
    Button_back_game->set_active(true);
    Button_new_game->set_active(true);
  });
}

// The main screen finds "game_over" stored and shows its way back here.
void final::Back_to_game() { load_scene(app(), SceneId::Main); }

void final::New_game() {
  app().prefs().delete_all();
  wiped_ = true;
  load_scene(app(), SceneId::Loading);
}
