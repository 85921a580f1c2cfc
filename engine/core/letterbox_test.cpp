#include <gtest/gtest.h>

#include "engine/core/Director.h"

namespace eng {
namespace {

// The design area keeps its aspect in any frame: as large as fits, centred.
TEST(Letterbox, TheDesignAreaIsFittedAndCentredInAnyFrame) {
    struct Case {
        Size frame;
        Rect fit;
    } cases[] = {
        {{800, 480}, {0, 0, 800, 480}},        // the design size itself
        {{1600, 960}, {0, 0, 1600, 960}},      // the same aspect, larger
        {{844, 390}, {97, 0, 650, 390}},       // a phone sideways: bars left and right
        {{1280, 720}, {40, 0, 1200, 720}},
        {{390, 844}, {0, 305, 390, 234}},      // upright: bars above and below
        {{0, 0}, {0, 0, 0, 0}},                // no frame yet: nothing to fit
    };
    for (const Case& c : cases) {
        const Rect r = letterboxRect(c.frame, Size(800, 480));
        EXPECT_NEAR(r.origin.x, c.fit.origin.x, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(r.origin.y, c.fit.origin.y, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(r.size.width, c.fit.size.width, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(r.size.height, c.fit.size.height, 1e-3) << c.frame.width << "x" << c.frame.height;
    }
}

// Touches map through the same fit the device draws with; without letterboxing, the design area
// is stretched over the frame as before.
TEST(Letterbox, TouchesMapThroughTheFitBothWays) {
    Director& d = Director::instance();
    d.reset();
    d.setFrameSize(844, 390);
    d.setLetterboxed(true);
    const Vec2 corner = d.convertToGL(Vec2(97, 390));  // the fit's bottom-left, in window pixels
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
    const Vec2 top = d.convertToGL(Vec2(747, 0));
    EXPECT_NEAR(top.x, 800, 1e-3);
    EXPECT_NEAR(top.y, 480, 1e-3);
    for (Vec2 p : {Vec2(63, 70), Vec2(400, 240), Vec2(-20, 500)}) {
        const Vec2 back = d.convertToGL(d.convertToUI(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    d.setLetterboxed(false);
    const Vec2 stretched = d.convertToGL(Vec2(844, 0));
    EXPECT_NEAR(stretched.x, 800, 1e-3);
    EXPECT_NEAR(stretched.y, 480, 1e-3);
    d.setFrameSize(800, 480);
}

}  // namespace
}  // namespace eng
