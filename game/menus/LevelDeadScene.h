#pragma once
// The revive offer: over a still picture of the level, pay 20 diamonds to revive the hero or
// give up. It only presents the choice; the level controller does the work behind it.
#include "engine/base/Ref.h"
#include "engine/core/Scene.h"

namespace eng {
class Menu;
class MenuItemSprite;
class RenderTexture;
}  // namespace eng
class LevelOverlayHooks;

class LevelDeadScene : public eng::Scene {
public:
    static constexpr int kRevivePrice = 20;
    static constexpr int kPanelTag = 12;

    // Null only when the scene cannot be built; a missing snapshot leaves the picture out.
    // The choice goes to `level` (none: the buttons only close the offer).
    static LevelDeadScene* createWithRender(eng::RenderTexture* texture, LevelOverlayHooks* level);
    bool initWithRender(eng::RenderTexture* texture, LevelOverlayHooks* level);

    // With 20 diamonds or more: 20 are spent (saved with the profile's next write), the offer
    // closes and the level revives the hero. With fewer nothing happens.
    void heroRevive(eng::Ref* sender);
    // Give up: the offer closes and the hero's death plays out.
    void timeOut(eng::Node* node);

    eng::MenuItemSprite* getReviveButton() const { return revive_; }
    eng::MenuItemSprite* getGiveUpButton() const { return giveUp_; }

private:
    eng::RefPtr<eng::RenderTexture> snapshot_;
    eng::MenuItemSprite* revive_ = nullptr;
    eng::MenuItemSprite* giveUp_ = nullptr;
    LevelOverlayHooks* level_ = nullptr;
};
