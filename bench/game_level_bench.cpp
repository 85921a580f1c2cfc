// The engine thread's frame step in a running level of the game itself: a story level entered
// through the loading screen on the built asset tree, its map scrolling, the hero running and
// five fingers swiping in circles, each drawing a blade trail with its particles. Stepped at
// 1/60 s into the null device (the game's and the engine's own work) and into SDL's software
// renderer on an 800 x 480 surface.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/BenchStage.h"
#include "engine/core/Director.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "game/level/LevelLayer.h"

namespace {

template <class Device>
void runLevel(benchmark::State& state, std::unique_ptr<Device> device) {
    bench::Engine engine("kwafe-level-bench", std::move(device), 1);
    if (!engine.ready(state)) return;
    // Story level 3 (map 0: three layers from a frame sheet), knife 3 (a knife with trail particles).
    LevelLayer* level = bench::enterLevel(0, 2, 3);
    if (!level) {
        state.SkipWithError("the level did not start");
        return;
    }
    auto& d = eng::Director::instance();
    bench::Fingers fingers(bench::swipeCircles, 1);
    fingers.down();
    auto frame = [&] {
        fingers.moves();
        d.step(bench::kFrame);
    };
    // Fill the trails and the particle pools before measuring.
    for (int i = 0; i < 60; ++i) frame();
    size_t live = 0;
    for (const auto& [id, line] : level->getLines()) live += line->pointCount >= 3;
    state.counters["trails_drawn"] = double(live);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    bench::realtimeCounter(state, double(state.iterations()), start);
    fingers.up();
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
