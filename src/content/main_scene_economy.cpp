#include "content/main_scene.h"

// Placeholder until the economy menus arrive.
void build_economy_menus(MainScene&) {}
