#include <gtest/gtest.h>

#include "engine/effects/ProgressGeometry.h"

using namespace eng;

namespace {

TEST(ProgressGeometryTest, BarRectFollowsMidpointAndRate) {
    struct Case { float alpha; Vec2 mid, rate; Rect want; };
    const Case cases[] = {
        {0.25f, {0, 1}, {1, 0}, {0, 0, 0.25f, 1}},        // shrinks toward its left end
        {0.25f, {1, 0}, {1, 0}, {0.75f, 0, 0.25f, 1}},    // toward its right end
        {0.5f, {0.5f, 0.5f}, {1, 1}, {0.25f, 0.25f, 0.5f, 0.5f}},
        {0.5f, {0, 0}, {0, 1}, {0, 0, 1, 0.5f}},          // vertical, from the bottom
        {0.5f, {0, 0}, {0.5f, 0}, {0, 0, 0.75f, 1}},      // half rate: half the change
        {0, {0, 0}, {1, 0}, {0, 0, 0, 1}},
        {7, {0, 0}, {1, 0}, {0, 0, 1, 1}},                // clamped
    };
    for (const auto& c : cases) {
        Rect r = progressBarRect(c.alpha, c.mid, c.rate);
        EXPECT_FLOAT_EQ(r.origin.x, c.want.origin.x);
        EXPECT_FLOAT_EQ(r.origin.y, c.want.origin.y);
        EXPECT_FLOAT_EQ(r.size.width, c.want.size.width);
        EXPECT_FLOAT_EQ(r.size.height, c.want.size.height);
    }
}

TEST(ProgressGeometryTest, RadialFanSweepsClockwiseFromTwelve) {
    EXPECT_TRUE(progressRadialFan(0, {0.5f, 0.5f}, false).empty());
    // Around the centre the area equals the fraction at every eighth, and grows in between.
    for (float a : {0.125f, 0.25f, 0.375f, 0.5f, 0.75f, 1.0f})
        EXPECT_NEAR(fanArea(progressRadialFan(a, {0.5f, 0.5f}, false)), a, 1e-5) << a;
    float last = 0;
    for (int i = 1; i <= 100; ++i) {
        float area = fanArea(progressRadialFan(float(i) / 100, {0.5f, 0.5f}, false));
        EXPECT_GT(area, last) << i;
        last = area;
    }

    // A quarter: the top-right quadrant, ending at 3 o'clock.
    auto q = progressRadialFan(0.25f, {0.5f, 0.5f}, false);
    EXPECT_EQ(q.front(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(q[1], Vec2(0.5f, 1));
    EXPECT_NEAR(q.back().x, 1, 1e-6);
    EXPECT_NEAR(q.back().y, 0.5f, 1e-5);
    for (auto& p : q) EXPECT_GE(p.x, 0.5f - 1e-6);

    // Reversed: the top-left quadrant.
    auto r = progressRadialFan(0.25f, {0.5f, 0.5f}, true);
    for (auto& p : r) EXPECT_LE(p.x, 0.5f + 1e-6);
    EXPECT_NEAR(fanArea(r), 0.25f, 1e-5);

    // An off-centre midpoint still covers the whole square at 100 %.
    EXPECT_NEAR(fanArea(progressRadialFan(1, {0.2f, 0.7f}, false)), 1, 1e-5);
}

}  // namespace
