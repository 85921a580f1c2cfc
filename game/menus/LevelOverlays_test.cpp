// The overlays over a run act on the level only through the hooks it hands them, and without
// hooks their buttons only close them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/core/Director.h"
#include "game/frame/ScreenTestSupport.h"
#include "game/menus/GameOver.h"
#include "game/menus/LevelDeadScene.h"
#include "game/menus/LevelOverlayHooks.h"
#include "game/menus/LevelPause.h"

namespace {

// Writes down each action hook by name, so a test can compare both which hooks ran and in what
// order. The queries describe a run with no hero, no pass and no stars, and setCurlFirstPass
// leaves no entry.
struct RecordingLevel : LevelOverlayHooks {
    std::vector<std::string> calls;
    void resumeLevel(LevelPause*) override { calls.push_back("resume"); }
    void retryLevel() override { calls.push_back("retry"); }
    void quitLevel() override { calls.push_back("quit"); }
    void countDownOver() override { calls.push_back("countdown_over"); }
    void heroRevive(int) override { calls.push_back("revive"); }
    void showHeroDeadEffect(float) override { calls.push_back("give_up"); }
    HeroSprite* getHeroSprite() const override { return nullptr; }
    bool getGameOverPassState() const override { return false; }
    int getStoryStars() const override { return 0; }
    bool getCurlFirstPass() const override { return false; }
    void setCurlFirstPass(bool) override {}
};

class LevelOverlays : public ScreenStage {
protected:
    LevelOverlays() : ScreenStage("kwafe-overlays-") {}
    void SetUp() override {
        startFresh(1);
        // Loaded before any overlay is built, because overlays create their sprites by frame name.
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/gameOverUI/overui.plist");
        // The pause test adds its overlay to this scene, and the revive test pushes its offers on
        // top of it.
        eng::Director::instance().runWithScene(eng::Scene::create());
        frames(1);
    }
    static void press(eng::Menu* menu, int tag) {
        // A null menu, an unknown tag and a child that is no menu item all end as null here, so
        // one assertion covers them. That assertion leaves only press, and the calling test runs
        // on.
        auto* item = dynamic_cast<eng::MenuItem*>(menu ? menu->getChildByTag(tag) : nullptr);
        ASSERT_NE(item, nullptr) << tag;
        item->activate();
    }
};

TEST_F(LevelOverlays, PauseButtonsReachTheHooksOrOnlyCloseWithout) {
    struct Case {
        int tag;
        const char* call;
    } cases[] = {{LevelPause::kContinueTag, "resume"}, {LevelPause::kRestartTag, "retry"}, {LevelPause::kLevelListTag, "quit"}};
    for (const Case& c : cases) {
        for (bool withLevel : {true, false}) {
            // New for each round, so calls starts empty and an entry can only come from the button
            // just pressed.
            RecordingLevel level;
            LevelPause* pause = LevelPause::create(withLevel ? &level : nullptr);
            ASSERT_NE(pause, nullptr);
            eng::Director::instance().getRunningScene()->addChild(pause);
            // Keeps the overlay alive after its button has removed it, so that its parent can
            // still be checked.
            eng::RefPtr<LevelPause> keep(pause);
            press(pause->getMenu(), c.tag);
            EXPECT_EQ(level.calls, withLevel ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.tag;
            // Restart and level list take the overlay away themselves; continue leaves it to the level.
            if (c.tag != LevelPause::kContinueTag) {
                EXPECT_EQ(pause->getParent(), nullptr) << c.tag;
            }
            // Continue leaves the overlay on the scene, so it is cleared away before the next
            // round.
            pause->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(LevelOverlays, ReviveOfferPaysThenRevivesOrGivesUpThroughTheHooks) {
    RecordingLevel level;
    // Exactly the price, the smallest amount that is accepted, so the balance must end at 0.
    hero()->diamondTotal = LevelDeadScene::kRevivePrice;
    LevelDeadScene* offer = LevelDeadScene::createWithRender(nullptr, &level);
    ASSERT_NE(offer, nullptr);
    eng::Director::instance().pushScene(offer);
    frames(1);
    offer->getReviveButton()->activate();
    EXPECT_EQ(hero()->diamondTotal, 0);
    EXPECT_EQ(level.calls, std::vector<std::string>{"revive"});

    // Without hooks the choice only closes the offer; the diamonds are still paid.
    hero()->diamondTotal = LevelDeadScene::kRevivePrice;
    LevelDeadScene* alone = LevelDeadScene::createWithRender(nullptr, nullptr);
    ASSERT_NE(alone, nullptr);
    eng::Director::instance().pushScene(alone);
    frames(1);
    alone->getReviveButton()->activate();
    alone->getGiveUpButton()->activate();
    EXPECT_EQ(hero()->diamondTotal, 0);
    // Still the single entry from the first offer: the second had no level to call.
    EXPECT_EQ(level.calls, std::vector<std::string>{"revive"});
}

TEST_F(LevelOverlays, ResultsWithoutALevelEarnNothing) {
    // A balance other than 0 shows up a wrong addition as well as a reset.
    hero()->coinTotal = 7;
    // Never put on a stage: creating the screen already runs the booking.
    GameOver* results = GameOver::create(nullptr);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->coins(), 0);
    EXPECT_EQ(results->stars(), 0);
    EXPECT_EQ(results->diamond(), 0);
    EXPECT_EQ(hero()->coinTotal, 7);
    // "no run to show" is the one error expected here.
    EXPECT_EQ(eng::logErrorCount(), 1);
    // Cleared so that the expected error is not counted against a later check.
    eng::resetLogErrorCount();
}

}  // namespace
