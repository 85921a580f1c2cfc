// The game's own endless level, entered through the loading screen on the built asset tree, the
// hero kept unhurt (as `kwafe --unhurt`) so a run without a player goes on:
//   BM_EndlessPeakFrame*   the engine thread's frame step at the busiest: the level's own spawns
//                          plus 40 monsters of every ordinary kind and 50 coins kept level
//                          (bench::ActorLoad, through the level's own coin path), five fingers
//                          swiping with their trails and particles; null device and SDL software
//                          renderer side by side
//   BM_EndlessPeakFrameSpread* the same frames timed one by one (6,000 null, 1,500 SDL): p50, p99, max
//   BM_EndlessSoftwareFramesAsSdl  not a time: 1,500 of those frames in software, every fifth drawn
//                          again twice, by the device's own rasteriser and by SDL alone, and the
//                          two compared byte for byte; fails on the first frame that differs
//   BM_EndlessRun/D        a minute of game time, no input: game seconds per wall second with the
//                          null device (D 0), the SDL renderer drawing only captures and the
//                          contact pass inline as `kwafe --headless` does (1), and drawing every
//                          frame (2)
//   BM_LevelEntry          a cold entry, split: the definition tables, the loading screen's images,
//                          the level's build and its first frame (drawn by the SDL renderer)
// The level's memory is measured in a process of its own: level_memory_bench.cpp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchStage.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "engine/content/Animation.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/effects/Armature.h"
#include "engine/effects/ParticleSystem.h"
#include "game/data/DataInitial.h"
#include "game/data/LevelData.h"
#include "game/frame/LoadingLayer.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapNode.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEndless = 2;
constexpr int kKnife = 3;  // a knife with trail particles

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

using bench::makeDevice;
using bench::stepUnhurt;

// --- the busiest frame -----------------------------------------------------------------------

// The busiest level on `deviceKind`, its trails and particle pools full and the level's own
// spawns under way; frame() is one step of it.
struct PeakStage {
    PeakStage(benchmark::State& state, int deviceKind, ContactPass pass = ContactPass::Thread)
        : savedPass(MySpriteManager::defaultContactPass()) {
        MySpriteManager::setDefaultContactPass(pass);
        auto device = makeDevice(deviceKind);
        if (!device) {
            state.SkipWithError("no SDL software renderer");
            return;
        }
        engine = std::make_unique<bench::Engine>("kwafe-endless-bench", std::move(device), 3);
        if (!engine->ready(state)) return;
        level = bench::enterLevel(kEndless, 0, kKnife);
        if (!level || !level->getSpriteManager()) {
            state.SkipWithError("the level did not start");
            level = nullptr;
            return;
        }
        load = std::make_unique<bench::ActorLoad>(*level->getSpriteManager(), level->getMapNode(),
                                                  level->getHeroSprite(),
                                                  [l = level](eng::Vec2 at) { return l->createItem(0, 1, at); });
        load->fill();
        fingers.down();
        for (int i = 0; i < 120; ++i) frame();
    }
    ~PeakStage() {
        if (level) fingers.up();
        MySpriteManager::setDefaultContactPass(savedPass);
    }
    bool ready() const { return level != nullptr; }
    void frame() {
        fingers.moves();
        stepUnhurt();
        load->keepLevel();
    }
    void counters(benchmark::State& state) const {
        state.counters["monsters"] = double(load->monsters());
        state.counters["items"] = double(load->items());
        size_t live = 0;
        for (const auto& [id, line] : level->getLines()) live += line->pointCount >= 3;
        unsigned particles = 0;
        for (size_t i = 0; i < level->getParticleCount(); ++i) particles += level->getParticle(i)->getParticleCount();
        state.counters["trails"] = double(live);
        state.counters["trail_particles"] = double(particles);
    }

    ContactPass savedPass;
    std::unique_ptr<bench::Engine> engine;
    LevelLayer* level = nullptr;
    std::unique_ptr<bench::ActorLoad> load;
    bench::Fingers fingers{bench::swipeCircles, 1};
};

void runPeakFrame(benchmark::State& state, int deviceKind) {
    PeakStage stage(state, deviceKind);
    if (!stage.ready()) return;
    const long before = stage.load->spawned();
    const auto start = Clock::now();
    for (auto _ : state) stage.frame();
    bench::realtimeCounter(state, double(state.iterations()), start);
    state.counters["respawns_per_frame"] = double(stage.load->spawned() - before) / double(state.iterations());
    stage.counters(state);
}

// The same frames timed one by one (the first argument: how many; 6,000 are 100 s of game time)
// give the spread, where a mean hides the frames that miss their budget; the second says where
// the contact pass runs (0 its thread, as in the window; 1 inline, as headless runs have it).
// Counters in microseconds.
void runPeakFrameSpread(benchmark::State& state, int deviceKind) {
    PeakStage stage(state, deviceKind, state.range(1) ? ContactPass::Inline : ContactPass::Thread);
    if (!stage.ready()) return;
    const int kFrames = int(state.range(0));
    std::vector<double> us;
    us.reserve(kFrames);
    for (auto _ : state) {
        us.clear();
        for (int f = 0; f < kFrames; ++f) {
            const auto t = Clock::now();
            stage.frame();
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
        }
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * double(us.size())))]; };
    double sum = 0;
    for (double u : us) sum += u;
    state.counters["mean_us"] = sum / double(us.size());
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = us.back();
    stage.counters(state);
}

void BM_EndlessPeakFrameNullDevice(benchmark::State& state) { runPeakFrame(state, 0); }
BENCHMARK(BM_EndlessPeakFrameNullDevice)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EndlessPeakFrameSdlSoftware(benchmark::State& state) { runPeakFrame(state, 2); }
BENCHMARK(BM_EndlessPeakFrameSdlSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EndlessPeakFrameSpreadNullDevice(benchmark::State& state) { runPeakFrameSpread(state, 0); }
BENCHMARK(BM_EndlessPeakFrameSpreadNullDevice)->Args({6000, 0})->Args({6000, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EndlessPeakFrameSpreadSdlSoftware(benchmark::State& state) { runPeakFrameSpread(state, 2); }
BENCHMARK(BM_EndlessPeakFrameSpreadSdlSoftware)->Args({1500, 0})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EndlessSoftwareFramesAsSdl(benchmark::State& state) {
    PeakStage stage(state, 2);
    if (!stage.ready()) return;
    auto* dev = dynamic_cast<eng::SdlRenderDevice*>(&eng::Director::instance().getRenderDevice());
    if (!dev) {
        state.SkipWithError("not the SDL device");
        return;
    }
    // The scene as it stands: the step's own drawing moves the trails and particles on, so the
    // step's frame is not the picture to compare.
    auto draw = [&](bool own) {
        dev->setOwnRasteriser(own);
        dev->beginFrame(eng::Color4B{0, 0, 0, 255});
        eng::Director::instance().drawScene();
        dev->endFrame();
        dev->setOwnRasteriser(true);
        return dev->readPixels();
    };
    long compared = 0;
    for (auto _ : state) {
        for (int f = 0; f < int(state.range(0)); ++f) {
            stage.frame();
            if (f % 5) continue;
            const eng::DecodedImage own = draw(true);
            const eng::DecodedImage sdl = draw(false);
            ++compared;
            if (!own.ok() || own.pixels != sdl.pixels) {
                state.SkipWithError(("frame " + std::to_string(f) + " differs from SDL's").c_str());
                return;
            }
        }
    }
    state.counters["frames_compared"] = double(compared);
    stage.counters(state);
}
BENCHMARK(BM_EndlessSoftwareFramesAsSdl)->Arg(1500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- simulation speed ------------------------------------------------------------------------

void BM_EndlessRun(benchmark::State& state) {
    auto device = makeDevice(int(state.range(0)));
    if (!device) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    // The headless device runs the contact pass inline, as `kwafe --headless` does.
    const ContactPass savedPass = MySpriteManager::defaultContactPass();
    MySpriteManager::setDefaultContactPass(state.range(0) == 1 ? ContactPass::Inline : ContactPass::Thread);
    struct Restore {
        ContactPass pass;
        ~Restore() { MySpriteManager::setDefaultContactPass(pass); }
    } restore{savedPass};
    bench::Engine engine("kwafe-endless-run-bench", std::move(device), 5);
    if (!engine.ready(state)) return;
    if (!bench::enterLevel(kEndless, 0, kKnife)) {
        state.SkipWithError("the level did not start");
        return;
    }
    constexpr int kFrames = 3600;
    double wall = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int f = 0; f < kFrames; ++f) stepUnhurt();
        wall += msSince(start) / 1000;
    }
    if (wall > 0) state.counters["game_s_per_s"] = double(state.iterations()) * kFrames / 60.0 / wall;
    if (LevelLayer* level = LevelLayer::sharedLevelLayer())
        state.counters["monsters_met"] = double(level->getCountMonsterAppear());
}
BENCHMARK(BM_EndlessRun)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- level entry -----------------------------------------------------------------------------

// Lets go of the last entry's level and of every image and sheet, so the next entry is cold.
void forgetLevel() {
    eng::Director::instance().reset();
    eng::TextureCache::instance().removeAllTextures();
    eng::AnimationCache::instance().removeAllAnimations();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::ArmatureDataManager::instance().removeAll();
    eng::clearParticleConfigCache();
}

void BM_LevelEntry(benchmark::State& state) {
    auto device = makeDevice(2);
    if (!device) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    bench::Engine engine("kwafe-entry-bench", std::move(device), 7);
    if (!engine.ready(state)) return;
    auto& d = eng::Director::instance();
    double tables = 0, images = 0, build = 0, first = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetLevel();
        state.ResumeTiming();
        // The game reads its tables once per process (the loading thread's first entry); here
        // they are read afresh, as that first entry does.
        auto t = Clock::now();
        {
            DataInitial data(true);
            LevelData levels(true);
            benchmark::DoNotOptimize(&data);
            benchmark::DoNotOptimize(&levels);
        }
        tables += msSince(t);

        t = Clock::now();
        bench::startLevelEntry(kEndless, 0, kKnife);
        const unsigned long frame0 = d.getTotalFrames();
        auto imagesIn = [] {
            const LoadingLayer* l = LoadingLayer::current();
            return l && l->loadedCount() == int(l->imageList().size());
        };
        for (int i = 0; i < 240 && !imagesIn() && !LevelLayer::sharedLevelLayer(); ++i) d.step(bench::kFrame);
        images += msSince(t);

        t = Clock::now();
        for (int i = 0; i < 240 && !LevelLayer::sharedLevelLayer(); ++i) d.step(bench::kFrame);
        build += msSince(t);
        if (!LevelLayer::sharedLevelLayer()) {
            state.SkipWithError("the level did not start");
            return;
        }
        frames += double(d.getTotalFrames() - frame0);

        t = Clock::now();
        d.step(bench::kFrame);
        first += msSince(t);
    }
    const double n = double(state.iterations());
    state.counters["tables_ms"] = tables / n;
    state.counters["images_ms"] = images / n;
    state.counters["build_ms"] = build / n;
    state.counters["first_frame_ms"] = first / n;
    state.counters["loading_frames"] = frames / n;
}
BENCHMARK(BM_LevelEntry)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
