#pragma once
// One run of a level: builds the scrolling map, the hero and the jump button, reads the level's
// order tables, runs the per-frame step and owns the run's life cycle (pause, continue with a
// count-down, restart, leave). It is itself the swipe layer: the trails are drawn over the map.
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Describable.h"
#include "engine/core/Scene.h"
#include "game/SpriteObject/DrawLines.h"
#include "game/SpriteObject/HeroSprite.h"

namespace eng {
class ParticleSystem;
}
class LevelPause;
class MapNode;
class TouchSprite;
struct MonsterOrder;

class LevelLayer : public DrawLines, public eng::Describable, public HeroLevelHooks {
public:
    // What the run is doing, as the state dump reports it.
    enum class RunState { Created, Running, Paused, Countdown };

    const char* describeName() const override { return "LevelLayer"; }

    static LevelLayer* create();
    static LevelLayer* sharedLevelLayer() { return s_shared; }
    LevelLayer();
    ~LevelLayer() override;
    bool init() override;

    void setLevelStart();
    void levelLayerUpdate(float dt);
    void pauseLevel(eng::Ref* sender);
    void resumeLevel(LevelPause* pauseLayer);
    void retryLevel();
    void quitLevel();
    void keyBackClicked() override;
    // Action call-back of short-lived effects: removes the node with clean-up.
    void removeNode(eng::Node* node);

    MapNode* getMapNode() const { return map_.get(); }
    HeroSprite* getHeroSprite() const { return hero_; }
    TouchSprite* getJumpButton() const { return jumpButton_; }
    eng::Vec2 getPlayerPos() const;

    // What the hero asks of its level.
    void heroSprintEnded() override;
    void shakeMap(float duration, float amplitude, float period) override;
    // The jump button's centre in scene points, while it is shown and takes touches.
    std::optional<eng::Vec2> getJumpButtonPoint() const;
    RunState getRunState() const { return runState_; }
    // The count-down has ended: the level runs again.
    void countDownOver() { runState_ = RunState::Running; }

    // The event track of the current mode and level: "levelData/level%d.tmx",
    // "levelData/level%d-%d.tmx" (challenge, numbered from 1) or "endLessMode".
    static std::string trackNameFor(int mode, int currentLevel, int challengeBig, int challengeSmall);
    // The hero id of a profile character: 0 → 1, 1 → 4, 2 → 3, 3 → 2, other v → v + 1.
    static int heroIdOf(int character);

private:
    // The steps retry and quit share: stop everything and take the controller out of its scene.
    void leaveLevel();

    static LevelLayer* s_shared;

    eng::RefPtr<MapNode> map_;
    HeroSprite* hero_ = nullptr;  // the one reference is ours
    TouchSprite* jumpButton_ = nullptr;
    eng::ParticleSystem* coinParticle_ = nullptr;
    RunState runState_ = RunState::Created;

    // Easy, middle, hard, tank-and-plane, teaching, soldier-M6, fence (the spawner reads them).
    std::vector<MonsterOrder*>* orders_[7] = {};
};
