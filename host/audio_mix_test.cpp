// The mix stays clean: a minute of a busy story level (the built-in player cutting, explosions,
// coins, a sprint and the music) recorded through SDL's disk audio driver has no sample at or
// above -1 dBFS, so none clipped, and is not silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/TestSupport.h"

namespace host {
namespace {

using namespace host::testing;

TEST(AudioMix, AMinuteOfABusyLevelNeverClips) {
    if (!haveAssets()) GTEST_SKIP() << "assets not built";
    TempDir dir;
    const fs::path raw = dir / "mix.raw";
    ASSERT_EQ(runKwafe(dir, "--level story:6 --autoplay --unhurt --seconds 62 --record-audio '" + raw.string() + "'"), 0)
        << readFile(dir / "log.txt");
    const std::string bytes = readFile(raw);
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    // 16-bit stereo at 44.1 kHz, in step with the game's clock.
    ASSERT_GE(s.size(), size_t(62 * 44100 * 2 * 0.99)) << "the recording is short";

    const int over = int(0.891 * 32768);  // -1 dBFS
    long clipped = 0, hot = 0;
    double loudest = 0;
    const size_t window = 44100 / 20 * 2;  // 50 ms
    for (size_t i = 0; i < s.size(); ++i) {
        const int a = std::abs(int(s[i]));
        clipped += a >= 32767;
        hot += a > over;
    }
    for (size_t i = 0; i + window <= s.size(); i += window) {
        double sum = 0;
        for (size_t k = i; k < i + window; ++k) sum += double(s[k]) * s[k];
        loudest = std::max(loudest, std::sqrt(sum / double(window)) / 32768);
    }
    EXPECT_EQ(clipped, 0);
    EXPECT_EQ(hot, 0) << "samples above -1 dBFS";
    EXPECT_GT(20 * std::log10(loudest), -30) << "the level is all but silent";
}

}  // namespace
}  // namespace host
