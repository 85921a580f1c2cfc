#pragma once
// The screens the frame opens but does not build. The frame starts the game and owns the
// scene flow, yet the main menu and the level controller sit in the folders above it (menus/,
// level/), which include the frame's tools. So the frame only declares what it needs of them
// here; menus/LevelScene.cpp and level/LevelLayer.cpp define these, and the frame's includes
// point down the folders only.
#include <optional>

#include "engine/base/Types.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

// The main menu's scene (the logo hands over to it); null when it cannot be built.
eng::Scene* createMainMenuScene();
// The level controller of the current mode and level, added to `scene` and started (the loading
// screen hands over to it); false, logged, when it cannot be built.
bool startLevelIn(eng::Node* scene);
// The running level opens its pause overlay (the application went to the background); nothing
// outside a level.
void pauseRunningLevel();
// Where the running level's jump button is, in scene points, while it takes touches; none
// outside a level.
std::optional<eng::Vec2> runningLevelJumpPoint();
