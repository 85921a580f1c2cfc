#pragma once
// What the game's screen tests share: a node search, and a stage that starts the real screens
// as a first start does, on the null render device and the generated asset tree.
#include <cstdint>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ScratchDir.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Recorder.h"
#include "game/data/HeroConfigData.h"
#include "game/data/SettingData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"

// The first node of type T below `node` (itself included), depth first.
template <class T>
T* findNode(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (eng::Node* child : node->getChildren())
        if (T* hit = findNode<T>(child)) return hit;
    return nullptr;
}

class ScreenStage : public testing::Test {
protected:
    explicit ScreenStage(const char* scratchPrefix) : scratch_(scratchPrefix), dir_(scratch_.path()) {}

    // A fresh profile and settings, as on a first start, with the sheets the logo scene and the
    // main menu (its lottery marks) load before any other screen.
    void startFresh(uint32_t seed) {
        resetGameState();
        eng::Director::instance().setRenderDevice(std::make_unique<eng::NullRenderDevice>());
        eng::FileUtils::instance().setAssetRoot(KWAFE_BUILD_DIR "/assets");
        eng::FileUtils::instance().setWritablePath(dir_.string());
        eng::seedRandom(seed);
        hero()->parseXml(HeroConfigData().toXml());
        hero()->gameMode = 0;
        SettingData::sharedSettingData()->parseXml(SettingData().toXml());
        // Creating the singletons in a fresh process writes their files; a test sees only its own saves.
        std::filesystem::remove(dir_ / "HeroConfig.xml");
        std::filesystem::remove(dir_ / "setting.xml");
        ToolsFun::sharedTools();
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/mainUi/maniUi.plist");
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/gamebleUi_1/gamebleUi/gambleBlink.plist");
    }
    void TearDown() override {
        // A missing image, frame or widget is logged: the screens must find all they ask for.
        EXPECT_EQ(eng::logErrorCount(), 0);
        resetGameState();
    }

    static HeroConfigData* hero() { return HeroConfigData::sharedHeroConfigData(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::instance().step(1.0f / 60);
    }

    eng::Recorder recorder_;  // the sounds and messages of this test only
    eng::ScratchDir scratch_;
    std::filesystem::path dir_;
};
