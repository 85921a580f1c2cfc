// Frame cost of the swipe layer at its fullest: five fingers circling, so five live trails of 16
// points and five particle systems emitting, stepped and drawn at 1/60 s into the null device
// (the layer's own work) and into SDL's software renderer on an 800 x 480 surface. Knife 1's
// colours have alpha 0 (premultiplied blending drawn as an additive pass in software), knife 2's
// are opaque.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include "bench/BenchStage.h"
#include "engine/core/Director.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "game/SpriteObject/DrawLines.h"

namespace {

using namespace eng;

// Per-frame figures a device can tell: triangles handed to it, SDL calls made.
long drawCount(const NullRenderDevice& d) { return d.trianglesDrawn(); }
long drawCount(const SdlRenderDevice& d) { return d.geometryCalls(); }
const char* drawCountName(const NullRenderDevice&) { return "triangles"; }
const char* drawCountName(const SdlRenderDevice&) { return "sdl_geometry"; }

// Finger i's position after `move` move events: a circle of its own, 12 points a move along it.
Vec2 fingerAt(int i, long move) {
    const float r = 70, a = float(move) * 12.0f / r + float(i);
    return {140.0f + 130.0f * float(i) + r * std::cos(a), 240.0f + r * std::sin(a)};
}

template <class Device>
void runTrails(benchmark::State& state, std::unique_ptr<Device> device) {
    Device& dev = *device;
    bench::Engine engine("kwafe-trail-bench", std::move(device));
    if (!engine.ready(state)) return;
    auto& d = Director::instance();
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    d.step(bench::kFrame);
    DrawLines* layer = DrawLines::create();
    layer->setParticle(int(state.range(0)));
    layer->setTouchEnabled(true);
    scene->addChild(layer);

    bench::Fingers fingers(fingerAt, 0);
    fingers.down();
    auto oneFrame = [&] {
        fingers.moves();
        d.step(bench::kFrame);
    };
    // Full trails and particle pools before measuring.
    for (int i = 0; i < 60; ++i) oneFrame();
    const long before = drawCount(dev);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) oneFrame();
    bench::realtimeCounter(state, double(state.iterations()), start);
    state.counters[drawCountName(dev)] = double(drawCount(dev) - before) / double(state.iterations());
    int live = 0, points = 0;
    for (const auto& t : layer->getTrailStates()) {
        live += t.live;
        points += t.points;
    }
    unsigned particles = 0;
    for (size_t i = 0; i < layer->getParticleCount(); ++i) particles += layer->getParticle(i)->getParticleCount();
    state.counters["live_trails"] = live;
    state.counters["trail_points"] = points;
    state.counters["particles"] = particles;
}

void BM_TrailsNullDevice(benchmark::State& state) { runTrails(state, std::make_unique<NullRenderDevice>()); }
BENCHMARK(BM_TrailsNullDevice)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TrailsSdlSoftware(benchmark::State& state) {
    auto dev = std::make_unique<SdlRenderDevice>(800, 480);
    if (!dev->isValid()) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    runTrails(state, std::move(dev));
}
BENCHMARK(BM_TrailsSdlSoftware)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
