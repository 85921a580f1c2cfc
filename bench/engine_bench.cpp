// Frame cost of the engine core: a scene of moving, scheduled nodes stepped on the null device.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace {

void BM_DirectorStep(benchmark::State& state) {
    auto& d = eng::Director::instance();
    d.reset();
    auto* scene = eng::Scene::create();
    const int count = int(state.range(0));
    int ticks = 0;
    for (int i = 0; i < count; ++i) {
        auto* n = eng::Node::create();
        n->setContentSize({40, 40});
        scene->addChild(n, i % 5);
        // Each cycle moves up 100 and back down 100 within a second, so nodes return to their
        // start and do not drift.
        n->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::EaseOut::create(eng::MoveBy::create(0.5f, {0, 100}), 2.0f), eng::MoveBy::create(0.5f, {0, -100}))));
        n->schedule("tick", [&ticks](float) { ++ticks; }, 0.1f);
    }
    d.runWithScene(scene);
    for (auto _ : state) d.step(1.0f / 60.0f);
    benchmark::DoNotOptimize(ticks);
    // Items are node steps: 10 iterations over 500 nodes count as 5000, which makes the two sizes
    // comparable per node.
    state.SetItemsProcessed(state.iterations() * count);
    // The scheduled callbacks refer to the local ticks, so the scene is dropped before that
    // variable ends.
    d.reset();
}
BENCHMARK(BM_DirectorStep)->Arg(100)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
