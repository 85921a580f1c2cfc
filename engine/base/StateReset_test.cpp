/*
 * Checks that state kept in statics returns to its start: ordered hooks, random seeds, the error
 * counter, singletons and current-instance pointers. The globals below are shared by the tests in
 * this program, and running the Application scope touches them all, so a test first clears or
 * resets what it measures. The singletons create objects through a factory passed to get(), and
 * the live counts show when those objects are destroyed.
 */
#include "engine/base/StateReset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Singleton.h"

namespace {

struct Plain {
    // Atomic because worker threads run the constructor; a second construction there must be
    // counted, not lost in a race.
    static inline std::atomic<int> made{0}, alive{0};
    Plain() {
        ++made;
        ++alive;
    }
    ~Plain() { --alive; }
};

struct ResetCounted : eng::Ref {
    static inline int alive = 0;
    ResetCounted() { ++alive; }
    ~ResetCounted() override { --alive; }
};

eng::Singleton<Plain> gPlain;
eng::Singleton<ResetCounted> gCounted;
eng::CurrentInstance<int> gCurrent;

std::string gTrace;

// Registered at static initialisation, as the owners of state do.
const eng::ResetHook kB(eng::ResetScope::Application, 5, [] { gTrace += "b"; });
const eng::ResetHook kA(eng::ResetScope::Application, 1, [] { gTrace += "a"; });
// Shares order 5 with kB and is registered after it, so the expected "abc" also fixes ties to
// registration order.
const eng::ResetHook kC(eng::ResetScope::Application, 5, [] { gTrace += "c"; });

TEST(StateReset, HooksRunByOrderWithinTheirScopeOnly) {
    gTrace.clear();
    eng::resetEngineState();
    EXPECT_EQ(gTrace, "");
    eng::runResetHooks(eng::ResetScope::Application);
    EXPECT_EQ(gTrace, "abc");
}

TEST(StateReset, TheEngineComesBackWithItsSeedsAndCounters) {
    eng::resetEngineState();
    const long first = eng::random48();
    // Moves the generator and the error counter off their starting values, so the second reset has
    // something to undo.
    eng::seedRandom(99);
    eng::logError("a counted error");
    eng::resetEngineState();
    EXPECT_EQ(eng::logErrorCount(), 0);
    EXPECT_EQ(eng::random48(), first);
}

// Concurrent first callers wait for the one construction; the reset releases the instance and the
// next use makes a fresh one.
TEST(Singleton, MadeOnceByConcurrentFirstCallersAndReleasedByTheReset) {
    eng::runResetHooks(eng::ResetScope::Application);
    Plain::made = 0;
    std::vector<std::thread> threads;
    // Sized before the threads start: each writes only its own element, so no lock is needed.
    std::vector<Plain*> seen(8);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = gPlain.get([] { return new Plain(); }); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(Plain::made, 1);
    for (Plain* p : seen) EXPECT_EQ(p, gPlain.peek());

    ResetCounted* c = gCounted.get([] { return new ResetCounted(); });
    EXPECT_EQ(gCounted.get([] { return new ResetCounted(); }), c);
    eng::runResetHooks(eng::ResetScope::Application);
    EXPECT_EQ(gPlain.peek(), nullptr);
    EXPECT_EQ(gCounted.peek(), nullptr);
    EXPECT_EQ(Plain::alive, 0);
    EXPECT_EQ(ResetCounted::alive, 0);
    gPlain.get([] { return new Plain(); });
    // One construction by the threads plus this one after the reset.
    EXPECT_EQ(Plain::made, 2);
    gPlain.release();
    gPlain.release();  // nothing left: nothing happens
    EXPECT_EQ(Plain::alive, 0);
}

TEST(CurrentInstance, OnlyTheObjectSetClearsItAndTheResetForgetsIt) {
    int a = 0, b = 0;
    gCurrent.set(&a);
    gCurrent.clear(&b);  // a later screen going before the current one
    EXPECT_EQ(gCurrent.get(), &a);
    gCurrent.clear(&a);
    EXPECT_EQ(gCurrent.get(), nullptr);
    gCurrent.set(&b);
    eng::runResetHooks(eng::ResetScope::Application);
    EXPECT_EQ(gCurrent.get(), nullptr);
}

}  // namespace
