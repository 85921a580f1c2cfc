#include <gtest/gtest.h>

#include "engine/effects/EffectsTestSupport.h"
#include "engine/effects/ProgressTimer.h"
#include "engine/platform/FileUtils.h"

using namespace eng;

namespace {

class ProgressTest : public eng::test::SceneTest {};

TEST_F(ProgressTest, BarFillAfterAProgressToAtHalfTime) {
    ProgressTimer* bar = ProgressTimer::create(eng::test::kEffectsData + "spark.png");  // 8 × 8
    bar->setType(ProgressTimerType::Bar);
    bar->setMidpoint(Vec2(0, 1));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(0);
    scene->addChild(bar);
    bar->runAction(ProgressTo::create(1.0f, 100));
    frames(30);  // half of one second
    EXPECT_NEAR(bar->getPercentage(), 50, 0.01);
    const Rect r = bar->visibleBarRect();
    EXPECT_FLOAT_EQ(r.origin.x, 0);
    EXPECT_NEAR(r.size.width, 4, 1e-3);
    EXPECT_FLOAT_EQ(r.size.height, 8);
    frames(30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);

    // A life bar set lower shrinks toward its left end.
    bar->setPercentage(25);
    EXPECT_EQ(bar->visibleBarRect(), Rect(0, 0, 2, 8));
    bar->setPercentage(250);
    EXPECT_EQ(bar->getPercentage(), 100);
}

// A cool-down timer is filled again on every use: a progress to 100 % on a full timer sweeps
// again from 0, while other targets start from where the timer stands.
TEST_F(ProgressTest, ProgressToStartsFromTheCurrentValueAndRefillsAFullTimer) {
    struct Case {
        float start, target, atHalf;
    };
    const Case cases[] = {{100, 100, 50}, {0, 100, 50}, {40, 100, 70}, {100, 50, 75}, {60, 0, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
        ProgressTimer* t = ProgressTimer::create(eng::test::kEffectsData + "spark.png");
        t->setPercentage(c.start);
        scene->addChild(t);
        t->runAction(ProgressTo::create(1.0f, c.target));
        frames(30);
        EXPECT_NEAR(t->getPercentage(), c.atHalf, 0.01);
        frames(30);
        EXPECT_FLOAT_EQ(t->getPercentage(), c.target);
        t->removeFromParent();
    }
}

TEST_F(ProgressTest, RadialTimerDrawsItsSweepAndFromToReverses) {
    ProgressTimer* t = ProgressTimer::create(eng::test::kEffectsData + "spark.png");
    EXPECT_EQ(t->getType(), ProgressTimerType::Radial);
    EXPECT_EQ(t->getContentSize(), Size(8, 8));
    scene->addChild(t);
    auto& dev = static_cast<NullRenderDevice&>(Director::instance().getRenderDevice());
    long before = dev.trianglesDrawn();
    frames(1);
    EXPECT_EQ(dev.trianglesDrawn(), before);  // 0 %: nothing
    t->setPercentage(70);  // past 7:30: midpoint, top, three corners, exit point
    before = dev.trianglesDrawn();
    frames(1);
    EXPECT_EQ(dev.trianglesDrawn() - before, 4);

    // Made from a sprite it shows the sprite's image.
    ProgressTimer* fromSprite = ProgressTimer::create(Sprite::create(eng::test::kEffectsData + "spark.png"));
    EXPECT_EQ(fromSprite->getContentSize(), Size(8, 8));
    ASSERT_NE(fromSprite->getSprite(), nullptr);

    auto* a = ProgressFromTo::create(0.5f, 20, 80);
    RefPtr<Action> back(a->reverse());
    t->runAction(back.get());
    frames(31);
    EXPECT_FLOAT_EQ(t->getPercentage(), 20);
}

}  // namespace
