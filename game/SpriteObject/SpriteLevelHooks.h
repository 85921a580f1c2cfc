#pragma once
// What monsters, items and their manager ask of the level they run in. The level controller
// implements it (reading the map and the hero it owns) and hands it to MySpriteManager, which
// passes it on to every actor it creates. Actors without hooks (tests, previews) run alone: no
// hero to aim at (the hero's usual spot is used), a map that stands still, nothing reported.
//
// Every call comes on the engine thread; the collision thread calls none of them.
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
    // LevelLayer::setAddMPause: monster groups are skipped while it is on (a boss is up).
    virtual void setAddMPause(bool paused) = 0;

    // --- run counters -----------------------------------------------------------------------
    virtual void addOneCountMonsterAppear() = 0;
    virtual void addOneCountMonsterKill() = 0;
    virtual void addOneCountKillJet() = 0;
    virtual void addOneCountCoinGet() = 0;

    // --- scoring and coins ------------------------------------------------------------------
    // LevelLayer::updateUI: type 1 score (endless only; pos (0, 0) shows no floating label),
    // type 2 hearts, any other type coins.
    virtual void updateUI(float dt, int type, int value, eng::Vec2 pos) = 0;
    // The coins a dead monster bursts into, by its id.
    virtual void shootMoney(int monsterId, eng::Vec2 pos) = 0;
    // A burst of `count` coins of kind `type` (a cut boss sheds them).
    virtual void shootMoneyByType(int type, int count, eng::Vec2 pos) = 0;

    // --- the event track and the end of a run ---------------------------------------------
    virtual void pauseMapEventMove() = 0;
    virtual void resumeMapEventMove() = 0;
    // A boss decided the run.
    virtual void showGameOver(bool passed) = 0;
    // The level-0 boss's end: the pass state, then the end-of-run sequence.
    virtual void setGameOverPassState(bool passed) = 0;
    virtual void showGameStory(int level) = 0;

    // --- effects the actors ask for ----------------------------------------------------------
    // Death effect by monster type; `byCut` is 1 when cut down, 0 when it ran into the hero.
    virtual void addMonsterDeadEffect(int type, eng::Vec2 pos, int byCut) = 0;
    // Small explosion on the map.
    virtual void addExpEffect(eng::Vec2 pos) = 0;
    // flag true: small explosion at pos; false: white screen flash.
    virtual void drawEx(eng::Vec2 pos, bool flag) = 0;
    // A monster touched the hero.
    virtual void drawHeroEx() = 0;
    // Coin sparkle (item id 0 only).
    virtual void addItemEffect(int itemId, eng::Vec2 pos) = 0;
    // A blade's point landed on a monster at pos: a flash there. Feedback only, no rule reads it.
    virtual void addCutSpark(eng::Vec2 pos) { (void)pos; }
    // The run of kills that will make a combo bonus has grown to `count` (2 or more), the last
    // at pos: the count shown there. Feedback only.
    virtual void showCombo(int count, eng::Vec2 pos) { (void)count, (void)pos; }

    // --- power-ups picked up ----------------------------------------------------------------
    // Map speed, hero speed and score rate × factor (a sprint).
    virtual void speedUpBegin(float factor) = 0;
    // The protective cover, as if taken from a pick-up.
    virtual void drawProtectedState() = 0;
};

// A level that ignores every report: for previews and benchmarks that only need a hero and a
// map speed.
class QuietSpriteLevelHooks : public SpriteLevelHooks {
public:
    HeroSprite* hero = nullptr;
    float mapSpeed = 0;
    HeroSprite* getHero() override { return hero; }
    float getMapSpeed() override { return mapSpeed; }
    void setSpriteTouchVisible(bool) override {}
    void setAddMoneyPause(bool) override {}
    void setAddMPause(bool) override {}
    void addOneCountMonsterAppear() override {}
    void addOneCountMonsterKill() override {}
    void addOneCountKillJet() override {}
    void addOneCountCoinGet() override {}
    void updateUI(float, int, int, eng::Vec2) override {}
    void shootMoney(int, eng::Vec2) override {}
    void shootMoneyByType(int, int, eng::Vec2) override {}
    void pauseMapEventMove() override {}
    void resumeMapEventMove() override {}
    void showGameOver(bool) override {}
    void setGameOverPassState(bool) override {}
    void showGameStory(int) override {}
    void addMonsterDeadEffect(int, eng::Vec2, int) override {}
    void addExpEffect(eng::Vec2) override {}
    void drawEx(eng::Vec2, bool) override {}
    void drawHeroEx() override {}
    void addItemEffect(int, eng::Vec2) override {}
    void speedUpBegin(float) override {}
    void drawProtectedState() override {}
};

// Where the hero stands in a level when no hero is at hand: (350, 210) design units.
eng::Vec2 defaultHeroSpot();
