#include "content/main_scene.h"

// Placeholder until saving arrives.
void build_persistence(MainScene&) {}
