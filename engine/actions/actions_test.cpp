/*
 * Drives actions on scene nodes one simulated frame at a time and checks where the nodes end up,
 * when callbacks fire and when actions are dropped. A test sets up the fixture's node, or fresh
 * children of its scene, hands over actions with runAction() and advances time with frames().
 * Expected values assume 60 frames per second, so 0.5 s is frames(30). Floats are compared with
 * EXPECT_EQ where an action must land on its target itself, and with EXPECT_NEAR where rounding
 * may remain. Several tests run one scenario after another on the same node, so each scenario
 * first sets the properties it relies on.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionsTestFixture.h"

namespace {

using namespace eng;
using eng::testing::ActionsTest;
using eng::testing::kFrame;

// --- leaf actions ----------------------------------------------------------------------------

// Each case prepares the node, runs the action for its whole duration and checks the exact end
// state; a clone run on a second node must end the same way.
struct LeafCase {
    // Reported through SCOPED_TRACE, since every case fails on the same few lines.
    std::string name;
    // May be null, as for Place and Hide; the node then keeps the state it was created with.
    std::function<void(Node*)> prepare;
    // Called once per case. The second node runs a clone of the result, not the result of a second
    // call.
    std::function<FiniteTimeAction*()> make;
    // Run on both nodes, so it may rely only on what prepare and the action set.
    std::function<void(Node*)> check;
};

// The fractional targets are deliberate test values: computing start + (end - start) in floats can
// miss 123.456 by a rounding step, so the exact comparisons hold only if the last step lands on
// the target itself. RotateBy has to give 570, not 210, because angles are not wrapped to one
// turn.
TEST_F(ActionsTest, LeafActionsEndExactlyAndClonesMatch) {
    const std::vector<LeafCase> cases = {
        {"MoveTo", [](Node* n) { n->setPosition(0.1f, 0.7f); }, [] { return MoveTo::create(0.3f, {123.456f, 78.9f}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(123.456f, 78.9f)); }},
        {"ScaleTo", [](Node* n) { n->setScale(0.6f); }, [] { return ScaleTo::create(0.1f, 0.5f, 0.3f); },
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 0.5f);
             EXPECT_EQ(n->getScaleY(), 0.3f);
         }},
        {"ScaleBy", [](Node* n) { n->setScale(0.5f); }, [] { return ScaleBy::create(0.2f, 3.0f); },
         [](Node* n) { EXPECT_EQ(n->getScaleY(), 1.5f); }},
        {"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(0.5f, 560); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 570.0f); }},
        {"RotateTo", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(0.2f, 12.5f); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 12.5f); }},
        {"FadeTo", [](Node* n) { n->setOpacity(10); }, [] { return FadeTo::create(0.2f, 201); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 201); }},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1.0f); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(0.5f); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"TintTo", [](Node* n) { n->setColor({255, 255, 255}); }, [] { return TintTo::create(0.1f, 255, 0, 0); },
         [](Node* n) { EXPECT_EQ(n->getColor(), (Color3B{255, 0, 0})); }},
        // Channels clamp at 0 and 255.
        {"TintBy", [](Node* n) { n->setColor({100, 250, 10}); }, [] { return TintBy::create(0.1f, 50, 50, -50); },
         [](Node* n) { EXPECT_EQ(n->getColor(), (Color3B{150, 255, 0})); }},
        {"JumpBy", [](Node* n) { n->setPosition(10, 20); }, [] { return JumpBy::create(0.5f, {100, 0}, 80, 2); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(110, 20)); }},
        {"JumpTo", [](Node* n) { n->setPosition(10.3f, 20.1f); }, [] { return JumpTo::create(0.5f, {-7.7f, 3.3f}, 80, 1); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-7.7f, 3.3f)); }},
        {"BezierTo", [](Node* n) { n->setPosition(0.3f, 0.6f); },
         [] { return BezierTo::create(0.4f, {{50, 80}, {90, 80}, {140.7f, -3.1f}}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(140.7f, -3.1f)); }},
        {"Place", nullptr, [] { return Place::create({33, 44}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(33, 44)); }},
        {"Hide", nullptr, [] { return Hide::create(); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); },
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = Node::create();
        auto* b = Node::create();
        scene->addChild(a);
        scene->addChild(b);
        // Both nodes get the same starting state, which lets relative actions such as ScaleBy and
        // JumpBy be held to one expected result.
        if (c.prepare) {
            c.prepare(a);
            c.prepare(b);
        }
        FiniteTimeAction* action = c.make();
        const float duration = action->getDuration();
        a->runAction(action);
        // The clone is taken after the original has been handed to a node, so it has to start
        // afresh from the settings alone.
        b->runAction(action->clone());
        // Rounds to the nearest whole frame: 0.3 s gives 18.5, cut to 18. Adding 0.5 keeps a
        // product that falls just under a whole number from losing a frame. Instant actions have
        // duration 0 and still need one step to run.
        frames(duration > 0 ? int(duration * 60 + 0.5f) : 1);
        // The action must be gone in the same frame in which it finishes, with no extra step.
        EXPECT_EQ(a->numberOfRunningActions(), 0u);
        c.check(a);
        c.check(b);
    }
}

TEST_F(ActionsTest, MidwayValues) {
    // RotateTo turns the short way round, both ways across 0.
    struct Turn {
        // The half value is not wrapped: from 350 to 10 the short way is +20, so half time reads
        // 360, not 0. From -170 to 170 it is -20, which gives -180.
        float from, to, half;
    };
    for (Turn c : {Turn{350, 10, 360}, Turn{10, 350, 0}, Turn{-170, 170, -180}, Turn{0, 90, 45}}) {
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1, c.to));
        frames(30);
        EXPECT_NEAR(node->getRotation(), c.half, 1e-3f) << c.from << " -> " << c.to;
        frames(30);
        // Start plus turn would be 370 for the first case, but the node must read 10, the angle
        // that was asked for.
        EXPECT_EQ(node->getRotation(), c.to);
    }
    // One hop reaches its height at half time.
    node->setPosition(0, 0);
    // The hop is 60 frames long, so frame 30 is both the top of the parabola and the middle of the
    // 100 units along x.
    node->runAction(JumpBy::create(1, {100, 0}, 50, 1));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3f);
    // Lets the hop finish; otherwise its remaining steps would add to the curve that starts next.
    frames(30);
    // A Bézier curve passes 3/8·c1 + 3/8·c2 + 1/8·end at half time and ends on its end point.
    node->setPosition(400, 300);
    auto* bez = BezierBy::create(1.5f, {{-80, -40}, {-180, -40}, {-100, -100}});
    node->runAction(bez);
    frames(45);
    // The start point has no term of its own because the control points are offsets from it. That
    // gives x = 400 - 97.5 - 12.5 = 290 and, below, y = 300 - 30 - 12.5 = 257.5.
    EXPECT_NEAR(node->getPositionX(), 400 + 0.375f * (-80 - 180) + 0.125f * -100, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 300 + 0.375f * (-40 - 40) + 0.125f * -100, 1e-3f);
    frames(45);
    EXPECT_EQ(node->getPosition(), Vec2(300, 200));
    // An overshooting ease carries absolute actions past their target before settling on it.
    node->setScale(0);
    // The scale runs from 0 to 1, so a reading above 1 can only be overshoot. The ease has to hand
    // the wrapped action progress values beyond 1, and these must not be clamped on the way.
    node->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)));
    node->runAction(EaseElasticOut::create(MoveTo::create(0.5f, {100, 200})));
    float peakScale = 0, peakX = 0;
    // The peak lies somewhere between start and end, so it has to be sampled after every frame
    // rather than at a chosen time.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        peakScale = std::max(peakScale, node->getScale());
        peakX = std::max(peakX, node->getPositionX());
    }
    EXPECT_GT(peakScale, 1.05f);
    EXPECT_GT(peakX, 110);
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 200));
}

// To retrace the curve, the reverse has to swap the control points and measure them from the old
// end: (-120, -60), (-220, -60) and an end of (-300, -100). A mere change of sign would reach the
// same end point by a different path, which only the frame-by-frame comparison can show.
TEST_F(ActionsTest, BezierReverseWalksTheCurveBack) {
    node->setPosition(10, 10);
    auto* out = BezierBy::create(0.5f, {{80, 40}, {180, 40}, {300, 100}});
    node->runAction(Sequence::create(out, out->reverse()));
    std::vector<Vec2> path;
    // Entry i holds the position after frame i + 1, so path[29] is the end of the outward half and
    // path[59] the end of the way back.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        path.push_back(node->getPosition());
    }
    EXPECT_NEAR(path[29].x, 310, 1e-3f);
    EXPECT_NEAR(path[29].y, 110, 1e-3f);
    // Entries equally far from path[29] must match. For k = 10, path[39] and path[19] both lie two
    // thirds along the outward curve. The loop stops at 29 because the starting point itself was
    // never recorded; the last check covers it.
    for (int k = 1; k < 30; ++k) {
        EXPECT_NEAR(path[29 + k].x, path[29 - k].x, 1e-3f);
        EXPECT_NEAR(path[29 + k].y, path[29 - k].y, 1e-3f);
    }
    EXPECT_EQ(path[59], Vec2(10, 10));
}

// Adding up works only if each action applies its change since its own previous step. An action
// that wrote start + offset outright would wipe out what the others had done.
TEST_F(ActionsTest, ConcurrentRelativeActionsAddUp) {
    node->setPosition(0, 0);
    // Spawn of two moves, a separate move on the same node, and two rotations.
    node->runAction(Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(0.5f, {50, 20})));
    node->runAction(MoveBy::create(1, {0, 30}));
    node->runAction(RotateBy::create(1, 3600));
    node->runAction(RotateBy::create(0.5f, 560));
    frames(30);
    // After half a second x has half of 100 plus all of 50, and y has all of 20 plus half of 30.
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 35, 1e-3f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3f);
    // 3600 + 560, again without wrapping. The tolerance is wider here because floats near 4160 are
    // about 0.0005 apart and rounding builds up over the steps.
    EXPECT_NEAR(node->getRotation(), 4160, 1e-2f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// --- sequence and spawn timing ---------------------------------------------------------------

TEST_F(ActionsTest, SequenceRunsCallbacksOnTheirFrame) {
    std::vector<std::pair<std::string, unsigned long>> calls;
    // The name is captured by value because the callback runs long after mark() has returned; the
    // list is captured by reference and outlives the run. frame() is read when the callback fires,
    // not when it is made.
    auto mark = [&](const std::string& name) { return CallFunc::create([&, name] { calls.push_back({name, frame()}); }); };
    node->setPosition(0, 0);
    node->runAction(Sequence::create(mark("start"), DelayTime::create(0.5f), mark("half"),
                                     MoveBy::create(1.0f, {60, 0}), mark("end")));
    // The leading callback waits for the first step; runAction() does not call it.
    frames(1);
    EXPECT_EQ(calls.size(), 1u);
    frames(28);
    EXPECT_EQ(calls.size(), 1u);
    frames(1);
    ASSERT_EQ(calls.size(), 2u);
    // The delay ends right on frame 30, so the move that follows has at most a rounding remainder
    // of time to use.
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3f);
    frames(60);
    using Calls = std::vector<std::pair<std::string, unsigned long>>;
    // The move takes 60 frames from frame 30, and the last callback fires on the frame that
    // completes it, not one later.
    EXPECT_EQ(calls, (Calls{{"start", 1}, {"half", 30}, {"end", 90}}));
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// 0.26 s is not a whole number of frames: 15 frames make 0.25 s and 16 make 0.2667 s, so the
// boundary falls inside frame 16.
TEST_F(ActionsTest, SequenceCrossesIntoTheNextActionInTheSameFrame) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create(MoveBy::create(0.26f, {100, 0}), MoveBy::create(0.26f, {0, 100})));
    frames(15);
    EXPECT_LT(node->getPositionX(), 100);
    EXPECT_EQ(node->getPositionY(), 0.0f);
    frames(1);  // 0.2667 s: the first move is finished and the second has begun
    EXPECT_EQ(node->getPositionX(), 100.0f);
    // The 0.0067 s left over from the first move goes to the second: 0.0067 / 0.26 * 100 is about
    // 2.56. If the remainder were dropped, y would still be 0 here.
    EXPECT_NEAR(node->getPositionY(), (16 / 60.0f - 0.26f) / 0.26f * 100, 1e-3f);
    // 32 frames make 0.533 s, just past the total of 0.52 s.
    frames(16);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantOnlySequenceCompletesOnItsFirstStep) {
    std::string order;
    // The letters record the order. The second callback adds 'b' only if Place has already moved
    // the node, so the instant actions must take effect one by one and not merely be started
    // together.
    node->runAction(Sequence::create(CallFunc::create([&] { order += 'a'; }), Place::create({5, 6}),
                                     CallFuncN::create([&](Node* n) { order += n->getPositionX() == 5 ? 'b' : '?'; }),
                                     Hide::create(), CallFunc::create([&] { order += 'c'; })));
    EXPECT_EQ(order, "");
    frames(1);
    EXPECT_EQ(order, "abc");
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Repeat of an instant action: every pass on the first step.
    int n = 0;
    // With zero duration no time is used up between passes, so all four have to fit in one step
    // and the repeat must still stop at its count.
    node->runAction(Repeat::create(CallFunc::create([&] { ++n; }), 4));
    frames(1);
    EXPECT_EQ(n, 4);
}

// The move is over at frame 30 while the fade goes on to frame 60. The callback may fire only when
// the longer one is done, and the finished move must leave the node at 100 meanwhile.
TEST_F(ActionsTest, SpawnLastsForItsLongestAction) {
    std::vector<unsigned long> done;
    node->setPosition(0, 0);
    node->setOpacity(255);
    node->runAction(Sequence::create(Spawn::create(MoveBy::create(0.5f, {100, 0}), FadeOut::create(1.0f)),
                                     CallFunc::create([&] { done.push_back(frame()); })));
    frames(30);
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_GT(node->getOpacity(), 0);
    frames(29);
    EXPECT_TRUE(done.empty());
    frames(1);
    EXPECT_EQ(done, std::vector<unsigned long>{60});
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

// --- repeats ---------------------------------------------------------------------------------

TEST_F(ActionsTest, RepeatRunsExactPasses) {
    std::vector<unsigned long> passes;
    node->setPosition(0, 0);
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.25f, {10, 0}), CallFunc::create([&] { passes.push_back(frame()); })), 3));
    frames(14);
    EXPECT_TRUE(passes.empty());
    // Runs on to frame 74, well past the end at frame 45, so that an unwanted fourth pass would
    // show up in the list and in the position.
    frames(60);
    EXPECT_EQ(passes, (std::vector<unsigned long>{15, 30, 45}));
    EXPECT_EQ(node->getPositionX(), 30.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // One instance chained several times in a sequence (a shake of `count + 1` pairs) restarts
    // each time and ends where it began.
    node->setPosition(0, 0);
    auto* pair = Sequence::create(MoveBy::create(0.05f, {4, 4}), MoveBy::create(0.05f, {-4, -4}));
    // All three entries are the same object. One pair takes 6 frames, so frame 9 is the top of the
    // second pair, at 4, and frame 18 is the end of the third.
    node->runAction(Sequence::create({pair, pair, pair}));
    frames(9);
    EXPECT_NEAR(node->getPositionX(), 4, 1e-3f);
    frames(9);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesOvershoot) {
    // 0.125 s passes do not fit whole 1/60 s frames; carrying the overshoot keeps the pace.
    node->setPosition(0, 0);
    int passes = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.125f, {1, 0}), CallFunc::create([&] { ++passes; }))));
    frames(60);
    // One pass lasts 7.5 frames. Eight passes fill exactly 60 frames if the remainder is carried;
    // starting each pass on a fresh frame would cost 8 frames a pass and give only 7.
    EXPECT_EQ(passes, 8);
    EXPECT_NEAR(node->getPositionX(), 8, 1e-3f);
    // A long frame covers several passes.
    Director::instance().step(0.5f);
    // One step of 0.5 s holds four passes of 0.125 s, and the callback must fire for each of them:
    // 8 + 4 = 12.
    EXPECT_EQ(passes, 12);
    EXPECT_NEAR(node->getPositionX(), 12, 1e-3f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

// --- blink -----------------------------------------------------------------------------------

TEST_F(ActionsTest, BlinkTogglesAndRestoresVisibility) {
    int hides = 0;
    bool was = true;
    node->runAction(Blink::create(1.0f, 5));
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Counts changes from visible to hidden, not hidden frames. Each slice is 12 frames, 6
        // hidden and then 6 shown, so five slices give five changes.
        if (was && !node->isVisible()) ++hides;
        was = node->isVisible();
    }
    EXPECT_EQ(hides, 5);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // A hidden node blinks and ends hidden.
    node->setVisible(false);
    // Here the changes to visible are counted, as the node starts hidden. A half slice lasts 2.4
    // frames, so sampling once per frame cannot miss one.
    int shows = 0;
    was = false;
    node->runAction(Blink::create(0.8f, 10));
    for (int i = 0; i < 48; ++i) {
        frames(1);
        if (!was && node->isVisible()) ++shows;
        was = node->isVisible();
    }
    EXPECT_EQ(shows, 10);
    // The last half slice shows the node, so ending hidden depends on the visibility saved at the
    // start being put back.
    EXPECT_FALSE(node->isVisible());

    // Stopped while hidden: shown again. Blinking for ever, stopped by tag.
    node->setVisible(true);
    auto* forever = RepeatForever::create(Blink::create(2, 5));
    forever->setTag(9);
    node->runAction(forever);
    // A slice is 0.4 s with its first 12 frames hidden, so frame 3 is inside the hidden part.
    frames(3);
    EXPECT_FALSE(node->isVisible());
    // The tag is on the outer repeat, so stopping it has to reach the blink inside, which is what
    // restores the visibility.
    node->stopActionByTag(9);
    EXPECT_TRUE(node->isVisible());
}

// --- tags, time scale, pausing ---------------------------------------------------------------

TEST_F(ActionsTest, StopByTagStopsOnlyThatAction) {
    node->setPosition(0, 0);
    auto* x = MoveBy::create(1, {60, 0});
    auto* y = MoveBy::create(1, {0, 60});
    x->setTag(110);
    y->setTag(111);
    node->runAction(x);
    node->runAction(y);
    frames(30);
    EXPECT_EQ(node->getActionByTag(110), x);
    node->stopActionByTag(110);
    // The lookup must fail at once, with no frame in between.
    EXPECT_EQ(node->getActionByTag(110), nullptr);
    frames(30);
    // Stopping keeps the progress made so far: x stays at half of 60 while y runs to its end.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    EXPECT_EQ(node->getPositionY(), 60.0f);
}

// At a scale of 0.1 the 0.5 s move needs 5 s, or 300 frames. Frame 30 is a tenth of the way and
// frame 180 six tenths. The 305 frames run in all leave a few spare for rounding in the summed
// time.
TEST_F(ActionsTest, TimeScaleSlowsActions) {
    node->setPosition(0, 0);
    Director::instance().getScheduler().setTimeScale(0.1f);
    node->runAction(MoveBy::create(0.5f, {100, 0}));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    frames(150);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3f);
    frames(125);
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Covers both kinds of pause, one node's and the director's. Only 10 + 10 + 40 frames count
// towards the 60 the move needs; the two frozen stretches of 20 must be neither counted nor caught
// up on afterwards.
TEST_F(ActionsTest, PausedTargetsFreeze) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    node->pauseSchedulerAndActions();
    frames(20);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    node->resumeSchedulerAndActions();
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3f);
    Director::instance().pause();
    frames(20);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3f);
    Director::instance().resume();
    frames(40);
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(ActionsTest, SpeedScalesTime) {
    node->setPosition(0, 0);
    auto* s = Speed::create(MoveBy::create(1, {60, 0}), 2);
    node->runAction(s);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    // Changed in mid-run: the new speed applies from here on and leaves earlier progress alone. 15
    // frames at double speed made 0.5 s, the next 30 at half speed add 0.25 s, and the last 30
    // complete the second.
    s->setSpeed(0.5f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 45, 1e-3f);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// --- reverse ---------------------------------------------------------------------------------

TEST_F(ActionsTest, ReverseOfMoveAndOfSequence) {
    // This is where the forward sequence would end if started from (0, 0), so its reverse should
    // lead back to the origin.
    node->setPosition(100, 50);
    std::vector<unsigned long> called;
    auto* seq = Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 50}),
                                 CallFunc::create([&] { called.push_back(frame()); }), DelayTime::create(0.25f));
    Sequence* back = seq->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDuration(), seq->getDuration());
    // The order is turned round and each entry reversed: the delay, the callback, the vertical
    // move, the horizontal move. The callback at index 1 is checked by its timing instead of by a
    // cast.
    ASSERT_EQ(back->getActions().size(), 4u);
    auto* first = dynamic_cast<DelayTime*>(back->getActions()[0].get());
    auto* down = dynamic_cast<MoveBy*>(back->getActions()[2].get());
    auto* left = dynamic_cast<MoveBy*>(back->getActions()[3].get());
    ASSERT_TRUE(first && down && left);
    EXPECT_EQ(down->getDelta(), Vec2(0, -50));
    EXPECT_EQ(left->getDelta(), Vec2(-100, 0));
    node->runAction(back);
    frames(15);
    // The delay now comes first, so the callback fires after its 15 frames and before either move.
    EXPECT_EQ(called, std::vector<unsigned long>{15});
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    // Absolute actions have no reverse, and neither has a sequence holding one.
    resetLogErrorCount();
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 0}), MoveTo::create(1, {1, 1}))->reverse(), nullptr);
    // MoveTo::reverse() just returns null, so the single error belongs to the sequence.
    EXPECT_EQ(logErrorCount(), 1);
    // Spawn, repeat, forever, blink and tint reverse too.
    node->setPosition(0, 0);
    node->setColor({100, 100, 100});
    auto* sp = Spawn::create(MoveBy::create(0.5f, {10, 0}), Repeat::create(MoveBy::create(0.25f, {0, 5}), 2),
                             TintBy::create(0.5f, 20, -20, 0));
    // All three parts of the spawn last 0.5 s, so the forward half ends on frame 30. By then the
    // repeat has made two passes of 5, which puts y at 10.
    node->runAction(Sequence::create(sp, sp->reverse()));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3f);
    EXPECT_EQ(node->getColor(), (Color3B{120, 80, 100}));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getColor(), (Color3B{100, 100, 100}));
}

// --- actions that end their own node ---------------------------------------------------------

TEST_F(ActionsTest, ActionsThatRemoveTheirOwnNode) {
    bool ranAfter = false;
    // Builds a new callback on each call. If it ever runs, the chain went on after its node was
    // removed or its actions were stopped.
    auto after = [&] { return CallFunc::create([&] { ranAfter = true; }); };
    auto removeNode = [] { return CallFuncN::create([](Node* n) { n->removeFromParent(); }); };
    using Make = std::function<Action*()>;
    // Holds factories, not actions: the actions are autoreleased, so each one is made just before
    // it is run instead of waiting through the frames of earlier cases.
    const std::vector<std::pair<std::string, Make>> cases = {
        {"sequence", [&] { return Sequence::create(MoveBy::create(0.1f, {5, 0}), removeNode(), MoveBy::create(0.1f, {5, 0}), after()); }},
        {"remove-self", [&] { return Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), after()); }},
        {"spawn", [&] { return Spawn::create(Sequence::create(DelayTime::create(0.05f), removeNode()), MoveBy::create(0.5f, {1, 1}), Blink::create(0.5f, 3)); }},
        {"repeat", [&] { return Repeat::create(Sequence::create(DelayTime::create(0.05f), removeNode(), after()), 3); }},
        {"forever", [&] { return RepeatForever::create(Sequence::create(DelayTime::create(0.05f), removeNode(), after())); }},
        {"eased", [&] { return EaseIn::create(Sequence::create(MoveBy::create(0.1f, {5, 0}), removeNode(), MoveBy::create(0.1f, {5, 0})), 2); }},
        {"speed", [&] { return Speed::create(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), after()), 2); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        ranAfter = false;
        auto* n = Node::create();
        scene->addChild(n);
        Action* a = make();
        n->runAction(a);
        // A second action is still running when the node goes away, so removal in the middle of a
        // step also has to clear actions other than the one that caused it.
        n->runAction(MoveBy::create(1, {1, 0}));
        frames(2);  // the node is no longer in the autorelease pool: removal destroys it
        frames(40);
        // Shows that the removal really happened. The spawn and eased cases contain no after(), so
        // for them this count is the main check.
        EXPECT_EQ(scene->getChildrenCount(), 1u);  // the fixture's node only
        EXPECT_FALSE(ranAfter);
    }
    // A call-back that stops every action of its node, without removing it, ends the sequence.
    node->setPosition(0, 0);
    // The first move ends on frame 6. If the sequence went on after being stopped from inside, the
    // second move would bring x to 10 within the 20 frames.
    node->runAction(Sequence::create(MoveBy::create(0.1f, {5, 0}),
                                     CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                     MoveBy::create(0.1f, {5, 0}), after()));
    frames(20);
    EXPECT_EQ(node->getPositionX(), 5.0f);
    EXPECT_FALSE(ranAfter);
}

// --- bad input -------------------------------------------------------------------------------

TEST_F(ActionsTest, BadInputIsLoggedAndSafe) {
    resetLogErrorCount();
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1), nullptr);
    // One error for each refused null action.
    EXPECT_EQ(logErrorCount(), 3);
    // Null entries are skipped; an empty sequence does nothing and ends at once.
    int n = 0;
    FiniteTimeAction* none = nullptr;
    auto* seq = Sequence::create(none, CallFunc::create([&] { ++n; }), none);
    EXPECT_EQ(seq->getActions().size(), 1u);
    auto* empty = Spawn::create(std::vector<FiniteTimeAction*>{});
    // Two more errors for the skipped null entries and one for the empty spawn: 3 + 2 + 1.
    EXPECT_EQ(logErrorCount(), 6);
    // A negative duration counts as 0: the move lands on the first step.
    node->setPosition(0, 0);
    auto* jump = MoveBy::create(-1, {7, 0});
    EXPECT_EQ(jump->getDuration(), 0.0f);
    EXPECT_EQ(logErrorCount(), 7);
    node->runAction(seq);
    node->runAction(empty);
    node->runAction(jump);
    // Zero blinks leaves no slices to divide the time into. The action still has to run out its
    // 0.5 s and leave the node visible.
    node->runAction(Blink::create(0.5f, 0));
    frames(1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(node->getPositionX(), 7.0f);
    // Together with the first frame this makes 31, one more than the blink needs, so nothing may
    // still be running.
    frames(30);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
