#include <gtest/gtest.h>

#include "engine/core/Renderer.h"
#include "engine/effects/EffectsTestSupport.h"
#include "engine/effects/MotionStreak.h"

using namespace eng;

namespace {

class StreakTest : public eng::test::SceneTest {};

TEST_F(StreakTest, SegmentsGrowWithMotionAndFadeAfterTheFadeTime) {
    MotionStreak* s = MotionStreak::create(0.5f, 10, 20, Color3B{255, 255, 255}, "");
    s->setPosition(0, 100);
    scene->addChild(s);
    frames(1);
    EXPECT_EQ(s->getSegmentCount(), 0u);

    // 4 points per frame: a point every third frame at the minimum segment of 10.
    for (int i = 1; i <= 15; ++i) {
        s->setPosition(float(4 * i), 100);
        frames(1);
    }
    EXPECT_EQ(s->getSegmentCount(), 5u);
    EXPECT_EQ(s->getPoints().back().pos, Vec2(60, 100));

    // Standing still adds nothing; after the fade time every point is gone.
    frames(15);
    EXPECT_LE(s->getSegmentCount(), 4u);
    frames(16);
    EXPECT_EQ(s->getPointCount(), 1u);  // the point at the still node, re-recorded once all expired
    EXPECT_EQ(s->getSegmentCount(), 0u);

    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
}

TEST_F(StreakTest, RibbonIsDrawnInTheParentSpaceAndReachesTheNodeUnlessFast) {
    struct Capture : NullRenderDevice {
        bool discardsDrawing() const override { return false; }
        std::vector<Vertex> last;
        void drawTriangles(const Texture2D* t, const Vertex* v, size_t n, BlendMode b) override {
            NullRenderDevice::drawTriangles(t, v, n, b);
            last.assign(v, v + n);
        }
    };
    auto dev = std::make_unique<Capture>();
    Capture* cap = dev.get();
    Director::instance().setRenderDevice(std::move(dev));

    MotionStreak* s = MotionStreak::create(2, 50, 10, Color3B{255, 0, 0}, "");
    scene->addChild(s);
    s->setPosition(100, 100);
    frames(1);
    s->setPosition(200, 100);
    frames(1);
    s->setPosition(230, 100);  // closer than the minimum segment: not recorded
    frames(1);
    ASSERT_EQ(s->getPointCount(), 2u);
    float maxX = 0;
    for (auto& v : cap->last) maxX = std::max(maxX, v.pos.x);
    EXPECT_FLOAT_EQ(maxX, 230);  // the head follows the node; the ribbon is not moved with it
    for (auto& v : cap->last) EXPECT_NEAR(std::fabs(v.pos.y - 100), 5, 1e-4);

    s->setFastMode(true);
    frames(1);
    maxX = 0;
    for (auto& v : cap->last) maxX = std::max(maxX, v.pos.x);
    EXPECT_FLOAT_EQ(maxX, 200);
}

}  // namespace
