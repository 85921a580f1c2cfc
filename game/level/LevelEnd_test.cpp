// The end of a run on a real level controller (null render device, the generated asset tree):
// the records a pass writes, the story and unlock screens, the banners, the results screen's
// booking, its two buttons and what they open, and the tip screens.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/LabelAtlas.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "game/level/LevelTestSupport.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/frame/GlobalState.h"
#include "game/frame/LoadingLayer.h"
#include "game/frame/ScreenTestSupport.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapEvents.h"
#include "game/level/MapNode.h"
#include "game/menus/GameOver.h"
#include "game/menus/LevelDeadScene.h"
#include "game/menus/LevelSelectBase.h"
#include "game/menus/LevelSelectChallengeLayer.h"
#include "game/menus/LevelSelectLayer.h"
#include "game/menus/StoreScene.h"

namespace {

using Phase = eng::TouchDispatcher::Phase;

// Every label atlas below `node`, in drawing order.
void atlases(eng::Node* node, std::vector<eng::LabelAtlas*>& out) {
    // The node is taken before its children, depth first, and `out` is appended to without being
    // cleared. The results test relies on this order when it reads labels[0] to labels[4].
    if (auto* a = dynamic_cast<eng::LabelAtlas*>(node)) out.push_back(a);
    for (eng::Node* c : node->getChildren()) atlases(c, out);
}

// A run of the level the test names, its track held so that nothing spawns, ended by the test.
class LevelEnd : public LevelStage {
public:
    // Tests that loop over cases call SetUp and TearDown by hand, the first time on top of the
    // SetUp gtest has already made. Whatever is added here must therefore stand being run twice in
    // a row.
    void SetUp() override {
        LevelStage::SetUp();
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/mainUi/maniUi.plist");
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("tips/gameTips.plist");
        // The main menu has been shown (and loaded the lottery marks) before any level.
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/gamebleUi_1/gamebleUi/gambleBlink.plist");
    }
    // The running track played by an untouchable hero up to its last event, with monsters still on
    // the map and the run not yet ended.
    void playToTheLastEvent() {
        // An invincible hero keeps the run from ending by his death. The track is resumed by hand
        // because the stage holds it. An ASSERT in here leaves just this helper, so the calling
        // test goes on after a failure.
        level_->getHeroSprite()->setInvincible(true);
        level_->getMapNode()->resumeMapEventMove();
        // The limit is 18000 steps, 300 seconds at 60 frames a second. A result that is not above
        // 0 counts as a timeout.
        ASSERT_GT(stepUntil([&] { return level_->getMapNode()->eventParseOver(); }, 60 * 300), 0);
        ASSERT_FALSE(level_->getSpriteManager()->getMonsterSpriteList().empty());
        ASSERT_FALSE(level_->getStoryShown());
    }
    LevelLayer* start(int mode, int storyLevel, int big = 0, int small = 0) {
        // The profile must be filled in before startLevel, since the level reads the mode while it
        // is built: LevelLayer::initUI picks the HUD by gameMode. Mode 0 is a story run, 1 a
        // challenge run that uses `big` and `small`, and 2 an endless run.
        profile()->gameMode = mode;
        profile()->currentLevel = storyLevel;
        profile()->currentChallengeLevelBig = big;
        profile()->currentChallengeLevelSmall = small;
        return startLevel();
    }
    // The run ends with the hero at `hp` hit points and `coins` collected.
    void end(bool passed, float hp, int coins = 0) {
        // Hit points, coins and the pass flag are set before showGameStory, because that call
        // records the run: stars and level state can be read from the profile as soon as it
        // returns. The coins go to the hero, not to the profile, so the total grows when the
        // results book them.
        level_->getHeroSprite()->setHp(hp);
        level_->getHeroSprite()->setMoney(coins);
        level_->setGameOverPassState(passed);
        level_->showGameStory(profile()->currentLevel);
    }
    GameOver* results() const { return GameOver::current(); }
    // The saved profile, read back from its file.
    std::unique_ptr<HeroConfigData> saved() const {
        // A fresh object is parsed from the file instead of asking the shared profile, so a value
        // that was changed in memory but not written shows up as a difference.
        auto d = std::make_unique<HeroConfigData>();
        std::ifstream f(HeroConfigData::filePath());
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        d->parseXml(text);
        return d;
    }
    // Touches count y down from the top of the 480 high view while nodes count it up from the
    // bottom: a tap at {400, 300} is sent as {400, 180}.
    static eng::Vec2 view(eng::Vec2 p) { return {p.x, 480 - p.y}; }
    void tap(eng::Vec2 p) {
        // Both phases use touch id 0 and the same point, so they form one tap. A frame runs after
        // each, which makes a tap cost two frames; the timing tests count these.
        eng::Director::instance().handleTouches(Phase::Began, {{0, view(p)}});
        frames(1);
        eng::Director::instance().handleTouches(Phase::Ended, {{0, view(p)}});
        frames(1);
    }
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        // The zero vector is measured from the node's anchor point, so the tap lands on the
        // anchor, the middle of an item that is anchored at its centre.
        tap(node->convertToWorldSpaceAR(eng::Vec2()));
    }
    template <class T>
    T* running() const {
        // The search starts at the running scene, so a screen lower on the scene stack is not
        // found and the result is null.
        return findNode<T>(eng::Director::instance().getRunningScene());
    }
};

// --- records and screens ------------------------------------------------------------------------

TEST_F(LevelEnd, AStoryPassRaisesTheStarsOnceAndTheBannerLeadsToTheResults) {
    // A level state of 1 stands for open and 2 for passed, so firstPass is true in the rows that
    // start from 1. The last row passes with half a hit point: no stars, yet still a first pass
    // with its diamond.
    struct Case {
        float hp;
        int starsBefore, stateBefore;
        int starsAfter;
        bool firstPass;
    } cases[] = {
        {5, 0, 1, 3, true},   // five hit points earn three stars
        {1, 3, 2, 3, false},  // a poorer pass never lowers them
        {2, 1, 2, 2, false},
        {0.5f, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        SetUp();
        start(0, 3);
        // The record is set between the start and the end of the run, so that end() has something
        // to compare the new stars with.
        profile()->levelStar[3] = c.starsBefore;
        profile()->levelState[3] = c.stateBefore;
        end(true, c.hp);
        EXPECT_EQ(profile()->levelStar[3], c.starsAfter);
        EXPECT_EQ(profile()->levelState[3], 2);
        EXPECT_EQ(level_->getCurlFirstPass(), c.firstPass);
        EXPECT_EQ(level_->getRunState(), LevelLayer::RunState::End);
        EXPECT_EQ(CURRENT_LAYER, 0);
        auto* banner = dynamic_cast<eng::Sprite*>(level_->getChildByTag(LevelLayer::kBannerTag));
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getResourceName(), "missionComplete.png");
        // The banner starts with its centre on the right edge of the 800 wide screen and reaches
        // the middle in half a second, which is 30 frames.
        EXPECT_EQ(banner->getPosition(), eng::Vec2(800, 380));
        frames(30);
        EXPECT_NEAR(banner->getPositionX(), 400, 0.01);
        EXPECT_EQ(results(), nullptr);
        // 30 + 58 makes 88 frames, just short of the 90 that 1.5 seconds take; the three frames
        // after the check bring it to 91.
        frames(58);
        EXPECT_EQ(results(), nullptr);  // 1.5 s from the start of the slide
        frames(3);
        ASSERT_NE(results(), nullptr);
        EXPECT_EQ(level_->getRunState(), LevelLayer::RunState::Results);
        EXPECT_EQ(level_->getThreadState(), THREAD_HOLD);
        // The screen shows what this run earned, not the record: in the row with one hit point the
        // profile keeps its 3 stars while the results show fewer.
        EXPECT_EQ(results()->stars(), LevelLayer::storyStarsOf(c.hp));
        EXPECT_EQ(results()->diamond(), c.firstPass ? 1 : 0);
        TearDown();
    }
}

TEST_F(LevelEnd, TheEndOfARunIsDecidedOnceWhoeverReportsIt) {
    start(0, 2);
    end(true, 3, 10);
    // The hero's death played out, a closing boss, the track: all too late.
    level_->setGameOverPassState(false);
    // Each of these calls is another way for a run to report its end. The first report has already
    // recorded the pass, so none of them may change the record, put up a second banner or open a
    // second screen.
    level_->showGameStory(2);
    level_->showGameOver(false);
    level_->gameOverDelay();
    EXPECT_EQ(profile()->levelState[2], 2);
    frames(100);
    ASSERT_NE(results(), nullptr);
    // The results show the run that was recorded, not the late reports.
    EXPECT_TRUE(level_->getGameOverPassState());
    EXPECT_EQ(results()->stars(), 3);
    EXPECT_GT(results()->reward(), 0);
    // The total is taken after the first booking. Calling gameOver again must neither add the
    // coins a second time nor push another scene over the results.
    const int coins = profile()->coinTotal;
    level_->gameOver(0);
    frames(2);
    // The results scene lies on top of the level's scene, which makes two; a repeated push would
    // make three.
    EXPECT_EQ(eng::Director::instance().sceneStack().size(), 2u);  // one results scene
    EXPECT_EQ(profile()->coinTotal, coins);
    EXPECT_EQ(results()->coins(), 10);
}

// Story level 7 ends when its track is spent.
TEST_F(LevelEnd, AStoryTrackSpentWithTheMapEmptyPassesTheRun) {
    start(0, 7);
    // This leaves both conditions for the pass apart: the track is spent, but monsters are still
    // on the map. The test then removes them and watches the run end.
    playToTheLastEvent();
    frames(60);
    EXPECT_FALSE(level_->getStoryShown());  // not while monsters are left
    level_->getSpriteManager()->clearAllEnemy();  // what a player's blade would do
    ASSERT_GT(stepUntil([&] { return level_->getStoryShown(); }, 60 * 5), 0);
    EXPECT_TRUE(level_->getSpriteManager()->getMonsterSpriteList().empty());
    EXPECT_TRUE(level_->getGameOverPassState());
    EXPECT_EQ(profile()->levelState[7], 2);
    // The untouchable hero has lost nothing, and his starting hit points are worth all three
    // stars.
    EXPECT_EQ(profile()->levelStar[7], 3);
}

// A hero who dies once the last event is out has not passed: the run ends failed when the death
// has played out, even though the map empties meanwhile.
TEST_F(LevelEnd, AHeroDyingAsTheTrackRunsOutFailsTheRun) {
    start(0, 7);
    playToTheLastEvent();
    HeroSprite* hero = level_->getHeroSprite();
    // playToTheLastEvent left the hero invincible, so that is taken back before he is put to death
    // by hand.
    hero->setInvincible(false);
    hero->setHp(0);
    hero->setDeadState(true);
    hero->heroDeadEffect();
    frames(1);
    // One frame after the death the offer is the running scene itself, so it is cast directly and
    // not searched for below the scene.
    auto* offer = dynamic_cast<LevelDeadScene*>(eng::Director::instance().getRunningScene());
    ASSERT_NE(offer, nullptr);
    // The offer's callback is called directly with the give-up button as its sender, so the test
    // needs neither a tap nor a wait.
    offer->timeOut(offer->getGiveUpButton());
    // The map empties while the hero slides away: the track's end alone would pass the run.
    level_->getSpriteManager()->clearAllEnemy();
    ASSERT_GT(stepUntil([&] { return level_->getSpriteManager()->getMonsterSpriteList().empty(); }, 60 * 5), 0);
    // At this point the track is spent and the map is empty, which passes a run with a living
    // hero. The results must still wait for the death to play out.
    EXPECT_EQ(results(), nullptr);
    ASSERT_GT(stepUntil([&] { return results() != nullptr; }, 60 * 30), 0);
    EXPECT_FALSE(level_->getGameOverPassState());
    EXPECT_EQ(results()->stars(), 0);
    EXPECT_NE(profile()->levelState[7], 2);
}

TEST_F(LevelEnd, AFailedBossDecidedStoryRunReachesTheResults) {
    start(0, 2);
    level_->getHeroSprite()->setMoney(7);
    // This takes the way of a boss level, where showGameOver gets the verdict as its argument, so
    // the helper end() and its pass flag are not used.
    level_->showGameOver(false);
    auto* banner = dynamic_cast<eng::Sprite*>(level_->getChildByTag(LevelLayer::kBannerTag));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getResourceName(), "missionFailed.png");
    frames(100);
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->stars(), 0);
    EXPECT_EQ(results()->reward(), 0);
    EXPECT_EQ(results()->diamond(), 0);
    EXPECT_EQ(profile()->levelState[2], 0);
    // Coins collected in a failed run are still booked: 3000 from the starting profile, 7 from the
    // run and no reward.
    EXPECT_EQ(profile()->coinTotal, 3000 + 7);
    // A failed run unlocks nothing.
    tapNode(results()->getRetryItem());
    frames(2);
    // Level 3 starts out closed at 0. After a pass of level 2 the same button would set it to 1,
    // as the test of the first pass shows.
    EXPECT_EQ(profile()->levelState[3], 0);
    EXPECT_NE(running<StoreScene>(), nullptr);
}

TEST_F(LevelEnd, StoryPicturesTakeTapsAfterHalfASecondAndLeadToTheResults) {
    // Level 1 shows its picture here because the profile is fresh; once its two characters are for
    // sale, the banner comes instead.
    struct Case {
        int level;
        const char* picture;
        int extras;  // portraits, the plane and their texts on the picture
    } cases[] = {{0, "ui/bkgs/story01.jpg", 0}, {1, "ui/bkgs/tipsBkg.png", 4}, {4, "ui/bkgs/tipsBkg.png", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetUp();
        start(0, c.level);
        end(true, 3);
        eng::Node* menu = level_->getChildByTag(LevelLayer::kStoryMenuTag);
        ASSERT_NE(menu, nullptr);
        // The menu has to lie above the HUD, which LevelHud.cpp puts at 5.
        EXPECT_EQ(menu->getZOrder(), 12);
        EXPECT_EQ(level_->getChildByTag(LevelLayer::kBannerTag), nullptr);
        auto* item = findNode<eng::MenuItemSprite>(menu);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getNormalImageName(), c.picture);
        EXPECT_EQ(int(item->getChildren().size()) - 1, c.extras);  // less the normal image
        EXPECT_FALSE(item->isEnabled());
        // The item is still disabled, so the tap must be lost and not kept for later. Its two
        // frames and the next 28 add up to the 30 frames of the half second.
        tap({400, 300});
        EXPECT_EQ(results(), nullptr);
        frames(28);
        ASSERT_TRUE(item->isEnabled());
        auto* text = findNode<eng::LabelTTF>(item);
        ASSERT_NE(text, nullptr);
        if (c.level == 0) {
            EXPECT_EQ(text->getPosition(), eng::Vec2(400, 150 * gScaleY));
        }
        // Ten seconds pass without a tap, to show that no timer closes the picture, unlike the
        // banner that leads on by itself.
        frames(600);
        EXPECT_EQ(results(), nullptr);  // the picture waits for the player
        tap({400, 300});
        EXPECT_EQ(level_->getChildByTag(LevelLayer::kStoryMenuTag), nullptr);
        // The results are open right after the tap: the picture takes the place of the banner and
        // its wait.
        ASSERT_NE(results(), nullptr);
        TearDown();
    }
}

TEST_F(LevelEnd, TheFirstPassOfLevelOneOpensTwoCharactersAndSavesThem) {
    start(0, 1);
    end(true, 2);
    EXPECT_EQ(profile()->characterState[2], 1);
    EXPECT_EQ(profile()->characterState[3], 1);
    // The states are read from the file as well, straight after end(), so the save must happen
    // before the results screen opens.
    EXPECT_EQ(saved()->characterState[2], 1);
    EXPECT_EQ(saved()->characterState[3], 1);
    auto* item = findNode<eng::MenuItemSprite>(level_->getChildByTag(LevelLayer::kStoryMenuTag));
    ASSERT_NE(item, nullptr);
    const auto* text = findNode<eng::LabelTTF>(item);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), gLgeValue(SK::UNLOCK_3_GIRLS));
    EXPECT_EQ(text->getPosition(), eng::Vec2(400, 190));
    // Passed again: the characters are for sale already, so the banner comes.
    TearDown();
    SetUp();
    // The states are preset before the run starts, on the new profile that SetUp made. The level's
    // own state is left as it was, so it is the characters that decide between picture and banner.
    profile()->characterState[2] = profile()->characterState[3] = 1;
    start(0, 1);
    end(true, 2);
    EXPECT_EQ(level_->getChildByTag(LevelLayer::kStoryMenuTag), nullptr);
    EXPECT_NE(level_->getChildByTag(LevelLayer::kBannerTag), nullptr);
}

TEST_F(LevelEnd, AFailedEndlessRunGoesStraightToTheResultsAndKeepsTheBestScore) {
    profile()->scoreRecord = 1000;
    start(2, 0);
    level_->getHeroSprite()->setScores(1234);
    end(false, 0, 20);
    EXPECT_EQ(level_->getChildByTag(LevelLayer::kBannerTag), nullptr);
    // No frame has run since end(), so an endless run opens its results within that very call,
    // without banner or picture.
    ASSERT_NE(results(), nullptr);
    // 1234 beats the old record of 1000 and replaces it, even though the run counts as failed.
    EXPECT_EQ(profile()->scoreRecord, 1234);
    EXPECT_EQ(saved()->scoreRecord, 1234);
    EXPECT_EQ(results()->stars(), 0);
    EXPECT_EQ(results()->reward(), 0);
    EXPECT_EQ(profile()->coinTotal, 3020);
    EXPECT_EQ(findNode<eng::Sprite>(results()) != nullptr, true);
    // Retry: a new endless run through the loading screen.
    frames(2);
    tapNode(results()->getRetryItem());
    frames(2);
    eng::Scene* next = eng::Director::instance().getRunningScene();
    // A stack of one means that the level and the results above it were both replaced, not covered
    // by the new run.
    EXPECT_EQ(eng::Director::instance().sceneStack().size(), 1u);
    // Two frames may or may not be enough for the loading to finish, so either screen is accepted.
    EXPECT_TRUE(findNode<LoadingLayer>(next) || findNode<LevelLayer>(next));
}

// --- the results screen -------------------------------------------------------------------------

TEST_F(LevelEnd, AFirstPassOfLevelTwoBooksCoinsRewardAndADiamondAndRetryOpensLevelThree) {
    start(0, 2);
    // A total other than zero makes the diamond count as an addition: 4 + 1 = 5.
    profile()->diamondTotal = 4;
    end(true, 2, 37);
    frames(100);
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->stars(), 2);
    EXPECT_EQ(results()->reward(), 75);
    EXPECT_EQ(results()->diamond(), 1);
    // 37 coins from the run and a reward of 75 for two stars make 112.
    EXPECT_EQ(profile()->coinTotal, 3000 + 112);
    EXPECT_EQ(profile()->diamondTotal, 5);
    const auto file = saved();
    EXPECT_EQ(file->coinTotal, 3112);
    EXPECT_EQ(file->diamondTotal, 5);
    EXPECT_EQ(file->levelState[2], 2);
    EXPECT_EQ(file->levelStar[2], 2);
    // What the screen shows: the totals, the run's coins, the reward and the diamond.
    std::vector<eng::LabelAtlas*> labels;
    atlases(results(), labels);
    std::vector<std::string> texts;
    for (auto* l : labels) texts.push_back(l->getString());
    // The order is that of atlases(): coin total, diamond total, the run's coins, the reward and
    // the diamond. The first two already include the booking, so it has to come before the labels
    // are made.
    EXPECT_EQ(texts, (std::vector<std::string>{"3112", "5", "37", "75", "1"}));
    // This works out to about (533.3, 314); the diamond's label stands 72 lower, at y 242.
    EXPECT_EQ(labels[2]->getPosition(), eng::Vec2(800 * 2 / 3.0f, 480 * 2 / 3.0f - 6));
    EXPECT_EQ(labels[4]->getPosition(), labels[2]->getPosition() - eng::Vec2(0, 72));
    EXPECT_EQ(labels[0]->getPosition(), eng::Vec2(491, 480 - 52));
    EXPECT_EQ(labels[1]->getPosition(), eng::Vec2(665, 480 - 52));
    EXPECT_EQ(results()->getRetryItem()->getPosition(), eng::Vec2(390, 480 - 320));
    EXPECT_EQ(results()->getChoiceItem()->getPosition(), eng::Vec2(600, 480 - 320));
    // Two stars over three empty ones, left to right from x = 450.
    std::vector<eng::Vec2> stars, empties;
    for (eng::Node* c : results()->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(c)) {
            if (sprite->getResourceName() == "star.png") stars.push_back(sprite->getPosition());
            if (sprite->getResourceName() == "starBkg.png") empties.push_back(sprite->getPosition());
        }
    // Neighbouring stars are 44 apart. The earned ones lie exactly on the empty ones, so the two
    // lists share their first points.
    EXPECT_EQ(stars, (std::vector<eng::Vec2>{{450, 365}, {494, 365}}));
    EXPECT_EQ(empties, (std::vector<eng::Vec2>{{450, 365}, {494, 365}, {538, 365}}));

    tapNode(results()->getRetryItem());
    frames(2);
    EXPECT_EQ(profile()->levelState[3], 1);
    EXPECT_EQ(saved()->levelState[3], 1);
    // Retry opens the next level but keeps the current one selected; the choice button is the one
    // that moves on.
    EXPECT_EQ(profile()->currentLevel, 2);
    EXPECT_NE(running<StoreScene>(), nullptr);
    // The shared level layer must be gone once the store runs, or later code would reach a level
    // that has ended.
    EXPECT_EQ(LevelLayer::sharedLevelLayer(), nullptr);
}

TEST_F(LevelEnd, TheRunsCoinsShowTheKnifesFactorWhileTheTotalGrowsByTheCoins) {
    start(0, 2);
    // The level counts as passed before the run ends, so this is no first pass and no diamond is
    // paid.
    profile()->levelState[2] = 2;
    level_->getHeroSprite()->setMoneyScaleGone(1.5f);
    end(true, 3, 37);
    frames(100);
    ASSERT_NE(results(), nullptr);
    // 37 × 1.5 is 55.5, shown as 55 with the fraction dropped. The factor touches this label
    // alone: the total grows by the plain 37 and the reward of 100.
    EXPECT_EQ(results()->runCoinsShown(), 55);
    EXPECT_EQ(results()->reward(), 100);
    EXPECT_EQ(results()->diamond(), 0);
    EXPECT_EQ(profile()->coinTotal, 3000 + 37 + 100);
    EXPECT_EQ(profile()->levelStar[2], 3);
}

TEST_F(LevelEnd, ThreeStarsOnLevelSixOpenLevelSevenAndAPassedLevelSevenStaysPassed) {
    for (int before : {0, 2}) {
        SCOPED_TRACE(before);
        SetUp();
        start(0, 6);
        profile()->levelState[6] = 2;
        profile()->levelStar[6] = 3;
        profile()->levelState[7] = before;
        // gameOver is called directly, without end(), so the stars come from the preset record and
        // not from a new run.
        level_->gameOver(0);
        // Opening may raise a closed level from 0 to 1 but must not pull a passed one back from 2
        // to 1.
        EXPECT_EQ(profile()->levelState[7], before == 0 ? 1 : 2);
        TearDown();
    }
}

TEST_F(LevelEnd, ChoosingALevelAfterAPassMovesOnAndOpensTheNext) {
    struct Case {
        int mode, level, big, small;
        int wantLevel, wantBig, wantSmall;
        int openedBig, openedSmall;  // the challenge level opened, or the story level in openedBig
        const char* screen;
    } cases[] = {
        // The first branch cannot fire after a pass: the pass has already marked the level.
        {0, 0, 0, 0, 1, 0, 0, 1, 0, "LevelSelectLayer"},
        {0, 3, 0, 0, 4, 0, 0, 4, 0, "LevelSelectLayer"},
        {0, 6, 0, 0, 7, 0, 0, -1, 0, "LevelSelectLayer"},
        {1, 0, 2, 1, 0, 2, 2, 2, 2, "LevelSelectChallengeLayer"},
        {1, 0, 2, 3, 0, 3, 0, 3, 0, "LevelSelectChallengeLayer"},
        {1, 0, 7, 3, 0, 7, 0, 7, 0, "LevelSelectChallengeLayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + ":" + std::to_string(c.level) + "/" + std::to_string(c.big) + "-" +
                     std::to_string(c.small));
        SetUp();
        start(c.mode, c.level, c.big, c.small);
        end(true, 3);
        // Banner runs reach the results by themselves. A story picture waits for a tap, which is
        // given in round 40, after the half second in which it is disabled. The 200 rounds bound
        // the wait for both.
        for (int i = 0; i < 200 && !results(); ++i) {
            frames(1);
            if (eng::Node* story = level_->getChildByTag(LevelLayer::kStoryMenuTag); story && i == 40) tap({400, 300});
        }
        ASSERT_NE(results(), nullptr);
        results()->choiceLevel(nullptr);
        EXPECT_EQ(profile()->currentLevel, c.wantLevel);
        EXPECT_EQ(profile()->currentChallengeLevelBig, c.wantBig);
        EXPECT_EQ(profile()->currentChallengeLevelSmall, c.wantSmall);
        if (c.mode == 0) {
            EXPECT_EQ(profile()->levelState[c.level], 2);
            // Without this test the -1 would be used as an index into levelState.
            if (c.openedBig >= 0) {
                EXPECT_EQ(profile()->levelState[c.openedBig], 1);
            }
        } else {
            EXPECT_EQ(profile()->levelChallengeState[c.big][c.small], 2);
            EXPECT_EQ(profile()->levelChallengeState[c.openedBig][c.openedSmall], 1);
        }
        frames(2);
        // The cast goes sideways from LevelSelectBase to Describable. If no select screen is
        // found, the null passes through the cast and the assertion stops this case.
        auto* screen = dynamic_cast<eng::Describable*>(
            findNode<LevelSelectBase>(eng::Director::instance().getRunningScene()));
        ASSERT_NE(screen, nullptr);
        EXPECT_STREQ(screen->describeName(), c.screen);
        TearDown();
    }
}

TEST_F(LevelEnd, ChallengeRewardsComeFromTheRowOfTheBigAndSmallLevel) {
    struct Case {
        int big, small;
        bool passed;
        int reward;
    } cases[] = {{0, 0, true, 30}, {0, 3, true, 30}, {3, 1, true, 150}, {7, 3, true, 500}, {5, 2, false, 0}};
    for (const Case& c : cases) {
        // The last argument is the number of stars, and a challenge pass is worth one, so any row
        // with 0 pays nothing.
        EXPECT_EQ(GameOver::rewardFor(1, 0, c.big, c.small, c.passed ? 1 : 0), c.reward) << c.big << "-" << c.small;
    }
    // Out of range: logged, no reward.
    EXPECT_EQ(GameOver::rewardFor(1, 0, 8, 0, 1), 0);
    EXPECT_EQ(GameOver::rewardFor(0, 9, 0, 0, 3), 0);
    EXPECT_EQ(GameOver::rewardFor(0, 7, 0, 0, 3), 350);
    EXPECT_EQ(GameOver::portraitOf(9), 0);
    // The out-of-range calls above have logged errors, which the fixture would otherwise count
    // against the test.
    expectCleanLog_ = false;

    // A passed challenge run earns one star and its row's column 1.
    SetUp();
    start(1, 0, 3, 1);
    end(true, 1, 5);
    frames(100);
    ASSERT_NE(results(), nullptr);
    // A single hit point is enough: unlike a story run, a challenge run does not grade its stars
    // by the hit points left.
    EXPECT_EQ(results()->stars(), 1);
    EXPECT_EQ(results()->reward(), 150);
    EXPECT_EQ(results()->diamond(), 1);
    EXPECT_EQ(profile()->levelChallengeState[3][1], 2);
}

TEST_F(LevelEnd, ASecondTapOnTheResultsDoesNothingMore) {
    start(0, 2);
    end(true, 2, 1);
    frames(100);
    ASSERT_NE(results(), nullptr);
    GameOver* screen = results();
    // The first retry replaces the scenes and may drop the last other reference to the screen. The
    // extra one keeps it alive for the calls that follow and is given back by release().
    screen->retain();
    screen->retry(nullptr);
    const size_t stack = eng::Director::instance().sceneStack().size();
    screen->choiceLevel(nullptr);
    screen->retry(nullptr);
    EXPECT_EQ(eng::Director::instance().sceneStack().size(), stack);
    // choiceLevel would have moved on to level 3, so a 2 shows that it did nothing after the
    // retry.
    EXPECT_EQ(profile()->currentLevel, 2);
    screen->release();
    frames(2);
    EXPECT_NE(running<StoreScene>(), nullptr);
}

TEST_F(LevelEnd, AProfileThatCannotBeSavedIsLoggedAndTheGameGoesOn) {
    start(0, 2);
    // The writable directory is a file now: nothing can be written below it.
    const std::string blocked = scratch_.str() + "/blocked";
    std::ofstream(blocked) << "x";
    // The path is switched after the level has started, so only the saves at the end of the run
    // meet the blocked directory.
    eng::FileUtils::instance().setWritablePath(blocked);
    end(true, 2, 37);
    frames(100);
    ASSERT_NE(results(), nullptr);
    // The booking in memory must not depend on the save: 3000 + 37 + 75 = 3112.
    EXPECT_EQ(profile()->coinTotal, 3112);
    EXPECT_GT(eng::logErrorCount(), 0);
    expectCleanLog_ = false;
    tapNode(results()->getChoiceItem());
    frames(2);
    EXPECT_EQ(profile()->currentLevel, 3);
    EXPECT_NE(running<LevelSelectLayer>(), nullptr);
}

// --- tips ---------------------------------------------------------------------------------------

TEST_F(LevelEnd, ATipHoldsTheTrackUntilItIsTappedAwayNotBeforeASecond) {
    start(0, 2);
    MapNode* map = level_->getMapNode();
    // The fixture holds the track from the start. It is released first, so that a standing track
    // further down can be put down to the tip.
    map->resumeMapEventMove();
    LevelEvent tip;
    tip.name = "addTips";
    tip.properties.push_back({"tipsId", "4"});
    level_->parseEvent(tip);
    eng::Node* menu = level_->getChildByTag(LevelLayer::kTipMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 19);
    EXPECT_EQ(level_->getTipShown(), 4);
    auto* item = findNode<eng::MenuItemSprite>(menu);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNormalImageName(), "ui/bkgs/tipsBkg.png");
    EXPECT_EQ(item->getPosition(), eng::Vec2(400, 240));
    eng::Sprite* picture = nullptr;
    // The picture sits two levels down, in a panel on the item, and is known by its name starting
    // with "tips_".
    for (eng::Node* panel : item->getChildren())
        for (eng::Node* c : panel->getChildren())
            if (auto* p = dynamic_cast<eng::Sprite*>(c); p && p->getResourceName().rfind("tips_", 0) == 0) picture = p;
    ASSERT_NE(picture, nullptr);
    // The pictures are numbered one higher than the ids: tip 4 shows tips_5.png.
    EXPECT_EQ(picture->getResourceName(), "tips_5.png");
    EXPECT_EQ(picture->getPosition(), eng::Vec2(219, 400 - 156));

    const float x = map->getTrack()->getMapPositionX();
    // 50 frames and the tap's two make 52, short of the 60 in a second. The ten after the early
    // tap bring it to 62.
    frames(50);
    tap({400, 300});  // too early
    EXPECT_NE(level_->getChildByTag(LevelLayer::kTipMenuTag), nullptr);
    EXPECT_EQ(map->getTrack()->getMapPositionX(), x);
    frames(10);
    ASSERT_TRUE(item->isEnabled());
    // The pause overlay takes its own taps while a tip is up.
    level_->pauseLevel(nullptr);
    EXPECT_FALSE(static_cast<eng::Menu*>(menu)->isEnabled());
    // The pause is undone by hand: the director runs again, the touch nodes, with the tip's menu
    // among them, are enabled, and the overlay at z 100 is removed.
    eng::Director::instance().resume();
    level_->setAllTouchNodeEnabled(true);
    // The loop walks over a copy of the child list, because removing a child changes the list it
    // came from.
    for (eng::Node* c : std::vector<eng::Node*>(level_->getParent()->getChildren()))
        if (c->getZOrder() == 100) c->removeFromParentAndCleanup(true);
    tap({400, 300});
    EXPECT_EQ(level_->getChildByTag(LevelLayer::kTipMenuTag), nullptr);
    EXPECT_EQ(level_->getTipShown(), -1);
    frames(10);
    EXPECT_NE(map->getTrack()->getMapPositionX(), x);
}

TEST_F(LevelEnd, ATipWithoutItsPictureIsSkippedAndHoldsNothing) {
    start(0, 2);
    LevelEvent tip;
    tip.name = "addTips";
    tip.properties.push_back({"tipsId", "99"});
    // No picture exists for this id, so the event must leave no menu behind and getTipShown at -1,
    // its value for no tip. The failure is logged, hence the flag below.
    level_->parseEvent(tip);
    EXPECT_EQ(level_->getChildByTag(LevelLayer::kTipMenuTag), nullptr);
    EXPECT_EQ(level_->getTipShown(), -1);
    EXPECT_GT(eng::logErrorCount(), 0);
    expectCleanLog_ = false;
}

}  // namespace
