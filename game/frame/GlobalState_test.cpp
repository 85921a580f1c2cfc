/*
 * Checks that one resetGameState call undoes changes spread over the engine, the singletons, the
 * global flags and hidden counters. The case dirties each of them, resets, and compares with fresh
 * values. It looks at singletons through peek first, since asking for the shared object would
 * create it and hide a missed reset.
 */
#include "game/frame/GlobalState.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "game/SpriteObject/MonsterSprite.h"
#include "game/data/DataTestSupport.h"
#include "game/data/HeroConfigData.h"
#include "game/data/SettingData.h"
#include "game/data/StoreConfigData.h"
#include "game/frame/AppDelegate.h"
#include "game/frame/ToolsFun.h"
#include "game/level/LevelLayer.h"

// Everything a case may leave behind, changed, then the one reset: a fresh process's values come
// back and the singletons are made again on their next use.
TEST(GameReset, PutsBackWhatAFreshProcessHas) {
    ScopedDataDir dir;
    eng::FileUtils::instance().setAssetRoot(KWAFE_BUILD_DIR "/assets");
    eng::Director::instance().runWithScene(eng::Scene::create());
    ToolsFun::sharedTools()->subActionTime(0.5f);
    HeroConfigData::sharedHeroConfigData()->coinTotal = 7;
    SettingData::sharedSettingData()->musicEnabled = 0;
    StoreConfigData::sharedStoreConfigData();
    CURRENT_LAYER = 1;
    gMapId = 2;
    LevelLayer::setMonsterZOrder(5);
    MonsterSprite::attackCounter(20) = 3;
    MonsterSprite::attackCounter(21) = 4;
    eng::Node* red = eng::Node::create();
    red->setColor({255, 0, 0});
    // The first call for id 77 stores the node's red as its normal colour; the white expected
    // after the reset shows that the entry was forgotten.
    MonsterSprite::flashNormalColour(77, red);
    int pauses = 0;
    AppDelegate::setLevelPauseHandler([&] { ++pauses; });

    resetGameState();

    EXPECT_EQ(eng::Director::instance().getRunningScene(), nullptr);
    EXPECT_EQ(ToolsFun::m_singleObject.peek(), nullptr);
    EXPECT_EQ(HeroConfigData::s_sharedHeroConfigData.peek(), nullptr);
    EXPECT_EQ(SettingData::s_sharedSettingData.peek(), nullptr);
    EXPECT_EQ(CURRENT_LAYER, 0);
    EXPECT_EQ(gMapId, -1);
    EXPECT_EQ(LevelLayer::getMonsterZOrder(), 2000);
    EXPECT_EQ(MonsterSprite::attackCounter(20), 0);
    EXPECT_EQ(MonsterSprite::attackCounter(21), 0);
    EXPECT_EQ(MonsterSprite::flashNormalColour(77, nullptr), (eng::Color3B{255, 255, 255}));
    {
        // The flag is raised again so that the pause path really runs; a count of 0 then proves
        // that the handler was dropped. Leaving the block also runs the delegate's destructor,
        // which releases the profile and the tools.
        AppDelegate app;
        CURRENT_LAYER = 1;
        app.applicationDidEnterBackground();  // no handler: no level to pause
        EXPECT_EQ(pauses, 0);
    }

    // The reset also covers the engine's file paths, so both are set again before anything is
    // loaded.
    eng::FileUtils::instance().setWritablePath(dir.path());
    eng::FileUtils::instance().setAssetRoot(KWAFE_BUILD_DIR "/assets");
    // The 7 was set in memory and never saved, so the new profile starts from the default 3000.
    EXPECT_EQ(HeroConfigData::sharedHeroConfigData()->coinTotal, 3000);
    EXPECT_FLOAT_EQ(ToolsFun::sharedTools()->getActionTime(), 1.5f);
}
