#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "host/StepClock.h"

namespace host {
namespace {

constexpr double kStep = StepClock::kStep;

// Steady frame rates: the game advances by the real time elapsed, one step at a time.
TEST(StepClock, FrameRatesGiveWholeStepsThatAddUpToTheRealTime) {
    struct Case {
        const char* what;
        std::vector<double> frames;  // real frame times, repeated
        int repeats;
        int totalSteps;
        int maxPerFrame;
    };
    const double ns = 1e-9;
    const std::vector<Case> cases = {
        {"60 Hz, exact", {kStep}, 600, 600, 1},
        {"30 Hz, exact", {2 * kStep}, 300, 600, 2},
        {"60 Hz in whole nanoseconds", {16666666 * ns, 16666667 * ns, 16666667 * ns}, 200, 600, 1},
        {"60 Hz with a millisecond of jitter", {kStep - 0.001, kStep + 0.001}, 300, 600, 1},
        {"240 Hz", {kStep / 4}, 2400, 600, 1},
        {"144 Hz", {1.0 / 144}, 1440, 600, 1},
    };
    for (const auto& c : cases) {
        StepClock clock;
        int total = 0, most = 0;
        for (int r = 0; r < c.repeats; ++r)
            for (double f : c.frames) {
                int n = clock.advance(f);
                total += n;
                most = std::max(most, n);
            }
        EXPECT_NEAR(total, c.totalSteps, 1) << c.what;
        EXPECT_EQ(most, c.maxPerFrame) << c.what;
    }
}

TEST(StepClock, ShortFramesWaitForAWholeStep) {
    StepClock clock;
    std::vector<int> steps;
    for (int i = 0; i < 8; ++i) steps.push_back(clock.advance(kStep / 4));
    EXPECT_EQ(steps, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
    clock.advance(kStep / 4);
    // A quarter of a step has passed: most of a step is still to wait, a little less for the slack.
    EXPECT_LE(clock.untilNextStep(), kStep * 0.75);
    EXPECT_GT(clock.untilNextStep(), kStep * 0.6);
}

// A stall (a dragged window, a breakpoint) catches up by a few steps only; the rest is dropped,
// so the frames after it are ordinary again.
TEST(StepClock, StallTakesAtMostMaxStepsAndDropsTheRest) {
    StepClock clock;
    EXPECT_EQ(clock.advance(2.0), StepClock::kMaxSteps);
    EXPECT_LT(clock.pending(), kStep);
    EXPECT_EQ(clock.advance(kStep), 1);
    EXPECT_EQ(clock.advance(kStep), 1);
    // Just over the limit: the steps it can take, and a partial step kept.
    StepClock edge(kStep, 3);
    EXPECT_EQ(edge.advance(3.5 * kStep), 3);
    EXPECT_NEAR(edge.pending(), 0.5 * kStep, 1e-12);
}

TEST(StepClock, NegativeOrNonFiniteTimesAdvanceNothing) {
    StepClock clock;
    for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) EXPECT_EQ(clock.advance(bad), 0);
    EXPECT_EQ(clock.pending(), 0);
    EXPECT_EQ(clock.advance(kStep), 1);
}

}  // namespace
}  // namespace host
