#pragma once
// The main menu scene: creating it adds a new MainMenu at z-order 1.
#include "engine/core/Scene.h"

class LevelScene : public eng::Scene {
public:
    static LevelScene* create();
    bool init();
};
