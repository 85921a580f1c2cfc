/*
 * Start-up is driven through the real AppDelegate by stepping the Director in fixed 1/60 s frames,
 * so elapsed time is exact and no test waits on a clock. The tests cover the timed path from logo
 * to main menu, the handling of background and foreground, a start without the launch image, and
 * the native close entry. Each test gets its own writable directory and delegate.
 */
#include "game/frame/LogoLayer.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/content/Sprite.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "game/data/DataTestSupport.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/AppDelegate.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/LevelScene.h"

namespace {

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { eng::FileUtils::instance().setAssetRoot(KWAFE_BUILD_DIR "/assets"); }
    // The director lets go of its scenes before the delegate releases the tools and the profile,
    // and the global game state is reset last.
    void TearDown() override {
        eng::Director::instance().reset();
        app.reset();
        resetGameState();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::instance().step(1.0f / 60.0f);
    }
    // Declared before the delegate, so it is constructed first and destroyed after it.
    ScopedDataDir dir;  // the writable directory
    std::unique_ptr<AppDelegate> app = std::make_unique<AppDelegate>();
};

TEST_F(StartUpTest, LogoThenMainMenuPushedOverItThreeSecondsAfterLaunch) {
    auto& d = eng::Director::instance();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_EQ(d.getWinSize(), eng::Size(800, 480));
    frames(1);
    ASSERT_EQ(d.sceneStack().size(), 1u);
    auto* logo = dynamic_cast<LogoLayer*>(d.getRunningScene()->getChildren().at(0));
    ASSERT_NE(logo, nullptr);
    // The tools must not exist while the logo is showing; the last logo step creates them.
    EXPECT_EQ(ToolsFun::m_singleObject.peek(), nullptr);
    // The first frame is drawn at launch (time 0); every later one adds 1/60 s.
    while (d.getTotalTime() < 3.0 - 1e-6) {
        ASSERT_EQ(d.sceneStack().size(), 1u) << d.getTotalTime();
        frames(1);
    }
    // One frame at time 0 plus 180 frames of 1/60 s make 3 s.
    EXPECT_EQ(d.getTotalFrames(), 181u);
    ASSERT_EQ(d.sceneStack().size(), 2u);
    EXPECT_NE(dynamic_cast<LevelScene*>(d.sceneStack().back()), nullptr);
    EXPECT_EQ(d.getRunningScene(), d.sceneStack().back());
    EXPECT_NE(ToolsFun::m_singleObject.peek(), nullptr);
    EXPECT_NE(HeroConfigData::s_sharedHeroConfigData.peek(), nullptr);
    // Creating the profile on a fresh directory writes its file at once.
    EXPECT_TRUE(std::filesystem::exists(dir.file("HeroConfig.xml")));
    // The delegate's end releases the tools and the profile.
    d.reset();
    app.reset();
    EXPECT_EQ(ToolsFun::m_singleObject.peek(), nullptr);
    EXPECT_EQ(HeroConfigData::s_sharedHeroConfigData.peek(), nullptr);
}

// Only a running level (CURRENT_LAYER 1) is paused, and before the music; the music always
// pauses, and returning to the foreground resumes the music only.
TEST_F(StartUpTest, BackgroundPausesARunningLevelThenTheMusic) {
    app->applicationDidFinishLaunching();
    auto& audio = eng::Audio::instance();
    // The layer value doubles as the expected number of level pauses: 0 for layer 0, 1 for layer
    // 1.
    for (int layer : {0, 1}) {
        int pauses = 0;
        bool musicPausedFirst = false;
        AppDelegate::setLevelPauseHandler([&] {
            ++pauses;
            // Samples the music at the moment the level is paused; it must still be playing then.
            // For layer 0 the handler does not run and the flag keeps its false.
            musicPausedFirst = audio.isMusicPaused();
            CURRENT_LAYER = 0;  // as pauseLevel does
        });
        audio.playBackgroundMusic("music/menuLayer.mp3", true);
        CURRENT_LAYER = layer;
        app->applicationDidEnterBackground();
        EXPECT_EQ(pauses, layer) << layer;
        EXPECT_FALSE(musicPausedFirst) << layer;
        EXPECT_TRUE(audio.isMusicPaused()) << layer;
        app->applicationWillEnterForeground();
        EXPECT_FALSE(audio.isMusicPaused()) << layer;
        // Returning to the foreground must not call the pause handler again, so the count is the
        // same as before.
        EXPECT_EQ(pauses, layer) << layer;
        EXPECT_EQ(CURRENT_LAYER, 0) << layer;  // a paused level stays paused
        EXPECT_FALSE(eng::Director::instance().isPaused()) << layer;
        audio.stopBackgroundMusic();
    }
    // The handler captures locals of the loop by reference, so it must not stay installed once
    // they are gone.
    AppDelegate::setLevelPauseHandler(nullptr);
}

// An asset tree without the launch image still reaches the main menu at 3 s.
TEST_F(StartUpTest, MissingLaunchImageStillLeadsToTheMainMenu) {
    namespace fs = std::filesystem;
    // A copy of the asset tree made of links: the ui folder is a real directory, so one file can
    // be left out of it without touching the built assets.
    const fs::path built = KWAFE_BUILD_DIR "/assets", tree = dir.file("assets");
    fs::create_directories(tree / "ui");
    for (const auto& e : fs::directory_iterator(built))
        if (e.path().filename() != "ui") fs::create_directory_symlink(e.path(), tree / e.path().filename());
    for (const auto& e : fs::directory_iterator(built / "ui"))
        if (e.path().filename() != "play.png") fs::create_symlink(e.path(), tree / "ui" / e.path().filename());
    // Replaces the root chosen in SetUp, and has to come before launch, which loads the logo
    // image.
    eng::FileUtils::instance().setAssetRoot(tree.string());

    // Cleared just before launch, so the count checked below comes from this start alone.
    eng::resetLogErrorCount();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    frames(1);
    auto& d = eng::Director::instance();
    ASSERT_NE(dynamic_cast<LogoLayer*>(d.getRunningScene()->getChildren().at(0)), nullptr);
    EXPECT_GE(eng::logErrorCount(), 1);
    // With the frame already stepped this makes 181, the same count at which the normal start
    // reaches the menu.
    frames(180);
    ASSERT_EQ(d.sceneStack().size(), 2u);
    EXPECT_NE(dynamic_cast<LevelScene*>(d.sceneStack().back()), nullptr);
}

// The exported native function is called directly, as the Java side would call it, and must end
// the director.
TEST_F(StartUpTest, CloseEntryEndsTheDirector) {
    app->applicationDidFinishLaunching();
    Java_com_zorp_kwafe_pendrix_kwafe_nativecloseApp();
    EXPECT_TRUE(eng::Director::instance().isEnded());
}

}  // namespace
