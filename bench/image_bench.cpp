// Decoding a level's images: the 16 of the endless level's loading screen (imageListFor), read
// into memory first so that only decoding is timed, side by side:
//   BM_LevelImagesSdlImage      SDL_image, a conversion to RGBA and a copy: the device's path
//                               before it decoded PNG files itself
//   BM_LevelImagesDevice/T      the SDL device's decodeImage, on T threads sharing the list (T 1
//                               is the texture loader as it is, one thread)
//   BM_LevelImagesSizesOnly     the device decoding on first draw, as headless runs have it: the
//                               sizes alone
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchStage.h"
#include "engine/platform/FileUtils.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "game/frame/LoadingLayer.h"

namespace {

std::vector<std::string> levelImages() {
    std::vector<std::string> paths;
    for (const std::string& name : LoadingLayer::imageListFor(2, 0, 0, 0))
        paths.push_back(eng::FileUtils::instance().fullPathForFilename(name));
    return paths;
}

void counters(benchmark::State& state, const std::vector<std::string>& paths, double bytes) {
    state.counters["images"] = double(paths.size());
    state.counters["rgba_mib"] = bytes / (1024.0 * 1024.0);
}

void BM_LevelImagesSdlImage(benchmark::State& state) {
    bench::Engine engine("kwafe-image-bench", bench::makeDevice(0));
    if (!engine.ready(state)) return;
    const auto paths = levelImages();
    double bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string& p : paths) {
            auto data = eng::FileUtils::instance().getFileDataAtPath(p);
            if (!data) continue;
            SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(data->data(), int(data->size())), 1, "png");
            SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (rgba) {
                std::vector<uint8_t> pixels(size_t(rgba->w) * size_t(rgba->h) * 4);
                for (int y = 0; y < rgba->h; ++y)
                    std::memcpy(pixels.data() + size_t(y) * size_t(rgba->w) * 4,
                                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                                size_t(rgba->w) * 4);
                bytes += double(pixels.size());
                benchmark::DoNotOptimize(pixels.data());
            }
            SDL_FreeSurface(rgba);
            SDL_FreeSurface(s);
        }
    }
    counters(state, paths, bytes);
}
BENCHMARK(BM_LevelImagesSdlImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void runDevice(benchmark::State& state, bool sizesOnly) {
    eng::SdlRenderDevice device(16, 16);
    if (!device.isValid()) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    device.setDecodesOnFirstDraw(sizesOnly);
    bench::Engine engine("kwafe-image-bench", bench::makeDevice(0));
    if (!engine.ready(state)) return;
    const auto paths = levelImages();
    const int threads = int(state.range(0));
    std::atomic<double> bytes{0};
    for (auto _ : state) {
        bytes = 0;
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i; (i = next.fetch_add(1)) < paths.size();) {
                const eng::DecodedImage img = device.decodeImage(paths[i]);
                bytes = bytes + double(img.pixels.size());
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
    }
    counters(state, paths, bytes);
}

void BM_LevelImagesDevice(benchmark::State& state) { runDevice(state, false); }
BENCHMARK(BM_LevelImagesDevice)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelImagesSizesOnly(benchmark::State& state) { runDevice(state, true); }
BENCHMARK(BM_LevelImagesSizesOnly)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
