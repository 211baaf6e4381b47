// The runner's picture of the game: one JSON object with the scene, the
// shared state, the field, what is shown and what is stored.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/app.h"

nlohmann::json dump_game(pf::App& app);
