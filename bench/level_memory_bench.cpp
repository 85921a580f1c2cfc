// Resident memory of a level, in a process of its own so that nothing measured before it is in
// the figures: the game's endless level entered through the loading screen and run for 90 s of
// game time without a player (the hero kept unhurt), the SDL renderer drawing only captures as
// `kwafe --headless` does. Reported in MiB: the process before the engine is set up, in the level
// just after entry, at the end, and the peak resident set over the whole run (VmHWM, started
// afresh at the benchmark's start).
#include <benchmark/benchmark.h>

#include "bench/BenchStage.h"

namespace {

void BM_EndlessPeakMemory(benchmark::State& state) {
    auto device = bench::makeDevice(1);
    if (!device) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    const bool peakReset = bench::resetPeakResident();
    const double atStart = bench::residentMiB();
    bench::Engine engine("kwafe-memory-bench", std::move(device), 9);
    if (!engine.ready(state)) return;
    double inLevel = 0;
    for (auto _ : state) {
        if (!bench::enterLevel(2, 0, 3)) {
            state.SkipWithError("the level did not start");
            return;
        }
        inLevel = bench::residentMiB();
        for (int f = 0; f < 90 * 60; ++f) bench::stepUnhurt();
    }
    state.counters["rss_before_mib"] = atStart;
    state.counters["rss_level_start_mib"] = inLevel;
    state.counters["rss_end_mib"] = bench::residentMiB();
    // Without the reset the peak is the process's since its start (the same here but for the
    // benchmark library's own start-up).
    state.counters[peakReset ? "peak_mib" : "process_peak_mib"] = bench::peakResidentMiB();
}
BENCHMARK(BM_EndlessPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
