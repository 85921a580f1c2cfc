#include "engine/core/WorkRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Director.h"

namespace eng {
namespace {

// Puts the process-wide default back, whatever a test does.
struct ModeGuard {
    explicit ModeGuard(WorkRunner::Mode m) { WorkRunner::setDefaultMode(m); }
    ~ModeGuard() { WorkRunner::setDefaultMode(WorkRunner::Mode::Thread); }
};

// `pieces` of work, each taking `each` and noting the thread it ran on.
struct Work {
    explicit Work(int pieces, std::chrono::milliseconds pieceTime = {}) : left(pieces), each(pieceTime) {}
    bool step() {
        if (left.load() == 0) return false;
        if (each.count() > 0) std::this_thread::sleep_for(each);
        offEngine = offEngine || std::this_thread::get_id() != engine;
        --left;
        ++done;
        return true;
    }
    std::atomic<int> left, done{0};
    std::chrono::milliseconds each;
    std::thread::id engine = std::this_thread::get_id();
    std::atomic<bool> offEngine{false};
};

void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Director::instance().step(1.0f / 60.0f);
}

TEST(WorkRunner, SlicesRunOnTheEngineThreadBetweenFramesWithinTheirBudget) {
    Director::instance().reset();
    ModeGuard slices(WorkRunner::Mode::Slices);
    Work work(5, std::chrono::milliseconds(3));
    WorkRunner runner("slices", [&] { return work.step(); });
    runner.notify();
    EXPECT_EQ(runner.mode(), WorkRunner::Mode::Slices);
    EXPECT_EQ(work.done, 0);  // nothing runs inside notify()
    step();
    // 4 ms a frame: at least one piece, never all five of 3 ms.
    EXPECT_GE(work.done, 1);
    EXPECT_LT(work.done, 5);
    runner.finish();  // the rest, here and now
    EXPECT_EQ(work.done, 5);
    EXPECT_FALSE(work.offEngine);
    // Stopped, the runner takes no more frames; notified again, it starts again.
    runner.stop();
    work.left = 2;
    step(3);
    EXPECT_EQ(work.done, 5);
    runner.notify();
    // Both pieces fit one frame's budget, but a loaded machine may stretch a 3 ms piece past it:
    // what counts is that the frames take the work up again.
    for (int i = 0; i < 10 && work.done < 7; ++i) step();
    EXPECT_EQ(work.done, 7);
}

TEST(WorkRunner, AThreadDoesTheWorkAndFinishWaitsForIt) {
    Director::instance().reset();
    ModeGuard thread(WorkRunner::Mode::Thread);
    Work work(4, std::chrono::milliseconds(2));
    WorkRunner runner("thread", [&] { return work.step(); });
    runner.notify();
    EXPECT_EQ(runner.mode(), WorkRunner::Mode::Thread);
    runner.finish();
    EXPECT_EQ(work.done, 4);
    EXPECT_TRUE(work.offEngine);
    // More work later: the same thread picks it up.
    work.left = 3;
    runner.notify();
    runner.finish();
    EXPECT_EQ(work.done, 7);
}

TEST(WorkRunner, StopEndsTheThreadAfterItsCurrentStep) {
    Director::instance().reset();
    ModeGuard thread(WorkRunner::Mode::Thread);
    Work work(1000, std::chrono::milliseconds(1));
    WorkRunner runner("stop", [&] { return work.step(); });
    runner.notify();
    while (work.done == 0) std::this_thread::yield();
    runner.stop();
    const int atStop = work.done;
    EXPECT_LT(atStop, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(work.done, atStop);
    EXPECT_FALSE(runner.running());
}

TEST(WorkRunner, SeveralThreadsWorkAtOnceAndFinishWaitsForAllOfThem) {
    Director::instance().reset();
    ModeGuard thread(WorkRunner::Mode::Thread);
    constexpr int kWorkers = 4;
    // Each of the first kWorkers pieces waits until that many steps are under way together, so
    // one thread taking every piece shows as a step that gave up waiting.
    std::mutex m;
    std::condition_variable cv;
    int left = 0, inStep = 0, mostAtOnce = 0, done = 0, taken = 0;
    auto step = [&] {
        std::unique_lock<std::mutex> lock(m);
        if (left == 0) return false;
        --left;
        const bool meet = taken++ < kWorkers;
        mostAtOnce = std::max(mostAtOnce, ++inStep);
        cv.notify_all();
        if (meet) cv.wait_for(lock, std::chrono::seconds(5), [&] { return mostAtOnce >= kWorkers; });
        --inStep;
        ++done;
        return true;
    };
    WorkRunner runner("workers", step, kWorkers);
    EXPECT_EQ(runner.workers(), unsigned(kWorkers));
    {
        std::lock_guard<std::mutex> lock(m);
        left = 12;
    }
    runner.notify();
    runner.finish();
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(done, 12);
        EXPECT_EQ(mostAtOnce, kWorkers);
    }
    // Work notified in a burst, some while the threads still run: none is left undone.
    for (int i = 0; i < 20; ++i) {
        {
            std::lock_guard<std::mutex> lock(m);
            ++left;
        }
        runner.notify();
    }
    runner.finish();
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(done, 32);
    EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace eng
