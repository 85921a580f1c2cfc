#include "game/frame/LogoLayer.h"

#include <gtest/gtest.h>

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
    void TearDown() override {
        eng::Director::instance().reset();
        app.reset();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::instance().step(1.0f / 60.0f);
    }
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
    EXPECT_EQ(ToolsFun::m_singleObject, nullptr);
    // The first frame is drawn at launch (time 0); every later one adds 1/60 s.
    while (d.getTotalTime() < 3.0 - 1e-6) {
        ASSERT_EQ(d.sceneStack().size(), 1u) << d.getTotalTime();
        frames(1);
    }
    EXPECT_EQ(d.getTotalFrames(), 181u);
    ASSERT_EQ(d.sceneStack().size(), 2u);
    EXPECT_NE(dynamic_cast<LevelScene*>(d.sceneStack().back()), nullptr);
    EXPECT_EQ(d.getRunningScene(), d.sceneStack().back());
    EXPECT_NE(ToolsFun::m_singleObject, nullptr);
    EXPECT_NE(HeroConfigData::s_sharedHeroConfigData, nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.file("HeroConfig.xml")));
}

TEST_F(StartUpTest, BackgroundOutsideALevelOnlyPausesTheMusic) {
    app->applicationDidFinishLaunching();
    eng::Audio::instance().playBackgroundMusic("music/menuLayer.mp3", true);
    CURRENT_LAYER = 0;
    app->applicationDidEnterBackground();
    EXPECT_TRUE(eng::Audio::instance().isMusicPaused());
    app->applicationWillEnterForeground();
    EXPECT_FALSE(eng::Audio::instance().isMusicPaused());
    EXPECT_FALSE(eng::Director::instance().isPaused());
    eng::Audio::instance().stopBackgroundMusic();
}

TEST_F(StartUpTest, CloseEntryEndsTheDirector) {
    app->applicationDidFinishLaunching();
    Java_com_zorp_kwafe_pendrix_kwafe_nativecloseApp();
    EXPECT_TRUE(eng::Director::instance().isEnded());
}

}  // namespace
