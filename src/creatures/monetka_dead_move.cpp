#include "creatures/monetka_dead_move.h"

#include "platform/object.h"
#include "platform/scene.h"

Monetka_dead_move::Monetka_dead_move() {
  expose("Destroystart", [this] { Destroystart(); });
}

void Monetka_dead_move::start() { invoke("Destroystart", 1); }

// Along its own up axis, so a pop-up on a turned dog floats the dog's way up.
void Monetka_dead_move::update(float dt) { object().translate_self({0, dt}); }

void Monetka_dead_move::Destroystart() { scene().destroy(object()); }
