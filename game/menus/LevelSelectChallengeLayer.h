#pragma once
// The challenge level selection: eight big levels as a carousel of cards, each with its four
// small levels as tiles in a 2 x 2 grid. A tap on an open tile of the centred card chooses it.
#include "game/data/HeroConfigData.h"
#include "game/menus/LevelSelectBase.h"

namespace eng {
class Sprite;
}  // namespace eng

class LevelSelectChallengeLayer : public LevelSelectBase {
public:
    const char* describeName() const override { return "LevelSelectChallengeLayer"; }
    static eng::Scene* scene();
    static LevelSelectChallengeLayer* create();
    bool init();

    // The small tile of the selected big card under p (scene points, scales ignored), or -1.
    int getIndexSmall(eng::Vec2 p) const;
    eng::Sprite* tile(int big, int small) const { return tiles_[big][small]; }

private:
    void tapped(const eng::Touch& touch) override { tapTile(touch); }
    void tapTile(const eng::Touch& touch);

    eng::Sprite* tiles_[kChallengeBigCount][kChallengeSmallCount] = {};
};
