// The collision thread's cost, side by side: a pass over 40 monsters and 50 items against the
// hero, either re-run every 30 µs by a free-running loop (how the game was first described) or
// made once per 1/60 s frame, started and waited for by the engine thread (how the manager paces
// it). Both run at real-time pacing for half a second of game time per iteration; reported per
// second of game time: wake-ups of the collision thread and the CPU time it burns (the process's
// CPU time minus the engine thread's, which only sleeps and hands over).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "engine/base/Random.h"
#include "engine/base/ScratchDir.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"

namespace {

constexpr double kGameSeconds = 0.5;
constexpr auto kFrame = std::chrono::microseconds(16667);

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A level's worth of actors standing in the play area, away from the hero.
struct Stage {
    eng::ScratchDir scratch{"kwafe-collision-bench"};
    QuietSpriteLevelHooks hooks;
    std::unique_ptr<MySpriteManager> manager;

    Stage() {
        eng::FileUtils::instance().setAssetRoot(KWAFE_BUILD_DIR "/assets");
        eng::FileUtils::instance().setWritablePath(scratch.str());
        auto& d = eng::Director::instance();
        d.reset();
        d.setRenderDevice(std::make_unique<eng::NullRenderDevice>());
        eng::seedRandom(42);
        HeroConfigData::sharedHeroConfigData()->gameMode = 0;
        ToolsFun::sharedTools();
        for (const char* sheet : {"heroSprites/heroItem1B.plist", "monsters/monsterImages.plist"})
            eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
        eng::Scene* scene = eng::Scene::create();
        eng::Node* map = eng::Node::create();
        scene->addChild(map);
        d.runWithScene(scene);
        d.step(1.0f / 60);

        HeroSprite* hero = HeroSprite::createHeroById(1);
        hero->setPosition(350 * gScaleY, hero->getMinHeight() * gScaleY);
        map->addChild(hero, 2001);
        hero->release();
        hooks.hero = hero;
        manager = std::make_unique<MySpriteManager>(&hooks);
        const int kinds[] = {0, 1, 7, 8, 12, 13};
        for (int i = 0; i < 40; ++i) {
            MonsterSprite* m = manager->createMonsterById(kinds[i % 6]);
            map->addChild(m, 2);
            m->setPosition(float(420 + i % 8 * 45), float(60 + i / 8 * 80));
        }
        for (int i = 0; i < 50; ++i) {
            ItemSprite* coin = manager->createItemById(0);
            map->addChild(coin, 2);
            coin->setPosition(float(400 + i % 10 * 38), float(40 + i / 10 * 90));
        }
    }
    ~Stage() {
        manager.reset();
        eng::Director::instance().reset();
    }
};

void report(benchmark::State& state, double wakeups, double cpu, double seconds) {
    state.counters["wakeups_per_s"] = wakeups / seconds;
    state.counters["cpu_ms_per_s"] = cpu * 1000 / seconds;
}

// The free-running loop: a pass, then a 30 µs sleep, for as long as the level runs.
void BM_CollisionLoop30us(benchmark::State& state) {
    Stage stage;
    double wakeups = 0, cpu = 0, seconds = 0;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<long> passes{0};
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        std::thread loop([&] {
            while (!stop.load()) {
                stage.manager->collisionPass();
                passes.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(30));
            }
        });
        std::this_thread::sleep_for(std::chrono::duration<double>(kGameSeconds));
        stop = true;
        loop.join();
        cpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        wakeups += double(passes.load());
        seconds += kGameSeconds;
    }
    report(state, wakeups, cpu, seconds);
}
BENCHMARK(BM_CollisionLoop30us)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The paced thread: one pass per frame, handed over and waited for by the engine thread.
void BM_CollisionPerFrame(benchmark::State& state) {
    Stage stage;
    stage.manager->spriteCollisiion();
    const int frames = int(kGameSeconds * 60);
    double wakeups = 0, cpu = 0, seconds = 0;
    for (auto _ : state) {
        const unsigned long passes0 = stage.manager->getPassCount();
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        auto next = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            next += kFrame;
            std::this_thread::sleep_until(next);
            stage.manager->beginCollisionPass();
            stage.manager->finishCollisionPass();
        }
        cpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        wakeups += double(stage.manager->getPassCount() - passes0);
        seconds += double(frames) / 60;
    }
    report(state, wakeups, cpu, seconds);
}
BENCHMARK(BM_CollisionPerFrame)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
