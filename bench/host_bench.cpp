// The whole game headless, as `kwafe --headless` runs it: one game minute (3600 frames of 1/60 s)
// per iteration, start-up and asset loading included, on a fresh profile each time.
//   BM_HeadlessMenuMinute     the main menu after the logo, no input
//   BM_HeadlessLotteryMinute  the lottery opened over the menu, a draw every two seconds
//   BM_HeadlessAutoplayLevel  the built-in player plays a level to its results, as the level
//                             report runs it (story 5, challenge 4-2): one run per iteration
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/ScratchDir.h"
#include "host/Host.h"
#include "host/Options.h"

namespace {

// Runs the game headless `state.iterations()` times with the options `setUp` fills, each on a
// fresh profile; the rate of game seconds (frames of 1/60 s) to wall seconds is a counter.
void runHeadless(benchmark::State& state, const std::function<void(host::Options&, const eng::ScratchDir&)>& setUp) {
    const std::string assets = std::string(KWAFE_BUILD_DIR) + "/assets";
    if (!std::filesystem::exists(assets + "/ui/play.png")) {
        state.SkipWithError("the asset tree is not built (make build)");
        return;
    }
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    eng::setLogEcho(false);
    std::unique_ptr<eng::ScratchDir> dir;  // made and removed while the timer is paused
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dir.reset();
        dir = std::make_unique<eng::ScratchDir>("kwafe-bench");
        host::Options o;
        o.headless = true;
        o.seed = 1;
        o.assets = assets;
        o.dataDir = (*dir / "data").string();
        o.afterStep = [&frames] { ++frames; };
        setUp(o, *dir);
        state.ResumeTiming();
        if (host::runHost(o) != 0) state.SkipWithError("the game did not run");
    }
    eng::resetLogSink();
    state.counters["game_s_per_s"] = benchmark::Counter(double(frames) / 60.0, benchmark::Counter::kIsRate);
}

void runMinute(benchmark::State& state, const std::string& script) {
    runHeadless(state, [&script](host::Options& o, const eng::ScratchDir& dir) {
        o.seconds = 60;
        if (!script.empty()) {
            o.script = (dir / "script.txt").string();
            std::ofstream(o.script) << script;
        }
    });
}

void BM_HeadlessMenuMinute(benchmark::State& state) { runMinute(state, ""); }
BENCHMARK(BM_HeadlessMenuMinute)->Unit(benchmark::kMillisecond)->MinTime(2.0);

std::string lotteryScript() {
    // Open the lottery at 3.5 s (the menu is up after the 3 s logo), then press the first draw
    // button every two seconds: the spin, its prize and whatever the profile can still pay for.
    std::string s = "3.5 tap 48 48\n";
    for (int t = 5; t < 60; t += 2) s += std::to_string(t) + " tap 215 108\n";
    return s;
}

void BM_HeadlessLotteryMinute(benchmark::State& state) { runMinute(state, lotteryScript()); }
BENCHMARK(BM_HeadlessLotteryMinute)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Arguments: mode (0 story, 1 challenge), level, small level.
void BM_HeadlessAutoplayLevel(benchmark::State& state) {
    const host::LevelChoice level{int(state.range(0)), int(state.range(1)), int(state.range(2))};
    runHeadless(state, [&level](host::Options& o, const eng::ScratchDir&) {
        o.seconds = 400;  // the level report's bound; the run ends at the results long before
        o.seed = 0;
        o.level = level;
        o.autoplay = true;
        o.autoplayRuns = 1;
    });
}
BENCHMARK(BM_HeadlessAutoplayLevel)->Args({0, 5, 0})->Args({1, 3, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
