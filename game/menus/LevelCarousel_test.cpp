#include "game/menus/LevelCarousel.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelCarousel, NearestCardPrefersLowerIndexOnTies) {
    EXPECT_EQ(LevelCarousel::nearestIndex({100, 380, 420, 700}, 800), 1);  // 380 and 420 tie
    EXPECT_EQ(LevelCarousel::nearestIndex({-500, -100, 399}, 800), 2);
    EXPECT_EQ(LevelCarousel::nearestIndex({}, 800), -1);
}

TEST(LevelCarousel, SnapTargetStepsAgainstTheDragAndClamps) {
    struct Case { int nearest, selected; float dx; int target; };
    const Case cases[] = {
        {3, 3, 20, 2},   // same card nearest, dragged right: previous card
        {3, 3, -20, 4},  // dragged left: next card
        {3, 3, 0, 4},    // no horizontal movement counts as leftwards
        {0, 0, 50, 0},   // right on the first card snaps back
        {7, 7, -50, 7},  // left on the last card snaps back
        {5, 3, -300, 5}, // a drag that carried another card keeps it
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelCarousel::snapTarget(c.nearest, c.selected, c.dx, 8), c.target)
            << c.nearest << " " << c.selected << " " << c.dx;
}

TEST(LevelCarousel, SlotsAndScale) {
    eng::Vec2 c(400, 230);
    EXPECT_EQ(LevelCarousel::slotPosition(c, 300, 3, 3), c);
    EXPECT_FLOAT_EQ(LevelCarousel::slotPosition(c, 300, 3, 1).x, 400 - 480);
    EXPECT_FLOAT_EQ(LevelCarousel::slotPosition(c, 300, 3, 4).x, 640);
    EXPECT_FLOAT_EQ(LevelCarousel::scaleForX(400, 800), 1);
    EXPECT_FLOAT_EQ(LevelCarousel::scaleForX(640, 800), 1 - 240 * 0.0009f);
    EXPECT_FLOAT_EQ(LevelCarousel::scaleForX(4000, 800), 0);
}

}  // namespace
