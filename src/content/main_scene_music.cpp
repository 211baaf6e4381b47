#include "content/main_scene.h"

// Placeholder until the music controller arrives.
void build_main_music(MainScene&) {}
