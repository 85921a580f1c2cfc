#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>

#include "host/FrameStats.h"
#include "host/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using host::FrameStats;

TEST(FrameStats, EmptyRunReportsNoFrames) {
    FrameStats s;
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.percentile(50), 0ns);
    EXPECT_EQ(s.percentile(100), 0ns);
    EXPECT_EQ(s.slowCount(), 0);
    EXPECT_EQ(s.frozenCount(), 0);
    EXPECT_EQ(s.report(), "kwafe: frame times: no frames");
    EXPECT_EQ(s.report("frame intervals"), "kwafe: frame intervals: no frames");
}

// 1 ... 100 ms, one frame each, shuffled: the p-th percentile is the p-th frame.
TEST(FrameStats, PercentilesAreNearestRanks) {
    FrameStats s;
    for (int i = 0; i < 100; ++i) s.record(std::chrono::milliseconds((i * 37) % 100 + 1));
    const struct {
        double p;
        std::chrono::nanoseconds want;
    } cases[] = {{0, 1ms}, {1, 1ms}, {50, 50ms}, {50.5, 51ms}, {90, 90ms}, {99, 99ms}, {100, 100ms}};
    for (const auto& c : cases) EXPECT_EQ(s.percentile(c.p), c.want) << "p" << c.p;
    EXPECT_EQ(s.max(), 100ms);
    EXPECT_EQ(s.count(), 100);
}

// Times fall into bins: 10 µs below 100 ms, 1 ms up to 10 s, beyond that only the maximum is
// exact. A percentile never exceeds the largest time recorded.
TEST(FrameStats, ResolutionOfTheHistogram) {
    FrameStats fine;
    fine.record(16'705'000ns);
    fine.record(16'709'999ns);
    EXPECT_EQ(fine.percentile(50), 16'700'000ns);
    EXPECT_EQ(fine.percentile(100), 16'709'999ns);

    FrameStats coarse;
    for (FrameStats::Duration t : std::initializer_list<FrameStats::Duration>{250'400'000ns, 250'900'000ns, 12s}) coarse.record(t);
    EXPECT_EQ(coarse.percentile(30), 250ms);
    EXPECT_EQ(coarse.percentile(60), 250ms);
    EXPECT_EQ(coarse.percentile(90), 12s);

    FrameStats one;
    one.record(3'333'333ns);
    EXPECT_EQ(one.percentile(99), 3'330'000ns);
    EXPECT_EQ(one.percentile(100), 3'333'333ns);
}

// "Over" is strictly more than the threshold; a negative time (a clock that stepped back) counts
// as zero.
TEST(FrameStats, SlowAndFrozenThresholds) {
    FrameStats s;
    for (FrameStats::Duration t : std::initializer_list<FrameStats::Duration>{16'700'000ns, 16'700'001ns, 17ms, 700ms, 700'000'001ns, 2s, -5ms}) s.record(t);
    EXPECT_EQ(s.slowCount(), 5);
    EXPECT_EQ(s.frozenCount(), 2);
    EXPECT_EQ(s.percentile(1), 0ns);
    EXPECT_EQ(s.max(), 2s);
    EXPECT_EQ(s.report(),
              "kwafe: frame times of 7 frames: p50 17.00 ms, p90 2000.00 ms, p99 2000.00 ms, max 2000.00 ms; "
              "over 16.7 ms: 5, over 700 ms: 2");
}

// Headless, every step is a frame; the report goes to standard output at exit.
TEST(FrameStats, HeadlessRunPrintsTheReportOnlyWhenAsked) {
    host::testing::TempDir dir;
    ASSERT_EQ(host::testing::runKwafe(dir, "--frames 30 --stats"), 0);
    const std::string out = host::testing::readFile(dir / "out.txt");
    EXPECT_NE(out.find("kwafe: frame times of 30 frames: p50 "), std::string::npos) << out;
    EXPECT_NE(out.find(", over 700 ms: "), std::string::npos) << out;
    EXPECT_EQ(out.find("frame intervals"), std::string::npos) << out;  // the window's alone
    ASSERT_EQ(host::testing::runKwafe(dir, "--frames 30"), 0);
    EXPECT_EQ(host::testing::readFile(dir / "out.txt").find("frame times"), std::string::npos);
}

}  // namespace
