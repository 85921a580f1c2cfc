#pragma once
// What monsters, items and their manager ask of the level they run in. The level controller
// implements it (reading the map and the hero it owns) and hands it to MySpriteManager, which
// passes it on to every actor it creates. Actors without hooks (tests, previews) run alone: no
// hero to aim at (the hero's usual spot is used), a map that stands still, nothing reported.
#include "engine/base/Types.h"

class HeroSprite;

class SpriteLevelHooks {
public:
    virtual ~SpriteLevelHooks() = default;
    // The level's hero; null while there is none.
    virtual HeroSprite* getHero() = 0;
    // MapNode::getMapSpeed(): points per second the ground scrolls to the left.
    virtual float getMapSpeed() = 0;
    // LevelLayer::setSpriteTouchVisible: shows or hides the jump button (hidden while the tank
    // is on the screen).
    virtual void setSpriteTouchVisible(bool visible) = 0;
    // LevelLayer::setAddMoneyPause: item groups are skipped while it is on.
    virtual void setAddMoneyPause(bool paused) = 0;
    // LevelLayer::addOneCountMonsterAppear: the run's count of monsters that appeared.
    virtual void addOneCountMonsterAppear() = 0;
};

// Where the hero stands in a level when no hero is at hand: (350, 210) design units.
eng::Vec2 defaultHeroSpot();
