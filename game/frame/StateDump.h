#pragma once
// The game's part of the headless driver's state dump: its globals and the saved records, read
// without side effects (a record not created yet is reported as null, not created by the dump).
#include <nlohmann/json.hpp>

// Adds "current_layer", "map_id", "game_mode", "profile" (every saved field by its saved name)
// and "settings" ("musicEnabled", "effectEnabled") to `dump`.
void addGameStateToDump(nlohmann::ordered_json& dump);
