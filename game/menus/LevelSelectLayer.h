#pragma once
// The story level selection: the eight story levels as a carousel of cards. A tap on the centred
// card of an open level chooses it and goes to the store.
#include "engine/core/Scene.h"
#include "game/menus/LevelCarousel.h"

namespace eng {
class Sprite;
}  // namespace eng

// The menu of the back and the lottery items on both level selections.
inline constexpr int kLevelSelectMenuTag = 20140116;
// The lock on a card or a tile.
inline constexpr int kLevelLockTag = 10086;

// The frames and backgrounds shared by both level selections.
void addLevelSelectDecoration(eng::Layer* layer, float W, float H);

class LevelSelectLayer : public eng::Layer {
public:
    static eng::Scene* scene();
    static LevelSelectLayer* create();
    bool init();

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

private:
    void tapCard(const eng::Touch& touch);

    LevelCarousel carousel_;
    eng::Vec2 gamblePos_;
};
