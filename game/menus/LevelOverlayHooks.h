#pragma once
// What the overlays over a run (pause, count-down, revive offer, results) ask of the level
// under them. The level controller implements it and hands itself to each overlay it opens, so
// the overlays know nothing of the level's classes. An overlay built without hooks (a test, a
// preview) shows itself and does nothing behind its buttons.
//
// Every call comes on the engine thread.
class HeroSprite;
class LevelPause;

class LevelOverlayHooks {
public:
    virtual ~LevelOverlayHooks() = default;

    // --- pause -------------------------------------------------------------------------------
    // Continue: the pause overlay goes and the count-down starts.
    virtual void resumeLevel(LevelPause* pauseLayer) = 0;
    // Restart: back to the store, to start the same level again.
    virtual void retryLevel() = 0;
    // Back to the level list of the mode.
    virtual void quitLevel() = 0;

    // --- count-down --------------------------------------------------------------------------
    virtual void countDownOver() = 0;

    // --- revive offer ------------------------------------------------------------------------
    // Paid: the hero comes back (`tag` is the revive button's tag).
    virtual void heroRevive(int tag) = 0;
    // Given up: the hero's death plays out.
    virtual void showHeroDeadEffect(float dt) = 0;

    // --- results -----------------------------------------------------------------------------
    // The run's hero (its coins, score, hit points and portrait); null when there is none.
    virtual HeroSprite* getHeroSprite() const = 0;
    virtual bool getGameOverPassState() const = 0;
    // The stars a story pass earns with the hero's hit points left: 0 ... 3.
    virtual int getStoryStars() const = 0;
    // This run passed its level for the first time (worth a diamond).
    virtual bool getCurlFirstPass() const = 0;
    virtual void setCurlFirstPass(bool first) = 0;
};
