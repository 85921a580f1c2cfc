// What the level does for its actors, on a real level controller (null render device, the
// generated asset tree): death effects and the white flash, scores and coins, the collision
// thread across pause and resume, and contacts decided in the level's own frame step.
#include <gtest/gtest.h>

#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Scene.h"
#include "game/level/LevelTestSupport.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/frame/GlobalState.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapNode.h"
#include "game/menus/LevelPause.h"

namespace {

// Story level 2 with its track held, so only what a test adds is on the map.
class LevelContacts : public LevelStage {
public:
    void SetUp() override {
        LevelStage::SetUp();
        profile()->currentLevel = 2;
        ASSERT_NE(startLevel(), nullptr);
    }
    MySpriteManager* manager() const { return level_->getSpriteManager(); }
    int mapChildrenTagged(int tag) const {
        int n = 0;
        for (eng::Node* c : level_->getMapNode()->getChildren()) n += c->getTag() == tag;
        return n;
    }
};

TEST_F(LevelContacts, DeathEffectsExplosionsAndTheFlash) {
    const eng::Vec2 at(400, 240);
    struct Case {
        int type;
        int tag;  // the effect's tag on the map, 0 for none
        const char* sound;
    } cases[] = {{6, 401, "music/sodierDie.mp3"}, {9, 410, "music/tankExplode.mp3"}, {11, 0, nullptr}};
    for (const Case& c : cases) {
        const size_t children = level_->getMapNode()->getChildren().size();
        level_->addMonsterDeadEffect(c.type, at, 1);
        if (c.tag) {
            EXPECT_EQ(mapChildrenTagged(c.tag), 1) << c.type;
        } else {
            EXPECT_EQ(level_->getMapNode()->getChildren().size(), children) << c.type;
        }
        if (c.sound) {
            EXPECT_EQ(soundCount(c.sound), 1) << c.type;
        }
    }
    frames(150);  // every effect has played out and removed itself
    EXPECT_EQ(mapChildrenTagged(401) + mapChildrenTagged(410), 0);

    level_->drawEx(at, true);
    EXPECT_EQ(soundCount("music/missileExplode.mp3"), 1);
    eng::Node* parent = level_->getParent();
    level_->drawEx(at, false);
    eng::Node* flash = parent->getChildByTag(1111112233);
    ASSERT_NE(flash, nullptr);
    level_->drawEx(at, false);  // one flash at a time
    int flashes = 0;
    for (eng::Node* c : parent->getChildren()) flashes += c->getTag() == 1111112233;
    EXPECT_EQ(flashes, 1);
    frames(40);
    EXPECT_EQ(parent->getChildByTag(1111112233), nullptr);
}

TEST_F(LevelContacts, CoinsAlwaysCountScoreOnlyInEndlessMode) {
    HeroSprite* hero = level_->getHeroSprite();
    level_->updateUI(0, 3, 5, eng::Vec2());
    level_->updateUI(0, 1, 40, eng::Vec2(100, 100));
    EXPECT_EQ(hero->getMoney(), 5);
    EXPECT_EQ(hero->getScores(), 0);
    profile()->gameMode = 2;
    level_->updateUI(0, 1, 40, eng::Vec2());
    EXPECT_EQ(hero->getScores(), 40);
    const auto counters = level_->dumpCounters();
    EXPECT_EQ(counters.dump(), R"({"appeared":0,"killed":0,"coins_got":0,"coins_shot":0,"hits":0,"jets_killed":0})");
}

TEST_F(LevelContacts, TheFrameStepDecidesContactsAndPauseStopsTheThread) {
    EXPECT_EQ(level_->getThreadState(), THREAD_RUN);
    HeroSprite* hero = level_->getHeroSprite();
    const int full = static_cast<int>(hero->getHp());
    MonsterSprite* soldier = manager()->createMonsterById(7);
    level_->getMapNode()->addChild(soldier, 2);
    soldier->setPosition(hero->getPosition());
    frames(2);  // marked by this frame's pass, acted on by the next frame's step
    EXPECT_TRUE(manager()->getMonsterSpriteList().empty());
    EXPECT_EQ(hero->getHp(), full - 1);
    EXPECT_EQ(level_->dumpCounters()["appeared"], 1);

    level_->pauseLevel(nullptr);
    EXPECT_EQ(level_->getThreadState(), THREAD_STOP);
    frames(2);
    LevelPause* overlay = nullptr;
    for (eng::Node* c : level_->getParent()->getChildren())
        if (auto* p = dynamic_cast<LevelPause*>(c)) overlay = p;
    level_->resumeLevel(overlay);
    EXPECT_EQ(level_->getThreadState(), THREAD_RUN);
    frames(120);  // the count-down, then the level again
    EXPECT_EQ(level_->getRunState(), LevelLayer::RunState::Running);
    EXPECT_EQ(level_->getThreadState(), THREAD_RUN);
}

}  // namespace
