#pragma once
// The pause overlay over a running level: continue, restart, back to the level list. The level
// controller does the work behind each button.
#include "engine/core/Describable.h"
#include "engine/core/Scene.h"

namespace eng {
class Menu;
}
class LevelOverlayHooks;

class LevelPause : public eng::Layer, public eng::Describable {
public:
    enum : int { kContinueTag = 100, kRestartTag = 101, kLevelListTag = 102 };

    const char* describeName() const override { return "LevelPause"; }
    // The buttons act on `level` (none: they only close the overlay).
    static LevelPause* create(LevelOverlayHooks* level);
    bool init(LevelOverlayHooks* level);

    void menuCall(eng::Ref* sender);
    void resume(eng::Ref* sender);
    void retryGame(eng::Ref* sender);
    void back(eng::Ref* sender);

    eng::Menu* getMenu() const { return menu_; }

private:
    LevelOverlayHooks* level_ = nullptr;
    eng::Menu* menu_ = nullptr;
};
