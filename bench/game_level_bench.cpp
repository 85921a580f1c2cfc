// The engine thread's frame step in a running level of the game itself: a story level entered
// through the loading screen on the built asset tree, its map scrolling, the hero running and
// five fingers swiping in circles, each drawing a blade trail with its particles. Stepped at
// 1/60 s into the null device (the game's and the engine's own work) and into SDL's software
// renderer on an 800 x 480 surface.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ScratchDir.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/Armature.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/LoadingLayer.h"
#include "game/frame/ToolsFun.h"
#include "game/level/LevelLayer.h"

namespace {

using Phase = eng::TouchDispatcher::Phase;
constexpr int kFingers = 5;
constexpr float kFrame = 1.0f / 60.0f;

// Finger i's point at move f (three moves a frame, as quick fingers give, so the trails stay
// long): circles of 60 points around spots spread over the right half.
eng::Vec2 fingerAt(int i, long f) {
    const float a = float(f) * 0.15f + float(i) * 1.3f;
    return eng::Vec2(300 + 100 * float(i) + 60 * std::cos(a), 180 + 40 * float(i % 3) + 60 * std::sin(a));
}

void touchAll(Phase phase, long f) {
    auto& d = eng::Director::instance();
    std::vector<std::pair<int, eng::Vec2>> points;
    for (int i = 0; i < kFingers; ++i) points.emplace_back(i + 1, d.convertToUI(fingerAt(i, f)));
    d.handleTouches(phase, points);
}

template <class Device>
void runLevel(benchmark::State& state, std::unique_ptr<Device> device) {
    const std::string assets = std::string(KWAFE_BUILD_DIR) + "/assets";
    if (!std::filesystem::exists(assets + "/ui/play.png")) {
        state.SkipWithError("the asset tree is not built (make build)");
        return;
    }
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    eng::setLogEcho(false);
    eng::ScratchDir dir("kwafe-level-bench");
    auto& d = eng::Director::instance();
    d.reset();
    d.setRenderDevice(std::move(device));
    d.setDesignResolutionSize(800, 480);
    d.setFrameSize(800, 480);
    eng::FileUtils::instance().setAssetRoot(assets);
    eng::FileUtils::instance().setWritablePath(dir.path().string());
    eng::UserDefault::instance().reset();
    eng::Audio::instance().setBackend(nullptr);
    eng::TextureCache::instance().setLockStep(true);
    eng::seedRandom(1);
    ToolsFun::sharedTools();
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/mainUi/maniUi.plist");
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    hero->gameMode = 0;
    hero->currentLevel = 2;  // map 0: three layers from a frame sheet
    hero->knife = 3;         // a knife with trail particles
    gMapId = -1;
    {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(LoadingLayer::create(), 1);
        d.runWithScene(scene);
        for (int i = 0; i < 120 && !LevelLayer::sharedLevelLayer(); ++i) d.step(kFrame);
        if (!LevelLayer::sharedLevelLayer()) {
            state.SkipWithError("the level did not start");
        } else {
            long f = 0;
            touchAll(Phase::Began, f);
            // Fill the trails and the particle pools before measuring.
            auto frame = [&] {
                for (int m = 0; m < 3; ++m) touchAll(Phase::Moved, f++);
                d.step(kFrame);
            };
            for (int i = 0; i < 60; ++i) frame();
            const auto start = std::chrono::steady_clock::now();
            size_t live = 0;
            for (const auto& [id, line] : LevelLayer::sharedLevelLayer()->getLines()) live += line->pointCount >= 3;
            state.counters["trails_drawn"] = double(live);
            for (auto _ : state) frame();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (seconds > 0) state.counters["x_realtime"] = double(state.iterations()) / 60.0 / seconds;
            touchAll(Phase::Ended, f);
        }
    }
    d.reset();
    eng::TextureCache::instance().shutdown();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::ArmatureDataManager::instance().removeAll();
    eng::TextureCache::instance().removeAllTextures();
    HeroConfigData::releaseHeroConfigData();
    ToolsFun::releaseTools();
    d.setRenderDevice(nullptr);
    eng::resetLogSink();
}

void BM_GameLevelFrameNullDevice(benchmark::State& state) {
    runLevel(state, std::make_unique<eng::NullRenderDevice>());
}
BENCHMARK(BM_GameLevelFrameNullDevice)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GameLevelFrameSdlSoftware(benchmark::State& state) {
    auto dev = std::make_unique<eng::SdlRenderDevice>(800, 480);
    if (!dev->isValid()) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    runLevel(state, std::move(dev));
}
BENCHMARK(BM_GameLevelFrameSdlSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
