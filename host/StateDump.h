#pragma once
// The headless driver's JSON state dump: the engine's view (scene stack, audio, messages, stored
// settings, the running scene's buttons) plus the game's own keys.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {
class Describable;
class Node;
class Scene;
}  // namespace eng

namespace host {

namespace autoplay {
class Player;
}

// The autoplay player whose record the dump shows under "autoplay" (the key is present only
// while one is set); null to stop.
void setDumpedPlayer(const autoplay::Player* player);

// A scene's screen: its first child that is a layer describing itself (eng::Describable), or null
// when it has none. A fade transition stands for the scene it leads to.
const eng::Node* screenOf(const eng::Scene* scene);
// The same screen as the interface it describes itself through (null with none), for callers
// that want both without a second type test.
struct Screen {
    const eng::Node* node = nullptr;
    const eng::Describable* described = nullptr;
};
Screen describedScreenOf(const eng::Scene* scene);

nlohmann::ordered_json collectState();
// Writes collectState() to path atomically; false (logged) on failure.
bool writeStateDump(const std::string& path);

}  // namespace host
