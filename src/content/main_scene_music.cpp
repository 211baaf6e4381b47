#include "content/main_scene.h"

#include "platform/audio.h"
#include "scenes/music_controller.h"

// The main game's music: its own controller answers the gameplay request that
// the main screen makes at its creation; the loop plays until the scene ends.
void build_main_music(MainScene& ms) {
  pf::Object& music = ms.scene->create("Music");
  music.add<pf::AudioSource>().loop = true;
  auto& mc = music.add<music_controller>();
  mc.intro_music = "intro_music";
  mc.gameplay_music = "gameplay_music";
}
