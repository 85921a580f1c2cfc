// The level's HUD and counting on a real level controller (null render device, the generated
// asset tree): hearts, coins, the endless score tick and its rate, combos, the floating labels,
// the cover button and the sprint offer.
#include <gtest/gtest.h>

#include "engine/content/LabelAtlas.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "game/level/LevelTestSupport.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/frame/GlobalState.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapNode.h"

namespace {

class LevelHud : public LevelStage {
public:
    // A run of `mode` (story level 2, challenge 1-1 or endless) with no groups spawned, so only
    // what a test does is counted.
    void start(int mode) {
        profile()->gameMode = mode;
        profile()->currentLevel = 2;
        ASSERT_NE(startLevel(true, true), nullptr);
    }
    HeroSprite* hero() const { return level_->getHeroSprite(); }
    int score() const { return hero()->getScores(); }
    eng::Node* sprintButton() const {
        eng::Node* menu = level_->getChildByTag(23456);
        return menu ? menu->getChildByTag(100) : nullptr;
    }
};

TEST_F(LevelHud, EndlessScoreTicksTenPerSecondAndTwentyDuringASprint) {
    start(2);
    const int s0 = score();
    frames(600);
    EXPECT_NEAR(score() - s0, 100, 1);
    level_->speedUpBegin(2);
    const int s1 = score();
    ASSERT_EQ(stepUntil([&] { return !hero()->getSpeedUpState(); }), 300);
    EXPECT_NEAR(score() - s1, 100, 1);  // 5 s at twice the rate
    level_->setAddMPause(true);  // the sprint's end lifted it: no kills to count
    const int s2 = score();
    frames(600);
    EXPECT_NEAR(score() - s2, 100, 1);  // back to 10 per second
    EXPECT_EQ(level_->dumpHud()["score"], score());
}

TEST_F(LevelHud, StoryRunsCountNoScore) {
    start(0);
    frames(120);
    level_->updateUI(0, 1, 50, eng::Vec2(400, 200));
    EXPECT_EQ(score(), 0);
}

TEST_F(LevelHud, CombosAddTheirBonusOncePerWindow) {
    struct Case {
        int hits, bonus;
    };
    for (const Case c : {Case{0, 0}, {1, 0}, {2, 6}, {3, 18}, {4, 42}, {5, 82}, {6, 141}, {7, 223}, {12, 223}})
        EXPECT_EQ(LevelLayer::comboBonus(c.hits), c.bonus) << c.hits;
    start(2);
    level_->unschedule(&LevelLayer::computeScore);
    // Three swipe kills in one window: 18 once, and the count starts afresh.
    level_->getSpriteManager()->setDoubleHits(3);
    frames(31);
    EXPECT_EQ(score(), 18);
    frames(31);
    EXPECT_EQ(score(), 18);
    EXPECT_EQ(level_->getSpriteManager()->getDoubleHits(), 0);
}

TEST_F(LevelHud, FloatingScoreLabelStaysInsideTheRightEdge) {
    start(2);
    level_->unschedule(&LevelLayer::computeScore);
    level_->updateUI(0, 1, 50, eng::Vec2(780, 200));
    eng::LabelAtlas* label = nullptr;
    for (eng::Node* child : level_->getChildren())
        if (auto* l = dynamic_cast<eng::LabelAtlas*>(child); l && l->getString() == "+50") label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getPositionX(), 730);
    EXPECT_EQ(label->getZOrder(), 100);
    EXPECT_EQ(score(), 50);
    label->retain();
    frames(32);
    EXPECT_EQ(label->getParent(), nullptr);  // risen, faded and gone
    label->release();
}

TEST_F(LevelHud, HeartsFollowHitsAndRevivalCoinsFollowPickUps) {
    start(0);
    EXPECT_EQ(level_->heartsShown(), 3);
    hero()->subHp(1);
    EXPECT_EQ(level_->heartsShown(), 2);
    hero()->setHp(-1);
    level_->updateUI(0, 2, -1, eng::Vec2());  // no heart for that: nothing changes
    EXPECT_EQ(level_->heartsShown(), 2);
    level_->updateUI(0, 2, 3, eng::Vec2());
    EXPECT_EQ(level_->heartsShown(), 3);
    level_->updateUI(0, 3, 7, eng::Vec2());
    EXPECT_EQ(level_->dumpHud()["coins"], 7);
}

TEST_F(LevelHud, TheCoverButtonSpendsACoverAPickUpDoesNot) {
    start(0);
    profile()->protectCover = 2;
    // The label was built with the profile's count of the run's start (2 by default).
    ASSERT_EQ(level_->coverCountShown(), 2);
    eng::MenuItemSprite* button = level_->getCoverButton();
    level_->heroProtected(button);
    EXPECT_TRUE(hero()->getProtectedState());
    EXPECT_EQ(profile()->protectCover, 1);
    EXPECT_EQ(level_->coverCountShown(), 1);
    EXPECT_FALSE(button->isEnabled());
    // A second cover (picked up) restarts the hero's cover and costs nothing.
    frames(60);
    level_->drawProtectedState();
    EXPECT_EQ(profile()->protectCover, 1);
    EXPECT_EQ(level_->coverCountShown(), 1);
    // The radial timer gives the button back after the cover's time (4 s).
    EXPECT_EQ(stepUntil([&] { return button->isEnabled(); }), 240);
}

TEST_F(LevelHud, NoCoverWithoutCountAndNoButtonInChallengeRuns) {
    profile()->protectCover = 0;
    start(0);
    level_->heroProtected(level_->getCoverButton());
    level_->drawProtectedState();  // a pick-up reads the label too
    EXPECT_FALSE(hero()->getProtectedState());
    EXPECT_EQ(profile()->protectCover, 0);
    level_->removeFromParent();
    frames(1);

    start(1);
    EXPECT_FALSE(level_->getCoverButton()->isVisible());
    EXPECT_FALSE(level_->dumpHud()["cover_enabled"].get<bool>());
}

TEST_F(LevelHud, SprintOfferByCount) {
    profile()->sprint = 0;
    start(0);
    level_->initUserItemInf();
    EXPECT_EQ(level_->getChildByTag(23456), nullptr);
    EXPECT_FALSE(level_->sprintOfferShown());

    profile()->sprint = 2;
    level_->initUserItemInf();
    ASSERT_NE(sprintButton(), nullptr);
    EXPECT_TRUE(level_->sprintOfferShown());
    bool countShown = false;
    for (eng::Node* c : sprintButton()->getChildren())
        if (auto* l = dynamic_cast<eng::LabelAtlas*>(c)) countShown = l->getString() == "2";
    EXPECT_TRUE(countShown);
    frames(299);
    EXPECT_TRUE(level_->sprintOfferShown());
    frames(2);  // not tapped: gone after 5 s
    EXPECT_FALSE(level_->sprintOfferShown());
    EXPECT_EQ(level_->getChildByTag(10086), nullptr);

    // Tapped: a factor-2 sprint, one sprint spent.
    level_->initUserItemInf();
    level_->useSpeedUp(sprintButton());
    EXPECT_TRUE(hero()->getSpeedUpState());
    EXPECT_EQ(profile()->sprint, 1);
    EXPECT_FALSE(level_->sprintOfferShown());
}

}  // namespace

#include "engine/content/LabelTTF.h"
#include "game/menus/LevelDeadScene.h"

namespace {

// What the sprite manager does when a monster runs into the hero.
void contact(HeroSprite* hero) {
    if (hero->getHp() <= 0) return;
    hero->subHp(1);
    if (hero->getHp() <= 0) {
        hero->setDeadState(true);
        hero->heroDeadEffect();
    }
}

class LevelDeath : public LevelHud {
public:
    // Hits until the hero is down, with the re-entry's invincibility waited out between them.
    void kill() {
        while (!hero()->getDeadState()) {
            contact(hero());
            frames(121);
        }
    }
    LevelDeadScene* offer() const {
        return dynamic_cast<LevelDeadScene*>(eng::Director::instance().getRunningScene());
    }
};

TEST_F(LevelDeath, DiesRevivesForTwentyDiamondsDiesAgainAndGivesUp) {
    profile()->diamondTotal = 25;
    start(0);
    kill();
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(level_->getRunState(), LevelLayer::RunState::ReviveOffer);
    EXPECT_TRUE(level_->getDeathHandled());
    EXPECT_EQ(CURRENT_LAYER, 0);
    EXPECT_EQ(level_->heartsShown(), 0);
    hero()->heroDeadEffect();  // reported again: still one offer
    level_->gameOverDelay();

    offer()->heroRevive(offer()->getReviveButton());
    frames(1);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), scene_);
    EXPECT_EQ(profile()->diamondTotal, 5);
    EXPECT_EQ(hero()->getHp(), 3);
    EXPECT_EQ(level_->heartsShown(), 3);
    EXPECT_FALSE(level_->getReviveState());
    EXPECT_FALSE(level_->getDeathHandled());
    EXPECT_EQ(CURRENT_LAYER, 1);
    EXPECT_EQ(level_->getRunState(), LevelLayer::RunState::Running);
    frames(121);

    // The second death opens the offer again; 5 diamonds do not revive, and it says so.
    kill();
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(offer()->getShortMessage(), nullptr);
    offer()->heroRevive(offer()->getReviveButton());
    frames(1);
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(profile()->diamondTotal, 5);
    ASSERT_NE(offer()->getShortMessage(), nullptr);
    EXPECT_EQ(offer()->getShortMessage()->getString(), gLgeValue(SK::STORE_NOT_ENOUGH_DIAMOND));

    offer()->timeOut(offer()->getGiveUpButton());
    frames(1);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), scene_);
    EXPECT_EQ(level_->getRunState(), LevelLayer::RunState::Dying);
    EXPECT_EQ(level_->getThreadState(), THREAD_STOP);
    EXPECT_EQ(hero()->getCurrentState(), ANI_DEAD);
    EXPECT_GT(stepUntil([&] { return level_->getStoryShown(); }), 0);
    EXPECT_FALSE(level_->getGameOverPassState());

    // The spent diamonds reach the saved profile.
    ASSERT_TRUE(profile()->writeData());
    HeroConfigData saved;
    saved.readData();
    EXPECT_EQ(saved.diamondTotal, 5);
}

}  // namespace
