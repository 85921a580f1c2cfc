// The actor base's hit points and the jump button, pressed as a player would.
#include <climits>
#include <cmath>
#include <limits>

#include "game/SpriteObject/ActorTestSupport.h"
#include "game/SpriteObject/MySprite.h"
#include "game/SpriteObject/TouchSprite.h"

// Checks that hit points are held as whole numbers and that a tap leaves exactly one pending
// press. The hit point cases need no stage: 3 - 3.5 is -0.5, which becomes 0 and not -1, and
// values beyond int stop at its limits. The JumpButton fixture puts the button in a scene with a
// second receiver behind it, so a touch counted there is one the button did not claim. The tests
// clear the pending flag themselves, in the level's place.
TEST(MySprite, HitPointsTruncateTowardZeroWithoutClamping) {
    struct Case {
        float start;
        float sub;  // NaN: setHp(start) only
        float expected;
    };
    // Doubles as a marker and as an input: in the sub column it skips subHp, while as a start
    // value it is really passed to setHp, which must yield 0.
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {3, 0.5f, 2}, {3, 5, -2}, {3, 3.5f, 0}, {-0.7f, none, 0}, {2.9f, none, 2}, {-2.9f, none, -2},
        {none, none, 0}, {1e20f, none, float(INT_MAX)}, {-1e20f, none, float(INT_MIN)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " - " << c.sub);
        MySprite s;
        s.setHp(c.start);
        // NaN compares unequal to everything, itself included, so the marker has to be tested with
        // isnan.
        if (!std::isnan(c.sub)) s.subHp(c.sub);
        EXPECT_EQ(s.getHp(), c.expected);
    }
    MySprite s;
    s.setHp(2);
    s.addHp(3);
    EXPECT_EQ(s.getHp(), 5);
    EXPECT_EQ(s.getDeadType(), -1);
    EXPECT_FALSE(s.getDeadState());
}

namespace {

using Phase = eng::TouchDispatcher::Phase;

// A receiver behind the button: it sees every touch the button lets through.
struct Behind : eng::TargetedTouchDelegate {
    int began = 0;
    // Returns true to claim whatever reaches it.
    bool onTouchBegan(eng::Touch*) override {
        ++began;
        return true;
    }
};

class JumpButton : public ActorStage {
public:
    void SetUp() override {
        ActorStage::SetUp();
        // The new button is autoreleased; addChild gives it an owner before the first frame runs,
        // and button_ only borrows it.
        button_ = TouchSprite::createWithFile("ui/mainUi/jump1.png");
        button_->setPosition(63, 70);
        scene_->addChild(button_, 8);
        // Priority 10 places this receiver after the button, which registers itself with 0.
        eng::Director::instance().getTouchDispatcher().addTargetedDelegate(&behind_, 10, true);
        frames(1);
    }
    void TearDown() override {
        // The dispatcher outlives the fixture, so behind_ has to be taken out before it is
        // destroyed.
        eng::Director::instance().getTouchDispatcher().removeDelegate(&behind_);
        ActorStage::TearDown();
    }
    // Touches are given with y measured from the top of a 480 high screen: a point at height 70 is
    // sent as 410. The id tells fingers apart.
    void touch(Phase phase, eng::Vec2 p, int id = 0) {
        eng::Director::instance().handleTouches(phase, {{id, {p.x, 480 - p.y}}});
    }
    // No frame runs between the two phases, which makes this the shortest possible tap.
    void tap(eng::Vec2 p) {
        touch(Phase::Began, p);
        touch(Phase::Ended, p);
    }

    TouchSprite* button_ = nullptr;
    Behind behind_;
};

// Has to match the position set in SetUp.
const eng::Vec2 kCentre{63, 70};

TEST_F(JumpButton, PressIsPendingUntilTakenAndLiftingKeepsIt) {
    touch(Phase::Began, kCentre);
    EXPECT_EQ(button_->getCurTouchState(), kTouchStatePending);
    EXPECT_EQ(button_->getResourceName(), TouchSprite::kTouchedImage);
    touch(Phase::Ended, kCentre);
    // A tap shorter than a frame still reaches the level.
    EXPECT_EQ(button_->getCurTouchState(), kTouchStatePending);
    EXPECT_EQ(button_->getResourceName(), TouchSprite::kNormalImage);

    // A second press while one is pending is not claimed: no second jump is queued.
    touch(Phase::Began, kCentre, 1);
    EXPECT_EQ(behind_.began, 1);
    touch(Phase::Ended, kCentre, 1);

    // Once the level took the press, the next one counts again.
    button_->setCurTouchState(kTouchStateNone);
    tap(kCentre);
    EXPECT_EQ(button_->getCurTouchState(), kTouchStatePending);
    // Still 1 from the refused second finger, so the button claimed this last tap.
    EXPECT_EQ(behind_.began, 1);
}

TEST_F(JumpButton, HitAreaIsTheWholeImageRectangle) {
    const eng::Size s = button_->getContentSize();
    ASSERT_EQ(s.width, 112);
    const eng::Rect r = button_->rect();
    EXPECT_EQ(r, eng::Rect(-56, -56, 112, 112));
    struct Case {
        eng::Vec2 at;
        bool claimed;
    };
    // Half of 112 is 56: offsets of 55 fall inside and offsets of 58 outside.
    const Case cases[] = {
        {{63 - 55, 70 + 55}, true},   // transparent top-left corner
        {{63 + 55, 70 - 55}, true},   // bottom-right corner
        {{63 - 58, 70}, false},       // just left of the image
        {{63, 70 + 58}, false},       // just above it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        // A press left over from the case before would make the button refuse this one wherever it
        // lands.
        button_->setCurTouchState(kTouchStateNone);
        // The counter runs on through all cases, so each case compares against its own starting
        // value.
        const int before = behind_.began;
        tap(c.at);
        EXPECT_EQ(button_->getCurTouchState() == kTouchStatePending, c.claimed);
        EXPECT_EQ(behind_.began - before, c.claimed ? 0 : 1);
    }
}

TEST_F(JumpButton, InvisibleOrDisabledButtonLetsTouchesThrough) {
    struct Case {
        const char* what;
        // Receives the fixture, so that a case can switch either the button or the scene around
        // it.
        std::function<void(JumpButton*, bool)> set;
    };
    const Case cases[] = {
        {"disabled", [](JumpButton* t, bool off) { t->button_->setTouchEnabled(!off); }},
        {"invisible", [](JumpButton* t, bool off) { t->button_->setVisible(!off); }},
        {"parent invisible", [](JumpButton* t, bool off) { t->scene_->setVisible(!off); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = behind_.began;
        c.set(this, true);
        tap(kCentre);
        EXPECT_EQ(button_->getCurTouchState(), kTouchStateNone);
        EXPECT_EQ(behind_.began - before, 1);
        // Undoing the switch and tapping again shows that the switch, and nothing else, caused the
        // refusal.
        c.set(this, false);
        tap(kCentre);
        EXPECT_EQ(button_->getCurTouchState(), kTouchStatePending);
        button_->setCurTouchState(kTouchStateNone);
    }
}

TEST_F(JumpButton, LeavingTheScreenUnregistersAndImagesSwap) {
    button_->setImageTouched();
    EXPECT_EQ(button_->getResourceName(), TouchSprite::kTouchedImage);
    button_->setImageNormal();
    EXPECT_EQ(button_->getResourceName(), TouchSprite::kNormalImage);
    // Removal drops the scene's reference; this one keeps the button alive so that its state can
    // still be read.
    button_->retain();
    button_->removeFromParent();
    tap(kCentre);
    EXPECT_EQ(button_->getCurTouchState(), kTouchStateNone);
    // The button left the dispatcher in onExit, so the tap went to the receiver behind it.
    EXPECT_EQ(behind_.began, 1);
    button_->release();
}

}  // namespace
