#pragma once
// The challenge level selection: eight big levels as a carousel of cards, each with its four
// small levels as tiles in a 2 x 2 grid. A tap on an open tile of the centred card chooses it.
#include "engine/core/Scene.h"
#include "game/data/HeroConfigData.h"
#include "game/menus/LevelCarousel.h"

namespace eng {
class Menu;
class Sprite;
}  // namespace eng

class LevelSelectChallengeLayer : public eng::Layer {
public:
    static eng::Scene* scene();
    static LevelSelectChallengeLayer* create();
    bool init();

    void toReturn(eng::Ref* sender);
    void goGamble(eng::Ref* sender);
    void backFromGamble();
    void moveLevelSprites(float dx) { carousel_.moveLevelSprites(dx); }
    void refreshPosition(int index) { carousel_.refreshPosition(index); }
    void refreshScale() { carousel_.refreshScale(); }
    void update(float dt) override;
    // The small tile of the selected big card under p (scene points, scales ignored), or -1.
    int getIndexSmall(eng::Vec2 p) const;

    void onTouchesBegan(const eng::TouchList& touches) override;
    void onTouchesMoved(const eng::TouchList& touches) override;
    void onTouchesEnded(const eng::TouchList& touches) override;
    void keyBackClicked() override;

    const LevelCarousel& carousel() const { return carousel_; }
    eng::Sprite* tile(int big, int small) const { return tiles_[big][small]; }

private:
    void tapTile(const eng::Touch& touch);

    LevelCarousel carousel_;
    eng::Sprite* tiles_[kChallengeBigCount][kChallengeSmallCount] = {};
};
