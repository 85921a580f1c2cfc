/*
 * Wraps a new MainMenu in a scene; without a menu init fails, so no empty scene is built.
 */
#include "game/menus/LevelScene.h"

#include "game/frame/SceneFlow.h"
#include "game/menus/MainMenu.h"

LevelScene* LevelScene::create() { return eng::createAutoreleased<LevelScene>(); }

eng::Scene* createMainMenuScene() { return LevelScene::create(); }

bool LevelScene::init() {
    if (!eng::Scene::init()) return false;
    MainMenu* menu = MainMenu::create();
    if (!menu) return false;
    addChild(menu, 1);
    return true;
}
