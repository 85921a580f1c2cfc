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
