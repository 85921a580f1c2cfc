#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionsTestFixture.h"

namespace {

using namespace eng;
using eng::testing::ActionsTest;

using EaseMaker = std::function<ActionEase*(ActionInterval*)>;

struct EaseCase {
    std::string name;
    EaseMaker make;
};

const std::vector<EaseCase>& allEases() {
    static const std::vector<EaseCase> cases = {
        {"In2", [](ActionInterval* a) { return EaseIn::create(a, 2); }},
        {"Out2", [](ActionInterval* a) { return EaseOut::create(a, 2); }},
        {"Out10", [](ActionInterval* a) { return EaseOut::create(a, 10); }},
        {"InOut3", [](ActionInterval* a) { return EaseInOut::create(a, 3); }},
        {"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }},
        {"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"ExpIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
        {"ExpOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
    };
    return cases;
}

TEST(EaseCurves, ValuesAtKnownPoints) {
    auto* m = MoveBy::create(1, {1, 0});
    struct Point {
        ActionEase* ease;
        float t, expected;
    };
    const float c45 = std::sqrt(0.5f);
    const Point points[] = {
        {EaseIn::create(m, 2), 0.5f, 0.25f},
        {EaseIn::create(m, 3), 0.5f, 0.125f},
        {EaseOut::create(m, 2), 0.25f, 0.5f},
        {EaseInOut::create(m, 2), 0.25f, 0.125f},
        {EaseInOut::create(m, 2), 0.75f, 0.875f},
        {EaseInOut::create(m, 2), 0.5f, 0.5f},
        {EaseSineIn::create(m), 0.5f, 1 - c45},
        {EaseSineOut::create(m), 0.5f, c45},
        {EaseSineInOut::create(m), 0.25f, 0.5f * (1 - c45)},
        {EaseSineInOut::create(m), 0.5f, 0.5f},
        {EaseExponentialIn::create(m), 0.5f, 1 / 32.0f},
        {EaseExponentialOut::create(m), 0.5f, 1 - 1 / 32.0f},
        {EaseBackOut::create(m), 0.5f, 1.0876975f},  // past the end before settling
    };
    for (const auto& p : points) EXPECT_NEAR(p.ease->easeTime(p.t), p.expected, 1e-5f) << "t=" << p.t;
    // The elastic ease overshoots and rings, then settles on 1.
    auto* elastic = EaseElasticOut::create(m);
    float peak = 0;
    for (int i = 1; i < 100; ++i) peak = std::max(peak, elastic->easeTime(i / 100.0f));
    EXPECT_GT(peak, 1.1f);
    EXPECT_NEAR(elastic->easeTime(0.99f), 1, 1e-3f);
}

TEST(EaseCurves, EndsAreExactAndOutOfRangeIsClamped) {
    for (const auto& c : allEases()) {
        ActionEase* e = c.make(MoveBy::create(1, {1, 0}));
        EXPECT_EQ(e->easeTime(0), 0.0f) << c.name;
        EXPECT_EQ(e->easeTime(1), 1.0f) << c.name;
        EXPECT_EQ(e->easeTime(-0.5f), 0.0f) << c.name;
        EXPECT_EQ(e->easeTime(1.5f), 1.0f) << c.name;
    }
}

// A jump's rise: MoveBy (0, 170) in 0.33 s under each ease lands exactly on start + 170 at the
// twentieth frame and stays there.
TEST_F(ActionsTest, EasedMovesLandExactlyOnTheirEnd) {
    for (const auto& c : allEases()) {
        SCOPED_TRACE(c.name);
        node->setPosition(123.4f, 56.7f);
        const float endY = 56.7f + 170.0f;
        node->runAction(c.make(MoveBy::create(0.33f, {0, 170})));
        frames(19);
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
        frames(1);
        EXPECT_EQ(node->getPositionY(), endY);
        EXPECT_EQ(node->getPositionX(), 123.4f);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        frames(5);
        EXPECT_EQ(node->getPositionY(), endY);
    }
}

// reverse() plays the eased motion backwards: the way back retraces the way out frame by frame.
TEST_F(ActionsTest, ReversedEaseRetracesThePath) {
    for (const auto& c : allEases()) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        ActionEase* out = c.make(MoveBy::create(0.5f, {0, 100}));
        ActionEase* back = out->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getDuration(), out->getDuration());
        // Reversing twice gives the forward curve again.
        ActionEase* again = back->reverse();
        ASSERT_NE(again, nullptr);
        for (float t : {0.1f, 0.3f, 0.7f})
            EXPECT_NEAR(again->easeTime(t), out->easeTime(t), 1e-6f) << "t=" << t;
        node->runAction(Sequence::create(out, back));
        std::vector<float> ys;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            ys.push_back(node->getPositionY());
        }
        // The frame that ends the way out also starts the way back by a hair; the exponential
        // and elastic curves step by 2^-10 right at their ends.
        EXPECT_NEAR(ys[29], 100.0f, 0.1f);
        for (int k = 1; k < 30; ++k) EXPECT_NEAR(ys[29 + k], ys[29 - k], 0.05f) << "k=" << k;
        EXPECT_NEAR(ys[59], 0.0f, 1e-4f);
    }
}

TEST(EaseCurves, BadInputIsLoggedAndSafe) {
    resetLogErrorCount();
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(logErrorCount(), 2);
    // A rate of 0 would divide by zero in the ease-out curve; it falls back to linear.
    auto* e = EaseOut::create(MoveBy::create(1, {1, 0}), 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(logErrorCount(), 3);
    EXPECT_NEAR(e->easeTime(0.3f), 0.3f, 1e-6f);
    // An inner action without a reverse leaves the ease without one.
    EXPECT_EQ(EaseIn::create(MoveTo::create(1, {5, 5}), 2)->reverse(), nullptr);
    EXPECT_EQ(logErrorCount(), 4);
}

}  // namespace
