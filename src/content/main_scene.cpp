// Scene 3, the main game: the parts meet in one record; each sets the
// references of what it builds.
#include "content/main_scene.h"

#include "content/ui_kit.h"

void build_main_scene(pf::Scene& scene) {
  MainScene ms;
  ms.scene = &scene;
  build_field_and_bar(ms);
  build_creature_templates(ms);
  build_progress_menus(ms);
  build_economy_menus(ms);
  build_play_help(ms);
  build_welcome_back(ms);
  build_transfer_menu(ms);
  announcements_to_front(ms);
  build_persistence(ms);
  build_main_music(ms);
}

// The main game's music: its own controller answers the gameplay request that
// the main screen makes at its creation; the loop plays until the scene ends.
void build_main_music(MainScene& ms) { kit::music(*ms.scene); }
