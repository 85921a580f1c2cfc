#pragma once
// The player's character in a level. It stays at its x position on the ground line while the
// map scrolls under it; it jumps (a second time in the air when its character may), shows the
// animation state that fits what it does, fires a shot toward every monster the player cuts,
// and keeps the run's score, coins and power-up flags.
//
// Its look is a skeletal armature child (z 2) over a transparent base image that gives the
// hero its content size, with a shadow sprite (z 1) at its feet.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Ref.h"
#include "engine/content/Sprite.h"
#include "engine/effects/Armature.h"
#include "game/SpriteObject/MySprite.h"

// Animation states; each plays the armature movement gActionName[state].
enum ANI_STATE : int {
    ANI_RUN = 0,     // "paobu", loops
    ANI_SHOOT1 = 1,  // "juqiang1": target less than 30° above the horizontal
    ANI_SHOOT2 = 2,  // "juqiang2": 30° to below 70°
    ANI_SHOOT3 = 3,  // "juqiang3": 70° to below 100°
    ANI_DEAD = 4,    // "shuaidao"
    ANI_RISE = 5,    // "shangsheng"
    ANI_ROLL = 6,    // "fangun": somersault at the top of a second jump
    ANI_FALL = 7,    // "xiajiang"
    ANI_SPRINT = 8,  // "chongci"
};
inline constexpr int kAniStateCount = 9;

// Run-speed kinds; only the level reads them.
enum MOVE_SPEED : int {
    MOVE_NORMAL = 0,    // map speed factor 1
    MOVE_SPRINT = 1,    // factor 2
    MOVE_SPRINT_X = 2,  // factor 2.5
};

// The nine movement names, then four empty entries.
extern const char* const gActionName[13];

// What the hero asks of the level it runs in. The level controller implements it and installs it
// with HeroSprite::setLevelHooks; a hero without hooks (tests, previews) runs alone.
class HeroLevelHooks {
public:
    virtual ~HeroLevelHooks() = default;
    // The sprint is over: map speed, run speed and score rate go back to normal; the level
    // calls resetHeroRunSpeed(1) on the hero.
    virtual void heroSprintEnded() = 0;
    // Shakes the map for `duration` seconds (the sprint's rumble).
    virtual void shakeMap(float duration, float amplitude, float period) = 0;
    // The hero's last hit point is gone: the level handles the death (the revive offer).
    virtual void gameOverDelay() = 0;
    // The HUD's hearts: value -1 hides the heart of the remaining hit points, value >= 0 shows
    // that many (type 2 of the level's updateUI; the other arguments are unused).
    virtual void updateUI(float dt, int type, int value, eng::Vec2 pos) = 0;
    // A hit the hero survived or not (the run counter of hits).
    virtual void addOneCountDead() = 0;
    // Swipes (the level layer's touch) and the jump button, switched off by the death sequence.
    virtual void setLevelTouchEnabled(bool enabled) = 0;
    virtual void setSpriteTouchEnabled(bool enabled) = 0;
    // Points per second the map scrolls: the dying hero slides off at that speed.
    virtual float getMapSpeed() = 0;
    // The death sequence is over: the run ends as failed.
    virtual void setGameOverPassState(bool passed) = 0;
    virtual void showGameStory(int level) = 0;
    // The cover ran out: the level clears the screen of monsters.
    virtual void protectedStateEnd() = 0;
};

class HeroSprite : public MySprite {
public:
    // Not autoreleased: the caller holds the one reference and drops it with release(). Never
    // null; a missing armature, frame or image is logged and that piece is absent.
    static HeroSprite* createHeroById(int id);

    bool init();
    void initDataWithId(int id);

    // A hit that is not counted: hit points come back only through a revival.
    void addHp(int) override {}
    // A hit (the sprite manager always takes 1): ignored while sprinting, covered, dead or
    // invincible; otherwise a heart goes, and a hit the hero survives takes it off the left
    // edge and brings it back blinking, invincible for 2.0 s.
    void subHp(float amount) override;

    void setLevelHooks(HeroLevelHooks* hooks) { hooks_ = hooks; }
    HeroLevelHooks* getLevelHooks() const { return hooks_; }

    // --- jumping --------------------------------------------------------------------------
    // Starts a rise from where the hero is. The caller sets the jump count first: 1 for the
    // first jump, 2 for the second.
    void runJumpAction();
    void setJumpEnd(eng::Node* node);  // top of the rise
    void moveDownEnd(eng::Node* node);  // landing
    // The level's reaction to a press of the jump button: a first jump on the ground, a second
    // one in the air, nothing after two.
    void jumpPressed();

    // --- animation ------------------------------------------------------------------------
    void changeState(ANI_STATE state);
    ANI_STATE getCurrentState() const { return currentState_; }
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    void ShootEffect(const eng::Vec2& target, int monsterId);
    void removeNode(eng::Node* node);

    // --- contacts -------------------------------------------------------------------------
    // The cutting damage of the profile's knife: 1 + damagePercent / 100 (single precision).
    float getAddDamage() const;
    // The sprite manager took the last hit point (and set the dead state): the death is
    // reported to the level once per life (the game-delay flag), with the hero's death sound.
    void heroDeadEffect();
    // The hurt and death sound of a hero id; null for a hero without one (5).
    static const char* hurtSound(int heroId);
    // The player gave up: the hero falls, the game runs slowly for half a second, the hero
    // slides off the left edge at the map's speed and the run is reported failed. Only after a
    // reported death, and once.
    void playDeadEffect();
    void heroGameOver(eng::Node* node);
    // A paid revival: full hit points, all flags cleared, back in from the left edge blinking.
    void revive();
    void reviveEnd(eng::Node* node);

    // --- the protective cover -------------------------------------------------------------
    // Starts the cover, or restarts its full duration when one is on.
    void runProtectedState();
    void protectedStateEnd(float dt);

    // --- speed and time -------------------------------------------------------------------
    void resetHeroRunSpeed(float factor);
    void gameTimeSchedu(eng::Node* node);
    void addSpeedUpEffect(int colour);
    void speedUpEnd(float dt);

    // --- plain accessors ------------------------------------------------------------------
    float getMaxHeight() const { return static_cast<float>(maxHeight_); }
    void setMaxHeight(float h) { maxHeight_ = truncToInt(h); }
    float getMinHeight() const { return static_cast<float>(minHeight_); }
    void setMinHeight(float h) { minHeight_ = truncToInt(h); }
    int getJumpCount() const { return jumpCount_; }
    void setJumpCount(int n) { jumpCount_ = n; }
    int getFirstJH() const { return firstJH_; }
    void setFirstJH(int h) { firstJH_ = h; }
    int getSecondJH() const { return secondJH_; }
    void setSecondJH(int h) { secondJH_ = h; }
    void addSecondJump(int n);
    bool getEndState() const { return landed_; }
    bool getDoubleJump() const { return doubleJump_; }
    int getScores() const { return score_; }
    void setScores(int s) { score_ = s; }
    void addScores(int n);
    int getMoney() const { return money_; }
    void setMoney(int m) { money_ = m; }
    void addMoney(int n);
    MOVE_SPEED getMoveSpeedType() const { return moveSpeedType_; }
    void setMoveSpeedType(MOVE_SPEED t) { moveSpeedType_ = t; }
    int getHeroID() const { return heroId_; }
    void setHeroID(int id) { heroId_ = id; }
    bool getProtectedState() const { return protected_; }
    void setProtectedState(bool on) { protected_ = on; }
    bool getSpeedUpState() const { return speedUp_; }
    void setSpeedUpState(bool on) { speedUp_ = on; }
    float getSpeedUpTime() const { return speedUpTime_; }
    void setSpeedUpTime(float t) { speedUpTime_ = t; }
    int getSpeedUpLength() const { return speedUpLength_; }
    void setSpeedUpLength(int l) { speedUpLength_ = l; }
    float getMoneyScaleGone() const { return moneyScale_; }
    void setMoneyScaleGone(float s) { moneyScale_ = s; }
    bool getMoneyMagnetState() const { return moneyMagnet_; }
    void setMoneyMagnetState(bool on) { moneyMagnet_ = on; }
    bool getItemMagnetState() const { return itemMagnet_; }
    void setItemMagnetState(bool on) { itemMagnet_ = on; }
    bool getFenceDisabled() const { return fenceDisabled_; }
    void setFenceDisabled(bool on) { fenceDisabled_ = on; }
    bool getMoreScoreState() const { return moreScore_; }
    void setMoreScoreState(bool on) { moreScore_ = on; }
    bool getInvincible() const { return invincible_; }
    void setInvincible(bool on) { invincible_ = on; }
    void endInvincible(eng::Node*) { invincible_ = false; }
    bool getGameDelay() const { return gameDelay_; }
    void setGameDelay(bool on) { gameDelay_ = on; }
    int getDeadMonsterId() const { return deadMonsterId_; }
    void setDeadMonsterId(int id) { deadMonsterId_ = id; }
    float getProtectedTime() const { return static_cast<float>(protectTime_); }
    float getMoneyMangeticLength() const { return magnetReach_; }
    bool getDeadSpeedUpState() const { return deadSpeedUp_; }
    void setDeadSpeedUpState(bool on) { deadSpeedUp_ = on; }

    eng::Armature* getArmature() const { return armature_.get(); }
    eng::Sprite* getShadow() const { return shadow_.get(); }

    // The hero's part of the state dump: id, x, y, hp, max_hp, jump_count, landed, anim_state,
    // money, score, protected, speed_up, invincible, dead.
    nlohmann::ordered_json dumpState() const;

    // Action tags on the hero.
    static constexpr int kRiseTag = 110;
    static constexpr int kFallTag = 111;
    // The sprint effect child.
    static constexpr int kSprintEffectTag = 10001;
    // The cover effect child.
    static constexpr int kCoverEffectTag = 1011;
    // The death sequence.
    static constexpr int kDeathTag = 43111;
    // Re-entry after a hit or a revival: off the left edge, back to the running place.
    static constexpr float kOffLeftX = -100;

    explicit HeroSprite(int id) : heroId_(id) {}
    ~HeroSprite() override;

private:
    void resetShadow();
    void startShadowPulse();
    float riseSpeed() const;
    void stopArmature();
    void playMovement(ANI_STATE state, int loop);
    bool onStoryLevel(int level) const;
    // Back to the running place from the left edge in 0.8 s blinking, then `blinks` more
    // blinks in 1.2 s, then invincibility ends and the hero is shown.
    void runReentry(unsigned blinks);

    int heroId_;
    int maxHeight_ = 0;
    int minHeight_ = 210;
    int jumpCount_ = 0;
    int firstJH_ = 300;
    int secondJH_ = 180;
    bool landed_ = true;
    int score_ = 0;
    int money_ = 0;
    MOVE_SPEED moveSpeedType_ = MOVE_NORMAL;
    bool protected_ = false;
    bool speedUp_ = false;
    float moneyScale_ = 1.0f;
    bool moneyMagnet_ = false;
    bool moreScore_ = false;
    float speedUpTime_ = 5.0f;
    int speedUpLength_ = 35;
    bool itemMagnet_ = false;
    bool fenceDisabled_ = false;
    int deadMonsterId_ = -1;
    eng::RefPtr<eng::Armature> armature_;
    ANI_STATE currentState_ = ANI_RUN;
    bool gameDelay_ = false;
    bool invincible_ = false;
    eng::RefPtr<eng::Sprite> shadow_;
    unsigned sprintSound_ = 0;
    bool deadSpeedUp_ = true;
    bool doubleJump_ = false;
    float magnetReach_ = 0;
    int protectTime_ = 0;
    HeroLevelHooks* hooks_ = nullptr;
};
