// The level runtime on the real scenes, with the null render device and the generated asset tree:
// the scrolling map's numbers, the loading screen's choices, and the scene flow from the store's
// start into a running level, through pause and count-down, and out again.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ScratchDir.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/UserDefault.h"
#include "game/data/HeroConfigData.h"
#include "game/data/SettingData.h"
#include "game/frame/AppDelegate.h"
#include "game/frame/GlobalState.h"
#include "game/frame/LoadingLayer.h"
#include "game/frame/ScreenTestSupport.h"
#include "game/frame/ToolsFun.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapNode.h"
#include "game/menus/CountDownLayer.h"
#include "game/menus/LevelPause.h"
#include "game/menus/LevelScene.h"
#include "game/menus/LevelSelectLayer.h"
#include "game/menus/StoreScene.h"

namespace fs = std::filesystem;

namespace {

// Fixture for tests that drive the real scenes through the director. find searches the scene now
// running, so its result changes as soon as the scene does; press and startFromStore build on it
// and advance frames themselves, which counts towards any timing a test measures.
class LevelRuntime : public ScreenStage {
public:
    LevelRuntime() : ScreenStage("kwafe-level") {}
    void SetUp() override {
        startFresh(3);
        eng::TextureCache::instance().setLockStep(true);
    }

    static eng::Director& director() { return eng::Director::instance(); }
    template <class T>
    T* find() {
        return findNode<T>(director().getRunningScene());
    }
    // Activates the item directly instead of sending a touch, then runs one frame so that the
    // effect can settle. A failed ASSERT leaves just this helper; the calling test carries on.
    void press(eng::Node* root, int tag) {
        ASSERT_NE(root, nullptr);
        eng::Menu* menu = findNode<eng::Menu>(root);
        ASSERT_NE(menu, nullptr);
        auto* item = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(tag));
        ASSERT_NE(item, nullptr);
        item->activate();
        frames(1);
    }
    // The store's start, then frames until the level runs.
    LevelLayer* startFromStore() {
        // Returns null when the store or the level does not appear, so callers check the result
        // before using it. The wait is capped at 60 frames, so a load that hangs fails the test
        // instead of blocking it.
        director().runWithScene(StoreScene::scene());
        frames(2);
        StoreScene* store = find<StoreScene>();
        if (!store) return nullptr;
        store->start(nullptr);
        frames(1);
        EXPECT_NE(find<LoadingLayer>(), nullptr);
        for (int i = 0; i < 60 && !find<LevelLayer>(); ++i) frames(1);
        return find<LevelLayer>();
    }
};

// --- the scrolling map ---------------------------------------------------------------------

class MapTest : public LevelRuntime {
public:
    // Builds a map in a bare scene without a level, so bkgMove scrolls the layers but has no
    // actors to step. gMapId is set before create() because init reads it. A second call in the
    // same test adds another map to the same scene.
    MapNode* makeMap(int set) {
        gMapId = set;
        if (!scene_) {
            scene_ = eng::Scene::create();
            director().runWithScene(scene_.get());
        }
        MapNode* map = MapNode::create();
        scene_->addChild(map);
        map->moveInit(set);
        frames(1);
        return map;
    }
    // Keeps the scene alive between makeMap calls and, while empty, tells makeMap that it still
    // has to create one.
    eng::RefPtr<eng::Scene> scene_;
};

TEST_F(MapTest, LayersScrollAtTheirSpeedsAndTheGroundSnapsBackAtItsWidth) {
    MapNode* map = makeMap(0);
    ASSERT_EQ(map->getLayerCount(), 3);
    EXPECT_EQ(map->getLayer(0).baseSpeed, 30);
    EXPECT_EQ(map->getLayer(1).baseSpeed, 70);
    // 420 is 630 times the stage's vertical scale of 2/3; the other two layers are not scaled.
    EXPECT_EQ(map->getLayer(2).baseSpeed, 420);
    EXPECT_FLOAT_EQ(map->getMapSpeed(), 420);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(map->getLayer(i).node->getChildByTag(MapNode::kImageATag), nullptr);
        EXPECT_EQ(map->getLayer(i).node->getTag(), 100 + i);
        EXPECT_EQ(map->getLayer(i).node->getZOrder(), i - 1);
    }
    eng::Node* ground = map->getLayer(2).node;
    const float width = float(map->getLayer(2).width);
    // The image has to be wider than one step, or the ground would snap back on each frame and the
    // walk below would prove nothing.
    ASSERT_GT(width, 7);
    // 7 points a frame until the first frame at which x would reach −width: back to 0, the
    // overshoot dropped.
    float x = ground->getPositionX();
    int snaps = 0;
    // One pass takes width / 7 steps, rounded up, so this count covers two passes with a little to
    // spare. A width of 705 would need 101 steps a pass, 202 of the 204 frames.
    for (int f = 0; f < 2 * int(width / 7) + 4; ++f) {
        frames(1);
        const float now = ground->getPositionX();
        if (now == 0) {
            ++snaps;
            // x still holds the previous frame's position, so x - 7 is where the ground would have
            // gone without the snap.
            EXPECT_LE(x - 7, -width + 1e-3f) << "snapped early at frame " << f;
        } else {
            EXPECT_NEAR(now, x - 7, 1e-3f);
            EXPECT_GT(now, -width);
        }
        x = now;
    }
    EXPECT_EQ(snaps, 2);
    // The sky moves half a point a frame.
    EXPECT_LT(map->getLayer(0).node->getPositionX(), 0);
}

TEST_F(MapTest, SprintFactorsAndSpeedUpsChangeTheSpeeds) {
    MapNode* map = makeMap(0);
    map->resetMapMoveSpeed(0.5f);
    // Half of the base speeds 30, 70 and 420. Going back to factor 1 below gives 420 again, which
    // shows that the base was left alone.
    EXPECT_EQ(map->getLayer(0).speed, 15);
    EXPECT_EQ(map->getLayer(1).speed, 35);
    EXPECT_EQ(map->getLayer(2).speed, 210);
    map->resetMapMoveSpeed(1);
    EXPECT_EQ(map->getLayer(2).speed, 420);
    // Steps of 15 raise the ground to 735 in 21 steps, then stop.
    int raises = 0;
    // Thirty calls for 21 expected raises: 20 steps reach 720, which is not yet above the limit,
    // and one more gives 735. The remaining nine must change nothing.
    for (int i = 0; i < 30; ++i) {
        const int before = map->getLayer(2).baseSpeed;
        map->addMapInitSpeed(15);
        raises += map->getLayer(2).baseSpeed != before;
    }
    EXPECT_EQ(raises, 21);
    EXPECT_EQ(map->getLayer(2).baseSpeed, 735);
    EXPECT_FLOAT_EQ(map->getMapSpeed(), 735);
    // Speed-ups touch the ground layer alone; the sky keeps its base speed.
    EXPECT_EQ(map->getLayer(0).baseSpeed, 30);
}

TEST_F(MapTest, ASecondShakeRestartsFromTheOriginAndRunsItsFullDuration) {
    MapNode* map = makeMap(0);
    // At 60 frames a second, 0.5 s is 30 frames, so the second call after 20 frames comes while
    // the first shake still runs.
    map->shake(0.5, 16, 0.04);
    frames(20);
    EXPECT_NE(map->getActionByTag(MapNode::kShakeTag), nullptr);
    map->shake(0.5, 16, 0.04);
    // Checked before another frame runs: the restart itself puts the map back to the origin.
    EXPECT_EQ(map->getPosition(), eng::Vec2(0, 0));
    // 0.5 s from the second call, not from the first.
    frames(25);
    // This is 45 frames after the first call, past its end at 30, so the first timer must be gone.
    // Ten frames later, 35 after the second call, the new shake must be over.
    EXPECT_NE(map->getActionByTag(MapNode::kShakeTag), nullptr);
    frames(10);
    EXPECT_EQ(map->getActionByTag(MapNode::kShakeTag), nullptr);
    EXPECT_EQ(map->getPosition(), eng::Vec2(0, 0));
}

TEST_F(MapTest, CountedShakesEndWhereTheyStarted) {
    MapNode* map = makeMap(0);
    // A start away from the origin tells this shake apart from the timed one, which would end at
    // (0, 0).
    map->setPosition(3, 4);
    map->shakeNum(30, 20, 0.04);  // 31 shakes of 0.04 s
    // 31 × 0.04 s is 1.24 s, about 75 frames: still running after 30, finished after 80.
    frames(30);
    EXPECT_EQ(map->numberOfRunningActions(), 1u);
    frames(50);
    EXPECT_EQ(map->numberOfRunningActions(), 0u);
    EXPECT_NEAR(map->getPositionX(), 3, 1e-3f);
    EXPECT_NEAR(map->getPositionY(), 4, 1e-3f);
}

TEST_F(MapTest, SetsWithoutLayersOnlyDriveTheStep) {
    MapNode* map = makeMap(5);
    EXPECT_EQ(map->getLayerCount(), 0);
    frames(10);
    // The layer node exists but holds no image, and its speed stays at the initial 0 because
    // moveInit gives speeds just to the layers a set has.
    EXPECT_EQ(map->getLayer(0).node->getChildByTag(MapNode::kImageATag), nullptr);
    EXPECT_FLOAT_EQ(map->getMapSpeed(), 0);
}

TEST_F(MapTest, EndlessRunsHaveNoTrackAndATrackIsSetOnce) {
    MapNode* map = makeMap(1);
    map->initMapEventNode("endLessMode");
    // The endless name is turned away before it is stored, so the map can still take a real track
    // afterwards.
    EXPECT_EQ(map->getTrackName(), "");
    map->initMapEventNode("levelData/level0.tmx");
    map->initMapEventNode("levelData/level1.tmx");
    EXPECT_EQ(map->getTrackName(), "levelData/level0.tmx");
}

TEST_F(MapTest, StoryLevelFiveCarriesThePlane) {
    // Set before makeMap because init reads the level when the map is created. The plane depends
    // on the mode and level, not on the background set passed in.
    hero()->currentLevel = 5;
    MapNode* map = makeMap(3);
    bool plane = false;
    // The plane has no tag, so it is recognised by its z order and its horizontal flip.
    for (eng::Node* c : map->getChildren()) plane |= c->getZOrder() == MapNode::kPlaneZ && c->isFlipX();
    EXPECT_TRUE(plane);
    hero()->currentLevel = 4;
    MapNode* other = makeMap(0);
    for (eng::Node* c : other->getChildren()) EXPECT_NE(c->getZOrder(), MapNode::kPlaneZ);
}

// --- what a level entry loads -------------------------------------------------------------

TEST(LevelChoices, ImageListsMapsAndHeroSheets) {
    // One level entry and what its image list must hold: the length, the background at the front
    // and the hero sheet at the end.
    struct Case {
        int mode, level, character, map;
        size_t length;
        const char* first;
        const char* last;
    };
    // The lengths agree with the sheets MapNode::init picks plus a background and a hero image: 8
    // + 2 = 10 for challenge runs and story level 0, 14 + 2 = 16 for the rest. Sets 0 and 1 come
    // as png, 2 and 3 as jpg.
    const Case cases[] = {
        {0, 0, 0, 2, 10, "bkg/mapBkg2.jpg", "heroSprites/loli1.png"},
        {0, 1, 0, 1, 16, "bkg/mapBkg1.png", "heroSprites/loli5.png"},  // level 1: sheet 5 for all
        {0, 1, 3, 1, 16, "bkg/mapBkg1.png", "heroSprites/loli5.png"},
        {0, 2, 2, 0, 16, "bkg/mapBkg0.png", "heroSprites/loli2.png"},
        {1, 3, 1, 3, 10, "bkg/mapBkg3.jpg", "heroSprites/loli4.png"},
        {2, 0, 3, 0, 16, "bkg/mapBkg0.png", "heroSprites/loli4.png"},
    };
    for (const Case& c : cases) {
        auto list = LoadingLayer::imageListFor(c.mode, c.level, c.character, c.map);
        ASSERT_EQ(list.size(), c.length) << c.mode << " " << c.level;
        EXPECT_EQ(list.front(), c.first);
        EXPECT_EQ(list.back(), c.last);
        EXPECT_EQ(list[1], "monsters/monsterImages.png");
    }
    // Indexed by story level: level 0 plays on set 2, level 5 on set 3. A level below the range
    // falls back to set 0.
    const int maps[] = {2, 1, 0, 1, 0, 3, 2, 0, 0};
    for (int level = 0; level < 9; ++level) EXPECT_EQ(LoadingLayer::storyMapOf(level), maps[level]);
    EXPECT_EQ(LoadingLayer::storyMapOf(-1), 0);
}

TEST(LevelChoices, TracksAndHeroIds) {
    EXPECT_EQ(LevelLayer::trackNameFor(0, 3, 0, 0), "levelData/level3.tmx");
    // Challenge indices count from 0 but the file names from 1, so big 0 and small 2 give
    // level1-3. Story numbers go into the name unchanged.
    EXPECT_EQ(LevelLayer::trackNameFor(1, 0, 0, 2), "levelData/level1-3.tmx");
    EXPECT_EQ(LevelLayer::trackNameFor(2, 0, 0, 0), "endLessMode");
    const int ids[] = {1, 4, 3, 2, 5};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(LevelLayer::heroIdOf(c), ids[c]);
}

// --- the scene flow ---------------------------------------------------------------------

TEST_F(LevelRuntime, StoreStartLoadsEveryImageThenTheLevelTakesTheScreensPlace) {
    director().runWithScene(StoreScene::scene());
    frames(2);
    find<StoreScene>()->start(nullptr);
    // Looked up without running a frame: start swaps the scene at once, so the store is already
    // gone here.
    LoadingLayer* loading = find<LoadingLayer>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(find<StoreScene>(), nullptr);
    EXPECT_EQ(gMapId, 2);
    ASSERT_EQ(loading->imageList().size(), 10u);
    // Nothing starts while images are still on their way.
    frames(1);
    EXPECT_EQ(find<LevelLayer>(), nullptr);
    // The wait is bounded, and the level may appear on any of these frames, so the test does not
    // depend on how many images load per frame.
    for (int i = 0; i < 40 && !find<LevelLayer>(); ++i) frames(1);
    LevelLayer* level = find<LevelLayer>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(find<LoadingLayer>(), nullptr);
    EXPECT_EQ(LoadingLayer::current(), nullptr);
    EXPECT_EQ(CURRENT_LAYER, 1);
    EXPECT_EQ(level->getRunState(), LevelLayer::RunState::Running);
    EXPECT_EQ(level->getMapNode()->getMapIndex(), 2);
    EXPECT_EQ(level->getMapNode()->getTrackName(), "levelData/level0.tmx");
    // The background stays in the texture cache while the level runs; the pause test checks that
    // leaving the level drops it.
    EXPECT_NE(eng::TextureCache::instance().textureForKey("bkg/mapBkg2.jpg"), nullptr);
}

TEST_F(LevelRuntime, PauseContinueCountsDownThenTheLevelListSavesAndReleases) {
    LevelLayer* level = startFromStore();
    ASSERT_NE(level, nullptr);
    // The application going to the background opens the pause overlay.
    AppDelegate app;
    app.applicationDidEnterBackground();
    frames(1);
    LevelPause* pause = find<LevelPause>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getZOrder(), 100);
    EXPECT_TRUE(director().isPaused());
    // CURRENT_LAYER is 1 while the level runs and 0 during the pause and the count-down, so the
    // checks below use it to tell when play resumes.
    EXPECT_EQ(CURRENT_LAYER, 0);
    // Paused, the map stands still.
    const float x = level->getMapNode()->getLayer(2).node->getPositionX();
    frames(5);
    EXPECT_EQ(level->getMapNode()->getLayer(2).node->getPositionX(), x);
    app.applicationWillEnterForeground();

    press(pause, LevelPause::kContinueTag);
    EXPECT_FALSE(director().isPaused());
    // The count-down is a scene of its own that takes the place of the level's scene; the level
    // stays alive meanwhile, so the pointer held here remains valid.
    CountDownLayer* countDown = dynamic_cast<CountDownLayer*>(director().getRunningScene());
    ASSERT_NE(countDown, nullptr);
    EXPECT_EQ(level->getRunState(), LevelLayer::RunState::Countdown);
    EXPECT_EQ(countDown->getDigit(), 3);
    // A digit lasts 30 frames, half a second. The extra frame in the last wait leaves room for the
    // switch back to the level.
    frames(30);
    EXPECT_EQ(countDown->getDigit(), 2);
    frames(30);
    EXPECT_EQ(countDown->getDigit(), 1);
    EXPECT_EQ(CURRENT_LAYER, 0);
    frames(31);
    EXPECT_EQ(CURRENT_LAYER, 1);
    // The very scene the level was in comes back, not a rebuilt one, so the run's state is kept.
    EXPECT_EQ(director().getRunningScene(), level->getParent());
    EXPECT_EQ(level->getRunState(), LevelLayer::RunState::Running);

    level->pauseLevel(nullptr);
    frames(1);
    // Removed so that finding the file again below proves that leaving through the level list
    // saves the profile.
    fs::remove(scratch_.path() / "HeroConfig.xml");
    press(find<LevelPause>(), LevelPause::kLevelListTag);
    frames(2);
    EXPECT_NE(find<LevelSelectLayer>(), nullptr);
    EXPECT_EQ(LevelLayer::sharedLevelLayer(), nullptr);
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(CURRENT_LAYER, 0);
    EXPECT_TRUE(fs::exists(scratch_.path() / "HeroConfig.xml"));
    // Both the background and the hero sheet must have left the cache once the level is gone.
    EXPECT_EQ(eng::TextureCache::instance().textureForKey("bkg/mapBkg2.jpg"), nullptr);
    EXPECT_EQ(eng::TextureCache::instance().textureForKey("heroSprites/loli1.png"), nullptr);
}

TEST_F(LevelRuntime, RestartGoesToTheStoreAndEndlessLevelListToANewMainMenu) {
    ASSERT_NE(startFromStore(), nullptr);
    LevelLayer::sharedLevelLayer()->pauseLevel(nullptr);
    frames(1);
    press(find<LevelPause>(), LevelPause::kRestartTag);
    frames(2);
    EXPECT_NE(find<StoreScene>(), nullptr);
    EXPECT_EQ(LevelLayer::sharedLevelLayer(), nullptr);

    // The mode is changed before the second start because both the loading screen's choices and
    // the map's init depend on it.
    hero()->gameMode = 2;
    LevelLayer* level = startFromStore();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getMapNode()->getTrackName(), "");
    level->pauseLevel(nullptr);
    frames(1);
    press(find<LevelPause>(), LevelPause::kLevelListTag);
    frames(2);
    // In endless mode the same button leads to the main menu scene, while the story run above ends
    // at the level selection.
    EXPECT_NE(dynamic_cast<LevelScene*>(director().getRunningScene()), nullptr);
}

TEST_F(LevelRuntime, TheHeroRunsOnItsLineAndTwoPressesInOneFrameMakeOneJump) {
    LevelLayer* level = startFromStore();
    ASSERT_NE(level, nullptr);
    HeroSprite* hero = level->getHeroSprite();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getParent(), level->getMapNode());
    EXPECT_EQ(hero->getZOrder(), MapNode::kHeroZ);
    EXPECT_NEAR(hero->getPositionX(), 233.45f, 1e-3f);
    EXPECT_NEAR(hero->getPositionY(), 140.07f, 1e-3f);
    ASSERT_TRUE(level->getJumpButtonPoint().has_value());
    EXPECT_EQ(*level->getJumpButtonPoint(), eng::Vec2(63, 70));
    auto& d = director();
    // handleTouches takes screen coordinates, so the button's point in the scene is converted
    // first.
    const eng::Vec2 button = d.convertToUI(eng::Vec2(63, 70));
    d.handleTouches(eng::TouchDispatcher::Phase::Began, {{0, button}});
    d.handleTouches(eng::TouchDispatcher::Phase::Ended, {{0, button}});
    // A second finger with its own id presses before any frame has run, so both presses fall into
    // the same frame and must count as one jump.
    d.handleTouches(eng::TouchDispatcher::Phase::Began, {{1, button}});
    d.handleTouches(eng::TouchDispatcher::Phase::Ended, {{1, button}});
    frames(1);
    EXPECT_EQ(hero->getJumpCount(), 1);
    frames(10);
    // The hero started at a height of 140.07, so a value above 160 shows that the jump really
    // lifts it.
    EXPECT_GT(hero->getPositionY(), 160);
    // Paused, the button takes no touches and the space bar has nothing to press.
    level->pauseLevel(nullptr);
    // Checked without another frame: the button is out of use as soon as pauseLevel returns.
    EXPECT_FALSE(level->getJumpButtonPoint().has_value());
}

TEST_F(LevelRuntime, BackKeyInALevelAsksToQuitAndTheLevelGoesOn) {
    LevelLayer* level = startFromStore();
    ASSERT_NE(level, nullptr);
    // Starting the level may already have recorded messages, so the test compares with this count
    // and expects exactly one more.
    const size_t before = recorder_.messages().size();
    director().keyBack();
    frames(2);
    ASSERT_EQ(recorder_.messages().size(), before + 1);
    EXPECT_NE(recorder_.messages().back().find("quitGame"), std::string::npos);
    // The key just sends the request; the same level has to be there afterwards, still running and
    // not paused.
    EXPECT_EQ(LevelLayer::sharedLevelLayer(), level);
    EXPECT_EQ(level->getRunState(), LevelLayer::RunState::Running);
    EXPECT_FALSE(director().isPaused());
}

TEST_F(LevelRuntime, BackgroundOutsideALevelOnlyPausesTheMusic) {
    director().runWithScene(StoreScene::scene());
    frames(2);
    AppDelegate app;
    // The same call opens the pause overlay during a level; with the store on the screen there
    // must be no overlay and the director must keep running.
    app.applicationDidEnterBackground();
    frames(1);
    EXPECT_EQ(find<LevelPause>(), nullptr);
    EXPECT_FALSE(director().isPaused());
    app.applicationWillEnterForeground();
}

TEST_F(LevelRuntime, ALevelPlaysTheOneLevelMusicWhateverItsBackground) {
    HeroConfigData::sharedHeroConfigData()->currentLevel = 5;
    ASSERT_NE(startFromStore(), nullptr);
    // Level 5 uses a background other than set 0, so the music checked next cannot come from a
    // choice made for that set.
    EXPECT_NE(gMapId, 0);
    EXPECT_EQ(eng::Audio::instance().currentMusic(), "music/bkgMusic2.mp3");
}

}  // namespace
