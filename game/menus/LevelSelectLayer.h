#pragma once
// The story level selection: the eight story levels as a carousel of cards. A tap on the centred
// card of an open level chooses it and goes to the store.
#include "game/menus/LevelSelectBase.h"

class LevelSelectLayer : public LevelSelectBase {
public:
    const char* describeName() const override { return "LevelSelectLayer"; }
    static eng::Scene* scene();
    static LevelSelectLayer* create();
    bool init();

private:
    void tapped(const eng::Touch& touch) override { tapCard(touch); }
    void tapCard(const eng::Touch& touch);
};
