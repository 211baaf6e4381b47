/*
 * Exposes its destroy method under a name in the constructor, so that start can schedule it by
 * that same string.
 */
#include "creatures/taxi_dead.h"

#include "platform/object.h"
#include "platform/scene.h"

Taxi_dead::Taxi_dead() {
  expose("Destroystart", [this] { Destroystart(); });
}

void Taxi_dead::start() { invoke("Destroystart", 1); }

void Taxi_dead::Destroystart() { scene().destroy(object()); }
