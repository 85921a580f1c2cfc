// Frame cost of a busy level's actors: 40 monsters of every ordinary kind on their patterns and
// 50 coins (bench::ActorLoad), moved by the sprite manager and the engine's actions and drawn
// into the null device at 1/60 s, on a bare map without the rest of a level.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BenchStage.h"
#include "engine/core/Director.h"

namespace {

void BM_ActorsFrame(benchmark::State& state) {
    bench::Engine engine("kwafe-sprites-bench", std::make_unique<eng::NullRenderDevice>());
    if (!engine.ready(state)) return;
    bench::ActorStage stage({"heroSprites/heroItem1B.plist", "monsters/monsterImages.plist", "monsters/monster3.plist",
                             "monsters/monster5.plist", "monsters/monster6.plist"},
                            360);
    bench::ActorLoad load(*stage.manager, stage.map, stage.hero);
    load.fill();
    auto& d = eng::Director::instance();
    auto oneFrame = [&] {
        stage.manager->updateMySprite(bench::kFrame);
        d.step(bench::kFrame);
        load.keepLevel();
    };
    for (int i = 0; i < 120; ++i) oneFrame();
    const long before = load.spawned();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) oneFrame();
    bench::realtimeCounter(state, double(state.iterations()), start);
    state.counters["respawns_per_frame"] = double(load.spawned() - before) / double(state.iterations());
    state.counters["monsters"] = double(load.monsters());
    state.counters["items"] = double(load.items());
}
BENCHMARK(BM_ActorsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
