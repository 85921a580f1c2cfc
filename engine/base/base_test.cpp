#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessStatus.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Sanitizers.h"
#include "engine/base/Types.h"

namespace {

struct RefCounted : eng::Ref {
    static inline int alive = 0;
    RefCounted() { ++alive; }
    ~RefCounted() override { --alive; }
    bool init() { return true; }
};

TEST(Ref, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
    auto& pool = eng::AutoreleasePool::instance();
    pool.drain();
    auto* a = eng::createAutoreleased<RefCounted>();
    auto* b = eng::createAutoreleased<RefCounted>();
    b->retain();
    EXPECT_EQ(RefCounted::alive, 2);
    EXPECT_TRUE(pool.contains(a));
    pool.drain();
    EXPECT_EQ(RefCounted::alive, 1);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    {
        eng::RefPtr<RefCounted> p(b);
        b->release();
        EXPECT_EQ(RefCounted::alive, 1);
    }
    EXPECT_EQ(RefCounted::alive, 0);
}

TEST(Random, MatchesTheC48BitGenerator) {
    for (long seed : {0L, 1L, 42L, 123456789L}) {
        srand48(seed);
        eng::seedRandom(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(eng::random48(), lrand48()) << seed << " " << i;
    }
}

// Effects draw from their own source: however many they take, the game's sequence is the same,
// and both sequences are fixed by the seed alone.
TEST(Random, EffectsDrawFromTheirOwnSourceAndBothFollowTheSeed) {
    eng::seedRandom(7);
    std::vector<long> plain;
    for (int i = 0; i < 50; ++i) plain.push_back(eng::random48());
    const float firstEffect = [] { eng::seedRandom(7); return eng::randomMinus1To1(); }();

    for (int effectsPerDraw : {1, 3, 17}) {
        eng::seedRandom(7);
        std::vector<long> mixed;
        float effect = 0;
        for (int i = 0; i < 50; ++i) {
            for (int k = 0; k < effectsPerDraw; ++k) {
                const float e = eng::randomMinus1To1();
                if (i == 0 && k == 0) effect = e;
                ASSERT_TRUE(e >= -1.0f && e < 1.0f);
            }
            mixed.push_back(eng::random48());
        }
        EXPECT_EQ(mixed, plain) << effectsPerDraw << " effect draws between game draws";
        EXPECT_EQ(effect, firstEffect);
    }
    // The two sources are not one sequence under two names.
    eng::seedRandom(7);
    EXPECT_NE(eng::effectRandom().state(), eng::gameRandom().state());
}

// The resident set is read as a number of kB, its peak is never below it, and a line that is
// not there (a prefix of a real key included) reads as missing.
// Colour bytes round as lround does, right at every half step and just beside it, where a
// rounding done in float would go wrong; out of range and NaN clamp.
TEST(Color, BytesRoundHalfAwayLikeLroundAndClamp) {
    for (int k = 0; k < 255; ++k) {
        const float half = (float(k) + 0.5f) / 255.0f;
        for (float v : {half, std::nextafter(half, 0.0f), std::nextafter(half, 1.0f), float(k) / 255.0f}) {
            const eng::Color4B b = eng::Color4F{v, v, v, v}.toBytes();
            ASSERT_EQ(b.r, uint8_t(std::lround(v * 255.0f))) << "v = " << v;
        }
    }
    const eng::Color4B c = eng::Color4F{-0.5f, 1.5f, std::nanf(""), 1}.toBytes();
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 255);
}

TEST(ProcessStatus, ReadsKbLinesAndMissingOnesAsMinusOne) {
    const long rss = eng::processStatusKb("VmRSS");
    EXPECT_GT(rss, 0);
    EXPECT_GE(eng::processStatusKb("VmHWM"), rss);
    EXPECT_EQ(eng::processStatusKb("VmRS"), -1);
    EXPECT_EQ(eng::processStatusKb("NoSuchLine"), -1);
}

// The heap figure follows a block that is held, and lets it go when it is freed.
TEST(ProcessStatus, HeapInUseFollowsAnAllocation) {
    const long before = eng::heapInUseKb();
    if (before < 0) GTEST_SKIP() << "malloc is not glibc's here";
    auto block = std::make_unique<char[]>(8 << 20);
    block[0] = 1;
    EXPECT_GE(eng::heapInUseKb(), before + (8 << 10) - 64);
    block.reset();
    EXPECT_LT(eng::heapInUseKb(), before + 1024);
}

// The code that behaves differently under a sanitizer must see the one the tree is built with,
// whichever compiler builds it.
TEST(Sanitizers, TheTreesSanitizerIsSeen) {
    const std::string tree = KWAFE_TREE_SANITIZER;
#if defined(KWAFE_ASAN)
    const bool asan = true;
#else
    const bool asan = false;
#endif
#if defined(KWAFE_TSAN)
    const bool tsan = true;
#else
    const bool tsan = false;
#endif
    EXPECT_EQ(asan, tree == "address");
    EXPECT_EQ(tsan, tree == "thread");
}

TEST(Assert, ReportsMessageAndPositionWithoutStopping) {
    std::vector<std::string> lines;
    eng::setLogSink([&](eng::LogLevel, const std::string& l) { lines.push_back(l); });
    int before = eng::assertCount();
    ENG_ASSERT(1 + 1 == 3, "data get error!");
    eng::resetLogSink();
    EXPECT_EQ(eng::assertCount(), before + 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Assert failed: data get error!");
    EXPECT_NE(lines[1].find("base_test.cpp"), std::string::npos);
}

}  // namespace
