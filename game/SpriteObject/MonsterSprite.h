#pragma once
// Every enemy of a level: soldiers and bombs, ground obstacles, aircraft and bosses. The kind is
// the monster id of its definition and chooses the look; the creation info chooses how it
// enters (entry side) and moves (action id: a first phase, and for some ids a second one that
// starts when the first ends). The engine's actions move it, except the ground units (ids 2–5),
// which the sprite manager moves with the map every frame.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Ref.h"
#include "engine/content/Animation.h"
#include "engine/content/Sprite.h"
#include "engine/effects/Armature.h"
#include "engine/effects/ProgressTimer.h"
#include "game/SpriteObject/MySprite.h"
#include "game/SpriteObject/SpriteLevelHooks.h"
#include "game/data/DataInitial.h"
#include "game/data/LevelData.h"

class MySpriteManager;

// The armature bosses' movements: walk, then two attacks.
extern const char* const gMonster20ActionName[3];
extern const char* const gMonster21ActionName[3];

// Frames first … last of a "%d" pattern (or a "%d_%d" pattern with the first index `a`) as an
// animation of `delay` seconds a frame; a missing frame is logged and left out.
eng::Animation* monsterFrames(const char* pattern, int first, int last, float delay);
eng::Animation* monsterFrames2(const char* pattern, int a, int first, int last, float delay);

class MonsterSprite : public MySprite {
public:
    MonsterSprite();
    ~MonsterSprite() override;

    // Takes the definition and builds the look. `hooks` (may be null) is the level the monster
    // reports to and reads the hero and the map speed from.
    void initMonsterData(const MonsterData* definition, SpriteLevelHooks* hooks = nullptr);
    // Copies the creation info, places the monster and starts its pattern; bosses get their
    // story-level hit points and their time limit. Call after adding it to the map node.
    void setMinf(const CreateMInf& info);

    int getMonsterId() const { return monsterId_; }
    const CreateMInf* getMInf() const { return &minf_; }
    int getRawScore() const { return score_; }
    int getMoney() const { return money_; }
    std::string getDesc() const { return name_; }
    float getActionTime() const { return actionTime_; }
    float getLastHp() const { return lastHp_; }
    // Read by the collision pass; written only on the engine thread between passes.
    bool getDectCollision() const { return dectCollision_; }
    void setDectCollision(bool on) { dectCollision_ = on; }

    // The manager that created it: projectiles are created through it.
    void setSpriteManager(MySpriteManager* manager) { manager_ = manager; }

    // --- attacks, damage, cuts and deaths ------------------------------------------------
    // The kind's child effects and its attack schedule; the bosses hold back the monster
    // groups and (story levels up to 6) the event track.
    void addMonsterEffect();
    // Hit points lose the damage (whole numbers after each cut); aircraft smoke by stage; the
    // level-0 boss stops at 9 and flies off to the story screen; bosses show their life bar.
    void subHp(float damage) override;
    // After every cut: the kind's hit flash, cut sound and coin bursts.
    void curTouchEffect();
    // Ground units (2–5) cannot be cut.
    bool cutEnabled() const { return monsterId_ < 2 || monsterId_ > 5; }
    // The score with the profile's knife multiplier, rounded up.
    int getScore() const;
    static float knifeScoreFactor(int knife);
    // byCut 1: cut down; 0: ran into the hero.
    void addDeadEffect(int byCut);
    void drawDamageEffect(int stage);
    // Child 102 of monster 9 plays animation list entry `index` for ever.
    void changeState(int index);

    // Aircraft attacks.
    void shootMonster(float dt);
    void addMonster(eng::Node* weapon);
    void shootActionEnd(eng::Node* weapon);
    // Armature bosses' attack cycle.
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    void changeArmatureMonsterAction(int index);
    void shootMonsterById(int id);
    // Chain explosions of a dying armature boss.
    void addLianHuanBaoZha();
    void addBaoZha(float dt);
    // The level-0 boss has flown over the hero: the level is passed.
    void showGameStory(eng::Node* node);

    // The attack counters of bosses 20 and 21: one of each for the whole program.
    static int& attackCounter(int bossId);
    // The normal colour of a flash group, recorded from its first node once.
    static eng::Color3B flashNormalColour(int group, const eng::Node* first);
    bool getAnimationStarted() const { return animationStarted_; }
    float getBossTimer() const { return bossTimer_; }

    // Ground units follow the map; ids 3 and 5 start their ground animation once they show.
    void updateMonsterPosWithMap(float dt);
    // The boss time limit, every frame for the bosses with one.
    void bossTimeOut(float dt);

    // Action call-backs of the patterns.
    void setActionSecond(eng::Node* node);
    void changeRotate(eng::Node* node);
    void moveToPlayer(eng::Node* node);

    // Bosses (ids 9, 10, 11 and from 20 up) carry a life bar, hidden until the first cut.
    static bool isBoss(int id) { return id == 9 || id == 10 || id == 11 || id >= 20; }
    // The bosses that leave after a time limit.
    static bool hasTimeLimit(int id) { return id == 9 || id == 10 || (id >= 20 && id <= 23); }
    // The boss's time limit in seconds on a story level (−1 when not in story mode).
    static float bossTimeLimit(int id, int storyLevel);
    // Hit points of a boss on a story level; `definitionHp` where the level changes nothing.
    static int bossHitPoints(int id, int storyLevel, int definitionHp);

    // One step of the drifting pattern (action 7) from its two draws a (0 … 179) and b (0 … 49):
    // the integer parts of sy × (a − 600) and sy × (b − 200).
    static eng::Vec2 driftStep(long a, long b);

    eng::Sprite* getLifeBarBackground() const { return lifeBarBkg_.get(); }
    eng::ProgressTimer* getLifeBar() const { return lifeBar_.get(); }
    eng::Armature* getArmature() const { return armature_.get(); }
    SpriteLevelHooks* getLevelHooks() const { return hooks_; }

    // One entry of the level's state dump: id, x, y, hp, dead, dead_type, action, side, z,
    // collision.
    nlohmann::ordered_json dumpState() const;

    // Tag of the action that spins some kinds alongside their first phase.
    static constexpr int kSpinTag = 500;

private:
    void setPosAndAction();
    void flash(eng::Node* node, eng::Color3B colour, float d, int tag, int group);
    void coinBurst(float threshold);
    void spawnProjectile(int id, int actionId, int side, eng::Vec2 at, float posX = 0, float posY = 0);
    void addLooping(eng::Node* child, eng::Animation* animation);
    void runFirstPhase();
    void runThrowArc();
    void mirrorLook();
    eng::Vec2 edgePoint(bool scaled) const;
    eng::Vec2 heroPosition() const;
    float heroGroundHeight() const;
    bool onStoryLevel(int level) const;
    int storyLevel() const;

    int monsterId_ = 0;
    int score_ = 0;
    std::string name_;
    int money_ = 0;
    CreateMInf minf_;
    std::vector<eng::RefPtr<eng::Animation>> animations_;
    bool animationStarted_ = false;
    float actionTime_ = 0;
    float lastHp_ = 0;
    bool dectCollision_ = true;
    eng::RefPtr<eng::Sprite> lifeBarBkg_;
    eng::RefPtr<eng::ProgressTimer> lifeBar_;
    eng::RefPtr<eng::Armature> armature_;
    float bossTimer_ = 0;
    SpriteLevelHooks* hooks_ = nullptr;
    MySpriteManager* manager_ = nullptr;
};
