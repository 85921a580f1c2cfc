// The contact pass's cost, side by side: a pass over 40 monsters and 50 items against the hero,
// either re-run every 30 µs by a free-running loop (how the game was first described), or made
// once per 1/60 s frame from a snapshot the engine thread takes, on the collision thread (the
// window, the phone) or inline on the engine thread (headless runs). All run at real-time pacing
// for half a second of game time per iteration; reported per second of game time: wake-ups of the
// collision thread, the CPU time it burns (the process's CPU time minus the engine thread's), and
// the engine thread's CPU time in the pass's calls (snapshot, hand-over, marks; inline, the pass).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "bench/BenchStage.h"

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
    bench::Engine engine{"kwafe-collision-bench", std::make_unique<eng::NullRenderDevice>()};
    bench::ActorStage actors{{"heroSprites/heroItem1B.plist", "monsters/monsterImages.plist"}};
    std::unique_ptr<MySpriteManager>& manager = actors.manager;

    Stage() {
        const int kinds[] = {0, 1, 7, 8, 12, 13};
        for (int i = 0; i < 40; ++i) {
            MonsterSprite* m = manager->createMonsterById(kinds[i % 6]);
            actors.map->addChild(m, 2);
            m->setPosition(float(420 + i % 8 * 45), float(60 + i / 8 * 80));
        }
        for (int i = 0; i < 50; ++i) {
            ItemSprite* coin = manager->createItemById(0);
            actors.map->addChild(coin, 2);
            coin->setPosition(float(400 + i % 10 * 38), float(40 + i / 10 * 90));
        }
    }
};

void report(benchmark::State& state, double wakeups, double cpu, double seconds, double engine = 0) {
    state.counters["wakeups_per_s"] = wakeups / seconds;
    // The difference of two clocks: with no other thread at work it is noise around 0.
    state.counters["cpu_ms_per_s"] = std::max(0.0, cpu) * 1000 / seconds;
    state.counters["engine_ms_per_s"] = engine * 1000 / seconds;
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

// One pass per frame, begun before drawing and finished after it, as the draw hooks make it.
void collisionPerFrame(benchmark::State& state, ContactPass where) {
    const ContactPass saved = MySpriteManager::defaultContactPass();
    MySpriteManager::setDefaultContactPass(where);
    Stage stage;
    stage.manager->spriteCollisiion();
    const int frames = int(kGameSeconds * 60);
    double wakeups = 0, cpu = 0, engine = 0, seconds = 0;
    for (auto _ : state) {
        const unsigned long passes0 = stage.manager->getPassCount();
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        auto next = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            next += kFrame;
            std::this_thread::sleep_until(next);
            const double e0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            stage.manager->beginCollisionPass();
            stage.manager->finishCollisionPass();
            engine += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - e0;
        }
        cpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        if (where == ContactPass::Thread) wakeups += double(stage.manager->getPassCount() - passes0);
        seconds += double(frames) / 60;
    }
    report(state, wakeups, cpu, seconds, engine);
    stage.manager->setThreadState(THREAD_STOP);
    MySpriteManager::setDefaultContactPass(saved);
}

// On the collision thread: handed over and waited for by the engine thread.
void BM_CollisionPerFrame(benchmark::State& state) { collisionPerFrame(state, ContactPass::Thread); }
BENCHMARK(BM_CollisionPerFrame)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Inline on the engine thread: no thread, no hand-over.
void BM_CollisionInline(benchmark::State& state) { collisionPerFrame(state, ContactPass::Inline); }
BENCHMARK(BM_CollisionInline)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
