#pragma once
// What the story and challenge level selections share: the carousel of cards and its touch
// handling, the back and lottery items, the lottery overlay with its close call-back, the back key.
#include "engine/core/Describable.h"
#include "engine/core/Scene.h"
#include "game/menus/LevelCarousel.h"

namespace eng {
class Menu;
}  // namespace eng

// The menu of the back and the lottery items on both level selections.
inline constexpr int kLevelSelectMenuTag = 20140116;
// The lock on a card or a tile.
inline constexpr int kLevelLockTag = 10086;

// The frames and backgrounds shared by both level selections.
void addLevelSelectDecoration(eng::Layer* layer, float W, float H);

class LevelSelectBase : public eng::Layer, public eng::Describable {
public:
    void toReturn(eng::Ref* sender);
    void goGamble(eng::Ref* sender);
    void backFromGamble();
    void moveLevelSprites(float dx) { carousel_.moveLevelSprites(dx); }
    void refreshPosition(int index) { carousel_.refreshPosition(index); }
    void refreshScale() { carousel_.refreshScale(); }
    void update(float dt) override;

    void onTouchesBegan(const eng::TouchList& touches) override;
    void onTouchesMoved(const eng::TouchList& touches) override;
    void onTouchesEnded(const eng::TouchList& touches) override;
    void keyBackClicked() override;

    const LevelCarousel& carousel() const { return carousel_; }

protected:
    // A tap (not a drag) that ended on the screen.
    virtual void tapped(const eng::Touch& touch) = 0;
    // The menu (tag kLevelSelectMenuTag, z-order 2, at (0, 0)) with the back item.
    eng::Menu* addMenuWithBackItem(float H);
    // Adds the lottery item to the menu and returns its position.
    eng::Vec2 addGambleItem(eng::Menu* menu);

    LevelCarousel carousel_;
};
