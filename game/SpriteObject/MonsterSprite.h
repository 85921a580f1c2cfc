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
    bool getDectCollision() const { return dectCollision_; }
    void setDectCollision(bool on) { dectCollision_ = on; }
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

    // One entry of the level's state dump: id, x, y, hp, dead, dead_type, action, side, z.
    nlohmann::ordered_json dumpState() const;

    // Tag of the action that spins some kinds alongside their first phase.
    static constexpr int kSpinTag = 500;

private:
    void setPosAndAction();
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
};
