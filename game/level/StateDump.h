#pragma once
// The game's part of the headless driver's state dump: its globals, the saved records and the
// level being entered or run, read without side effects (a record not created yet is reported as
// null, not created by the dump). It sits with the level, the top of game/, because it reads
// every part of a run: the map, the actors, the HUD and the results screen over it.
#include <nlohmann/json.hpp>

// Adds "current_layer", "map_id", "game_mode", "profile" (every saved field by its saved name)
// "settings" ("musicEnabled", "effectEnabled") and "level" to `dump`.
void addGameStateToDump(nlohmann::ordered_json& dump);
