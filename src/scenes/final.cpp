#include "scenes/final.h"

#include "platform/app.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "scenes/music_controller.h"
#include "state/language.h"

namespace {

void set_active(pf::Object* o, bool active) {
  if (o) o->set_active(active);
}

void set_text(pf::Text* t, const char* value) {
  if (t) t->text = value;
}

}  // namespace

void final::start() {
  std::string code = ensure_language(app());
  music_controller::intro_music_play = true;
  music_controller::gameplay_music_play = false;
  if (code == kRussian) {
    set_active(Text_cosmos_desc_ru, true);
    set_active(Text_cosmos_desc_en, false);
    set_text(Text_cosmos, "Поздравляем!");
    set_text(Text_button_back, "Вернуться");
    set_text(Text_button_new, "Заново");
  }
  if (code == kEnglish) {
    set_active(Text_cosmos_desc_ru, false);
    set_active(Text_cosmos_desc_en, true);
    set_text(Text_cosmos, "Congratulations!");
    set_text(Text_button_back, "Back to game");
    set_text(Text_button_new, "New game");
  }
  set_active(Button_back_game, false);
  set_active(Button_new_game, false);
  to_button();
}

void final::to_button() {
  // A pause, so that a player still tapping from the last merge cannot wipe
  // the whole game by accident.
  after(kButtonDelay, [this] {
    set_active(Button_back_game, true);
    set_active(Button_new_game, true);
  });
}

// The main screen finds "game_over" stored and shows its way back here.
void final::Back_to_game() { app().load_scene(kMainScene); }

void final::New_game() {
  app().prefs().delete_all();
  app().load_scene(kLoadingScene);
}
