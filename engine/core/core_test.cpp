/*
 * Drives the Director singleton in fixed steps and checks what the engine did from what small test
 * classes record: strings logged by layers, and ids read from the vertices handed to a fake render
 * device. A typical test puts a scene on stage, changes the tree, the scene stack or the touches,
 * steps some frames and compares the record with an exact list. Timing is therefore checked as
 * frame counts, not as elapsed time. The recorders write through plain pointers into locals of the
 * test, so whatever still holds such a pointer has to be silenced or torn down before the test
 * function returns. The image header test needs no engine state and works on byte strings built in
 * place.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/StateReset.h"
#include "engine/core/Action.h"
#include "engine/core/Renderer.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace {

using eng::Director;
using eng::Node;
using eng::Vec2;

// The step that frames() passes, so a duration of t seconds is t * 60 frames: 0.1 s is 6 frames, a
// 0.2 s fade is 12.
constexpr float kFrame = 1.0f / 60.0f;

// The director and what hangs off it outlive a single test, so the state is reset on both sides:
// before, in case something else used the engine, and after, so nothing is handed on.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { eng::resetEngineState(); }
    void TearDown() override { eng::resetEngineState(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().step(kFrame);
    }
    // Returns after one step, so the scene has entered and the director has counted one frame;
    // tests that count total frames must include it. The caller gets a plain pointer, since the
    // director keeps the scene alive.
    static eng::Scene* runScene() {
        auto* s = eng::Scene::create();
        Director::instance().runWithScene(s);
        frames(1);
        return s;
    }
};

// Logs each life cycle call before passing it to the base class. `log` has to be set before the
// layer enters a scene, and the vector has to outlive the layer, because exit and cleanup write to
// it during teardown.
struct Recorder : eng::Layer {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void onEnter() override { log->push_back(name + ":enter"); Layer::onEnter(); }
    void onExit() override { log->push_back(name + ":exit"); Layer::onExit(); }
    void cleanup() override { log->push_back(name + ":cleanup"); Layer::cleanup(); }
};

// Builds a scene whose life cycle can be read from `log` under `name`, through one Recorder child.
eng::Scene* sceneWith(std::vector<std::string>& log, const std::string& name) {
    auto* s = eng::Scene::create();
    auto* r = new Recorder;
    r->init();
    r->log = &log;
    r->name = name;
    s->addChild(r);
    // new left one reference with this function and addChild took another; giving up the first
    // makes the scene the sole owner.
    r->release();
    return s;
}

TEST_F(CoreTest, ChildrenAreOrderedByZThenInsertion) {
    auto* root = Node::create();
    std::vector<Node*> kids;
    // The tag is the insertion index, so the expected list reads as positions in this z list: the
    // two -1 entries (1, 4), then 0 (3), then the two 2 entries (0, 2), equal z keeping insertion
    // order.
    for (int z : {2, -1, 2, 0, -1}) {
        auto* n = Node::create();
        root->addChild(n, z, int(kids.size()));
        kids.push_back(n);
    }
    std::vector<int> tags;
    for (Node* c : root->getChildren()) tags.push_back(c->getTag());
    EXPECT_EQ(tags, (std::vector<int>{1, 4, 3, 0, 2}));
    // z 5 is above both nodes at z 2, so the node goes from first place to last.
    root->reorderChild(kids[1], 5);  // moves to the end
    EXPECT_EQ(root->getChildren().back(), kids[1]);
    EXPECT_EQ(root->getChildByTag(3), kids[3]);
    root->removeChildByTag(3);
    EXPECT_EQ(root->getChildByTag(3), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 4u);
}

TEST_F(CoreTest, BoundingBoxUnderRotationAndScale) {
    auto* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 100);
    // The position places the anchor, here the centre: 200 - 50 = 150 and 100 - 25 = 75.
    EXPECT_EQ(n->boundingBox(), eng::Rect(150, 75, 100, 50));
    n->setRotation(90);  // clockwise: width now runs vertically
    // The quarter turn about the centre (200, 100) swaps the sides to 50 x 100, so the corner
    // moves to 200 - 25 = 175 and 100 - 50 = 50.
    eng::Rect r = n->boundingBox();
    EXPECT_NEAR(r.origin.x, 175, 1e-3);
    EXPECT_NEAR(r.origin.y, 50, 1e-3);
    EXPECT_NEAR(r.size.width, 50, 1e-3);
    EXPECT_NEAR(r.size.height, 100, 1e-3);
    n->setRotation(0);
    n->setScaleX(2);
    // A mirrored node must still report a positive height: the box is 200 x 50, with its left edge
    // at 200 - 100 = 100.
    n->setScaleY(-1);
    r = n->boundingBox();
    EXPECT_NEAR(r.origin.x, 100, 1e-3);
    EXPECT_NEAR(r.size.width, 200, 1e-3);
    EXPECT_NEAR(r.size.height, 50, 1e-3);
    // Clockwise means the local +x axis turns towards -y.
    n->setScale(1);
    n->setRotation(90);
    // The AR variant measures from the anchor, not from the lower left corner, so the point 10 to
    // the right of the centre ends 10 below it: (200, 90).
    Vec2 tip = n->convertToWorldSpaceAR({10, 0});
    EXPECT_NEAR(tip.x, 200, 1e-3);
    EXPECT_NEAR(tip.y, 90, 1e-3);
}

// Goes through two levels of transform with a scaled parent, so a conversion that skips the parent
// or applies the steps in the wrong order misses the expected values.
TEST_F(CoreTest, WorldAndNodeSpaceRoundTrip) {
    auto* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto* child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(20, 30);
    parent->addChild(child);
    Vec2 w = child->convertToWorldSpace({0, 0});
    // The child's corner lies at 20 - 5 = 15 and 30 - 5 = 25 in the parent, which doubles it and
    // adds its own position: (130, 100).
    EXPECT_NEAR(w.x, 100 + 2 * 15, 1e-4);
    EXPECT_NEAR(w.y, 50 + 2 * 25, 1e-4);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // The same world point measured from the anchor, which sits 5 to the right of the corner,
    // hence -5.
    EXPECT_NEAR(child->convertToNodeSpaceAR(w).x, -5, 1e-4);
}

// Keeps the red channel of every quad drawn: the colour layers below carry their id in it.
struct OrderDevice : eng::NullRenderDevice {
    // Says that drawing matters on this device, as the order tests depend on drawTriangles() being
    // reached.
    bool discardsDrawing() const override { return false; }
    // Points at a vector in the test and has no default, so it must be set before the device is
    // handed to the director.
    std::vector<int>* ids;
    void drawTriangles(const eng::Texture2D*, const eng::Vertex* v, size_t n, eng::BlendMode) override {
        // One entry per call, taken from the first vertex. The expected lists rely on each colour
        // layer arriving in a call of its own; quads merged into one call would show as a single
        // id.
        if (n > 0) ids->push_back(v[0].color.r);
    }
};

// A parent draws after its children of negative z and before the others. Here 3 and 5 (z -1) come
// before 1, then 4 (z 0), then 2 and 6 (z 1), with 7 just ahead of its own parent 6.
TEST_F(CoreTest, DrawOrderFollowsZThenInsertionWithTheParentBetween) {
    std::vector<int> drawn;
    auto dev = std::make_unique<OrderDevice>();
    dev->ids = &drawn;
    auto& d = Director::instance();
    d.setRenderDevice(std::move(dev));
    auto* s = runScene();
    auto quad = [](int id) { return eng::LayerColor::create(eng::Color4B{uint8_t(id), 0, 0, 255}, 10, 10); };
    auto* parent = quad(1);
    s->addChild(parent);
    eng::Node* two = quad(2);
    parent->addChild(two, 1);
    parent->addChild(quad(3), -1);
    parent->addChild(quad(4), 0);
    parent->addChild(quad(5), -1);
    eng::Node* six = quad(6);
    parent->addChild(six, 1);
    six->addChild(quad(7), -5);  // below its own parent, still above everything before 6
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<int> order;
    };
    // The cases are steps of one sequence: each change applies to the tree the one before it left,
    // so they can't be reordered or run alone. In the third, 2 joins 3 and 5 at z -1 and lands
    // behind them although it was added first: a change of z counts as a new insertion.
    const std::vector<Case> cases = {
        {"as added", [] {}, {3, 5, 1, 4, 2, 7, 6}},
        {"reordered below the rest", [&] { parent->reorderChild(two, -2); }, {2, 3, 5, 1, 4, 7, 6}},
        {"same z again goes last among equals", [&] { two->setZOrder(-1); }, {3, 5, 2, 1, 4, 7, 6}},
        {"hidden subtree", [&] { six->setVisible(false); }, {3, 5, 2, 1, 4}},
    };
    for (const auto& c : cases) {
        c.change();
        // Drops what earlier frames drew, so the list holds exactly one frame.
        drawn.clear();
        frames(1);
        EXPECT_EQ(drawn, c.order) << c.what;
    }
    // The device points at `drawn`, a local that is gone by the time TearDown() runs, so it is
    // detached here.
    d.setRenderDevice(nullptr);
}

// The null device sizes textures from these headers alone, so a wrong walk means wrong geometry.
// Draw hooks bracket the drawing, after the frame's updates, also while paused; the computed
// bounding box is the cached one's.
TEST_F(CoreTest, DrawHooksBracketTheDrawAndComputedGeometryLeavesTheCache) {
    std::vector<int> drawn;
    auto dev = std::make_unique<OrderDevice>();
    dev->ids = &drawn;
    auto& d = Director::instance();
    d.setRenderDevice(std::move(dev));
    auto* s = runScene();
    s->addChild(eng::LayerColor::create(eng::Color4B{9, 0, 0, 255}, 10, 10));
    std::vector<std::string> log;
    // Without an interval the callback runs on each unpaused frame, which lets the log show where
    // the updates fall relative to the hooks.
    s->schedule("update", [&](float) { log.push_back("update"); });
    // The address of this variable is the hook's identity: adding and removing must pass the same
    // one. Its value is not used.
    int key = 0;
    // Each hook logs how many quads were drawn up to then, so the numbers prove that the drawing
    // happened between the two calls.
    d.addDrawHook(&key, [&] { log.push_back("before:" + std::to_string(drawn.size())); },
                  [&] { log.push_back("after:" + std::to_string(drawn.size())); });
    frames(1);
    // One colour layer is on stage, so the count goes from 0 to 1 inside the bracket, and the
    // update comes before both.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "before:0", "after:1"}));
    d.pause();
    log.clear();
    frames(1);
    // `drawn` is not cleared between the frames, so the paused one starts at 1 and ends at 2. The
    // missing "update" shows that pausing stops the schedule but not the drawing.
    EXPECT_EQ(log, (std::vector<std::string>{"before:1", "after:2"}));
    d.resume();
    d.removeDrawHook(&key);
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update"}));

    auto* n = eng::Node::create();
    s->addChild(n);
    n->setContentSize(eng::Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(100, 50);
    n->setRotation(30);
    n->setScale(2);
    EXPECT_EQ(n->computeBoundingBox(), n->boundingBox());
    // Changes the rotation after both boxes have been asked for once: if just one of the two
    // functions held on to the result for 30 degrees, the second comparison would fail.
    n->setRotation(75);
    EXPECT_EQ(n->computeBoundingBox(), n->boundingBox());
    d.setRenderDevice(nullptr);
}

// Table test of the header reader: the lambdas assemble minimal images, and the cases then cut or
// distort them. It needs no director, hence no fixture.
TEST(ImageHeaders, SizesFromPngAndJpegHeaders) {
    auto png = [](uint32_t w, uint32_t h) {
        // The explicit length keeps the zero bytes in the literal; without it the string would end
        // at the first of them. The 16 bytes are the signature (8), the chunk length (4) and the
        // chunk type (4).
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (uint32_t v : {w, h})
            for (int k = 3; k >= 0; --k) b += char((v >> (8 * k)) & 0xFF);
        // Completes the header at 29 bytes with no checksum after it, so the reader has to accept
        // a file that goes no further. Cutting it to 20 bytes, as a case below does, leaves the
        // width but not the height.
        return b + std::string("\x08\x06\0\0\0", 5);
    };
    // Segments: marker byte and payload (the length field is added).
    auto seg = [](unsigned char marker, const std::string& payload) {
        // A JPEG segment length counts its own two bytes but not the marker: a payload of 20 bytes
        // gives 22.
        const size_t len = payload.size() + 2;
        return std::string{char(0xFF), char(marker), char(len >> 8), char(len & 0xFF)} + payload;
    };
    // Frame header: sample precision, then height before width, high byte first, then three
    // components of three bytes each. The component bytes are filler, as the tests look at the
    // size alone.
    auto sof = [&](unsigned char marker, unsigned w, unsigned h) {
        return seg(marker, std::string{8, char(h >> 8), char(h & 0xFF), char(w >> 8), char(w & 0xFF), 3} +
                               std::string(9, '\x11'));
    };
    const std::string soi("\xFF\xD8", 2);
    const std::string app0 = seg(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    const std::string dht = seg(0xC4, std::string(20, '\x01'));  // 0xC4 is a table, not a frame
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        int w, h;
    };
    // The refused cases probe the walk over the segments. A length of zero is impossible, as the
    // field counts itself, and must be refused even though a good frame follows. The frame cut to
    // 9 bytes ends right after its height (2 + 2 + 2 + 1 + 2), so the width is missing. A PNG
    // width of 1 << 31 does not fit a signed int.
    const std::vector<Case> cases = {
        {"png", png(800, 480), true, 800, 480},
        {"png of zero width", png(0, 480), false, 0, 0},
        {"png of absurd size", png(1u << 31, 4), false, 0, 0},
        {"png cut short", png(800, 480).substr(0, 20), false, 0, 0},
        {"baseline jpeg after APP0", soi + app0 + sof(0xC0, 1024, 480), true, 1024, 480},
        {"progressive jpeg after a table", soi + dht + sof(0xC2, 64, 32), true, 64, 32},
        {"fill bytes before a marker", soi + std::string("\xFF\xFF", 2) + sof(0xC1, 7, 5), true, 7, 5},
        {"jpeg without a frame", soi + app0 + dht, false, 0, 0},
        {"jpeg cut inside the frame", (soi + sof(0xC0, 10, 10)).substr(0, 9), false, 0, 0},
        {"jpeg with a zero-length segment", soi + std::string("\xFF\xE1\0\0", 4) + sof(0xC0, 1, 1), false, 0, 0},
        {"jpeg of zero height", soi + sof(0xC0, 10, 0), false, 0, 0},
        {"not an image", "GIF89a", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(eng::readImageSizeFromMemory(c.bytes, w, h), c.ok) << c.what;
        // The outputs are compared on success alone; what a failed read leaves in them is not part
        // of the check.
        if (c.ok) {
            EXPECT_EQ(std::pair(w, h), std::pair(c.w, c.h)) << c.what;
        }
    }
}

TEST_F(CoreTest, LayersIgnoreAnchorForPosition) {
    auto* l = eng::Layer::create();
    l->setPosition(10, 20);
    // The position is taken as the lower left corner whatever the anchor, and a new layer has the
    // 800 x 480 size without being given one.
    EXPECT_EQ(l->boundingBox(), eng::Rect(10, 20, 800, 480));
}

TEST_F(CoreTest, SchedulesIntervalRepeatDelayAndOnce) {
    auto* s = runScene();
    auto* n = Node::create();
    s->addChild(n);
    std::vector<unsigned long> every, once, repeated;
    n->schedule("every", [&](float) { every.push_back(Director::instance().getTotalFrames()); }, 0.1f);
    n->scheduleOnce("once", [&](float) { once.push_back(Director::instance().getTotalFrames()); }, 0.5f);
    // Interval, repeats, delay. The repeats come on top of the first call, so 2 means three calls:
    // at 1.0, 1.25 and 1.5 s, which are frames 60, 75 and 90.
    n->schedule("rep", [&](float) { repeated.push_back(Director::instance().getTotalFrames()); }, 0.25f, 2, 1.0f);
    // Taken before the frames run, as the callbacks record absolute frame numbers and runScene()
    // has already used one.
    unsigned long start = Director::instance().getTotalFrames();
    frames(120);
    ASSERT_GE(every.size(), 3u);
    EXPECT_EQ(every[0] - start, 6u);  // 0.1 s at 60 fps: the sixth frame, not the seventh
    EXPECT_EQ(every[1] - every[0], 6u);
    // 120 frames are 2 s, so twenty calls of 0.1 s: rounding must not build up and lose one along
    // the way.
    EXPECT_EQ(every.size(), 20u);
    EXPECT_EQ(once, (std::vector<unsigned long>{start + 30}));
    EXPECT_EQ(repeated, (std::vector<unsigned long>{start + 60, start + 75, start + 90}));
    // A one-shot timer removes itself once it has fired.
    EXPECT_FALSE(n->isScheduled("once"));
    n->unschedule("every");
    // Long enough for two more calls, had the timer survived.
    frames(12);
    EXPECT_EQ(every.size(), 20u);
}

// Changes the set of timers from inside a callback: a removes b, whose timer is still due in the
// same pass, and then its own timer, which is the one running. Three frames with a single call for
// a show that the second removal took effect.
TEST_F(CoreTest, UnschedulingOthersAndSelfDuringUpdateIsSafe) {
    auto* s = runScene();
    auto* a = Node::create();
    auto* b = Node::create();
    s->addChild(a);
    s->addChild(b);
    int bCalls = 0, aCalls = 0;
    a->schedule("kill", [&](float) {
        ++aCalls;
        b->removeFromParent();  // b is destroyed here: its timer must not run any more
        a->unschedule("kill");
    });
    b->schedule("tick", [&](float) { ++bCalls; });
    frames(3);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
}

TEST_F(CoreTest, TimeScaleSlowsSchedules) {
    auto* s = runScene();
    int calls = 0;
    s->schedule("t", [&](float) { ++calls; }, 0.1f);
    // At a tenth of the speed the 0.1 s interval takes a full second: nothing through frame 59,
    // then one call on frame 60.
    Director::instance().getScheduler().setTimeScale(0.1f);
    frames(59);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, PausedDirectorFreezesSchedulesButDrawsAndDispatches) {
    auto* s = runScene();
    int calls = 0;
    s->schedule("t", [&](float) { ++calls; });
    Director::instance().pause();
    frames(10);
    EXPECT_EQ(calls, 0);
    // One frame from runScene() and the ten paused ones: the count goes on while schedules stand
    // still.
    EXPECT_EQ(Director::instance().getTotalFrames(), 11u);
    Director::instance().resume();
    frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, SchedulesAndActionsPauseWhileNodeIsOffStage) {
    auto* s = runScene();
    auto* n = Node::create();
    // The test's own reference keeps the node alive while it has no parent; the release at the end
    // balances it.
    n->retain();
    int calls = 0;
    n->schedule("t", [&](float) { ++calls; });  // not running yet: created paused
    frames(2);
    EXPECT_EQ(calls, 0);
    s->addChild(n);
    frames(2);
    EXPECT_EQ(calls, 2);
    // The timer stays registered but paused, so adding the node again resumes it without a new
    // schedule() call.
    n->removeFromParentAndCleanup(false);  // exit pauses, no clean-up keeps the timer
    frames(2);
    EXPECT_EQ(calls, 2);
    s->addChild(n);
    frames(1);
    EXPECT_EQ(calls, 3);
    // Clean-up drops the timer itself, so returning to the stage does not bring the calls back and
    // the count stays at 3.
    n->removeFromParent();  // with clean-up
    s->addChild(n);
    frames(1);
    EXPECT_EQ(calls, 3);
    n->release();
}

// Pushing makes the covered scene exit without clean-up, since it will return; popping or
// replacing cleans up the scene that leaves. So "a" enters twice but is cleaned up once.
TEST_F(CoreTest, PushPopAndReplaceOrderLifeCycles) {
    std::vector<std::string> log;
    auto& d = Director::instance();
    d.runWithScene(sceneWith(log, "a"));
    frames(1);
    d.pushScene(sceneWith(log, "b"));
    // The stack holds both scenes as soon as pushScene() returns, before the next step.
    EXPECT_EQ(d.sceneStack().size(), 2u);
    frames(1);
    d.popScene();
    frames(1);
    d.replaceScene(sceneWith(log, "c"));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:exit", "b:enter", "b:exit", "b:cleanup", "a:enter",
                                             "a:exit", "a:cleanup", "c:enter"}));
    EXPECT_EQ(d.sceneStack().size(), 1u);
    d.reset();  // while the log still exists
}

TEST_F(CoreTest, FadeTransitionReplacesAfterItsDuration) {
    std::vector<std::string> log;
    auto& d = Director::instance();
    d.runWithScene(sceneWith(log, "a"));
    frames(1);
    auto* next = sceneWith(log, "b");
    d.replaceScene(eng::TransitionFade::create(0.2f, next));
    frames(1);
    EXPECT_NE(dynamic_cast<eng::TransitionFade*>(d.getRunningScene()), nullptr);
    // During the fade both screens are live: "b" has entered and "a" has not yet exited.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter"}));
    int frame = 1;
    // The limit of 30 ends the loop if the switch never comes, so a broken fade fails the check
    // below instead of hanging. Counting starts at 1 for the frame already run.
    while (d.getRunningScene() != next && frame < 30) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(frame, 13);  // 12 frames of fade, then the switch on the next step
    // The switch makes "a" leave and does not enter "b" a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter", "a:exit", "a:cleanup"}));
    EXPECT_EQ(d.sceneStack(), std::vector<eng::Scene*>{next});
    d.reset();
}

// Another change while a fade runs: the fade's incoming scene leaves again, the new one enters.
TEST_F(CoreTest, ChangeDuringAFadeEntersTheNewSceneAndExitsTheFadesOne) {
    std::vector<std::string> log;
    auto& d = Director::instance();
    d.runWithScene(sceneWith(log, "a"));
    frames(1);
    // Held by the test because the scene is examined after the director has dropped it, and is
    // used again for the second fade.
    eng::RefPtr<eng::Scene> b = sceneWith(log, "b");
    d.replaceScene(eng::TransitionFade::create(0.2f, b.get()));
    // Three of the fade's twelve frames, so the next change arrives in the middle of it.
    frames(3);
    auto* c = sceneWith(log, "c");
    d.replaceScene(c);
    frames(1);
    EXPECT_EQ(d.getRunningScene(), c);
    EXPECT_TRUE(c->isRunning());
    EXPECT_FALSE(b->isRunning());
    // Both screens of the broken-off fade exit and are cleaned up before the new one enters, so
    // "c" never shares the stage with them.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter", "a:exit", "a:cleanup", "b:exit", "b:cleanup",
                                             "c:enter"}));
    EXPECT_EQ(d.sceneStack(), std::vector<eng::Scene*>{c});
    // Torn down in the middle of a fade: its incoming scene leaves too.
    d.replaceScene(eng::TransitionFade::create(0.2f, b.get()));
    frames(2);
    // Makes sure the fade really had "b" on stage; otherwise the final check would pass without
    // testing anything.
    ASSERT_TRUE(b->isRunning());
    d.reset();
    EXPECT_FALSE(b->isRunning());
}

struct Toucher : eng::Layer {
    std::vector<std::string>* log;
    std::string name;
    // Answer to onTouchBegan(). Tests change it between touches: a layer that refuses a finger
    // does not get its later events, and the finger travels on to the next receiver.
    bool claim = true;
    bool onTouchBegan(eng::Touch* t) override {
        log->push_back(name + ":began" + std::to_string(t->getID()));
        return claim;
    }
    void onTouchEnded(eng::Touch* t) override { log->push_back(name + ":ended" + std::to_string(t->getID())); }
    void onTouchesBegan(const eng::TouchList& ts) override {
        log->push_back(name + ":all-began" + std::to_string(ts.size()));
    }
};

// Makes a configured touch layer owned by the autorelease pool, so the caller has to add it to a
// parent before the next frame drains the pool.
Toucher* toucher(std::vector<std::string>& log, const std::string& name, int priority, bool swallow,
                 eng::TouchMode mode = eng::TouchMode::OneByOne) {
    auto* t = new Toucher;
    t->init();
    t->autorelease();
    t->log = &log;
    t->name = name;
    t->setTouchMode(mode);
    t->setTouchPriority(priority);
    t->setSwallowsTouches(swallow);
    t->setTouchEnabled(true);
    return t;
}

TEST_F(CoreTest, TargetedPriorityClaimAndSwallow) {
    auto* s = runScene();
    std::vector<std::string> log;
    // Lower numbers are served first: -301, -127, then 0. The AllAtOnce layer gets what the
    // targeted ones have not swallowed.
    auto* low = toucher(log, "p0", 0, true);
    auto* high = toucher(log, "m301", -301, false);
    auto* mid = toucher(log, "m127", -127, true);
    auto* all = toucher(log, "std", 0, false, eng::TouchMode::AllAtOnce);
    for (auto* l : {static_cast<eng::Layer*>(low), static_cast<eng::Layer*>(high), static_cast<eng::Layer*>(mid),
                    static_cast<eng::Layer*>(all)})
        s->addChild(l);
    using P = eng::TouchDispatcher::Phase;
    auto& d = Director::instance();
    d.handleTouches(P::Began, {{7, {10, 10}}});
    d.handleTouches(P::Ended, {{7, {10, 10}}});
    // m301 claims without swallowing, so the touch goes on to m127, which claims and swallows it;
    // p0 and std see nothing. "Ended" reaches just the two that claimed.
    EXPECT_EQ(log, (std::vector<std::string>{"m301:began7", "m127:began7", "m301:ended7", "m127:ended7"}));
    log.clear();
    mid->claim = false;  // not claimed: goes on down, to the swallowing p0
    d.handleTouches(P::Began, {{8, {10, 10}}});
    EXPECT_EQ(log, (std::vector<std::string>{"m301:began8", "m127:began8", "p0:began8"}));
    log.clear();
    low->claim = false;
    // Finger 8 was never lifted, so new ids are used. With m127 and p0 both refusing, nobody
    // swallows, and the standard layer gets the two fingers in one call.
    d.handleTouches(P::Began, {{9, {10, 10}}, {10, {20, 20}}});
    EXPECT_EQ(log.back(), "std:all-began2");
}

// A finger reported down twice without going up (a platform that lost the "ended"): the first
// touch is cancelled for everyone that saw it, so no claim is left that nothing will end.
TEST_F(CoreTest, ASecondBeganForAFingerThatIsDownCancelsTheFirst) {
    struct Both : eng::Layer {
        std::vector<std::string> log;
        bool onTouchBegan(eng::Touch*) override { log.push_back("began"); return true; }
        void onTouchMoved(eng::Touch*) override { log.push_back("moved"); }
        void onTouchEnded(eng::Touch*) override { log.push_back("ended"); }
        void onTouchCancelled(eng::Touch*) override { log.push_back("cancelled"); }
        void onTouchesBegan(const eng::TouchList&) override { log.push_back("all-began"); }
        void onTouchesEnded(const eng::TouchList&) override { log.push_back("all-ended"); }
        void onTouchesCancelled(const eng::TouchList&) override { log.push_back("all-cancelled"); }
    };
    auto* s = runScene();
    auto make = [&](eng::TouchMode mode) {
        auto* l = new Both;
        l->init();
        l->setTouchMode(mode);
        l->setSwallowsTouches(false);  // the standard receiver sees the touch too
        l->setTouchEnabled(true);
        s->addChild(l);
        l->release();
        return l;
    };
    Both* claimant = make(eng::TouchMode::OneByOne);
    Both* standard = make(eng::TouchMode::AllAtOnce);
    using P = eng::TouchDispatcher::Phase;
    auto& d = Director::instance();
    d.handleTouches(P::Began, {{3, {10, 10}}});
    d.handleTouches(P::Began, {{3, {50, 50}}});
    d.handleTouches(P::Moved, {{3, {60, 60}}});
    d.handleTouches(P::Ended, {{3, {60, 60}}});
    // The repeated "began" is delivered as a cancel followed by a fresh start, so each start the
    // layer saw has exactly one end.
    EXPECT_EQ(claimant->log, (std::vector<std::string>{"began", "cancelled", "began", "moved", "ended"}));
    // No move appears here because Both does not override onTouchesMoved().
    EXPECT_EQ(standard->log, (std::vector<std::string>{"all-began", "all-cancelled", "all-began", "all-ended"}));
    EXPECT_EQ(d.getTouchDispatcher().activeTouchCount(), 0u);
    // The finger is up by now, so this move belongs to no claim and must reach nobody.
    d.handleTouches(P::Moved, {{3, {70, 70}}});
    EXPECT_EQ(claimant->log.back(), "ended") << "no stale claim is left behind";
}

// Claims (and swallows) the fingers that go down on the left half; a standard layer sees the rest.
struct Fingers : eng::Layer {
    std::vector<std::string> log;
    // Formats a touch as kind, id, @current, <previous, ^start, so one string compare covers all
    // three positions: "m4@110,120<100,100^100,100" is finger 4 moved from its start to (110,
    // 120).
    static std::string at(const char* what, const eng::Touch* t) {
        char b[96];
        std::snprintf(b, sizeof b, "%s%d@%g,%g<%g,%g^%g,%g", what, t->getID(), t->getLocation().x, t->getLocation().y,
                      t->getPreviousLocation().x, t->getPreviousLocation().y, t->getStartLocation().x,
                      t->getStartLocation().y);
        return b;
    }
    // Half of the 800 point width: x 399 is claimed, x 400 is not.
    bool onTouchBegan(eng::Touch* t) override { return t->getLocation().x < 400; }
    void onTouchMoved(eng::Touch* t) override { log.push_back(at("m", t)); }
    void onTouchEnded(eng::Touch* t) override { log.push_back(at("e", t)); }
    // Writes one line per call, not per finger, so the log shows which fingers were delivered
    // together and in what order.
    void group(const char* what, const eng::TouchList& ts) {
        std::string line = what;
        for (const eng::Touch* t : ts) line += " " + at("", t);
        log.push_back(line);
    }
    void onTouchesBegan(const eng::TouchList& ts) override { group("B", ts); }
    void onTouchesMoved(const eng::TouchList& ts) override { group("M", ts); }
    void onTouchesEnded(const eng::TouchList& ts) override { group("E", ts); }
    void onTouchCancelled(eng::Touch* t) override { log.push_back(at("c", t)); }
    void onTouchesCancelled(const eng::TouchList& ts) override { group("C", ts); }
};

Fingers* fingers(eng::Node* parent, eng::TouchMode mode) {
    auto* f = new Fingers;
    f->init();
    f->setTouchMode(mode);
    f->setTouchEnabled(true);
    parent->addChild(f);
    f->release();
    return f;
}

// View pixels equal scene points in these tests, with y counted from the top.
std::pair<int, Vec2> pt(int id, float x, float y) { return {id, {x, 480 - y}}; }

TEST_F(CoreTest, MultiTouchKeepsEachFingerByIdAcrossReceivers) {
    auto* s = runScene();
    Fingers* left = fingers(s, eng::TouchMode::OneByOne);
    Fingers* all = fingers(s, eng::TouchMode::AllAtOnce);
    using P = eng::TouchDispatcher::Phase;
    auto& d = Director::instance();
    d.handleTouches(P::Began, {pt(4, 100, 100), pt(9, 600, 100)});
    d.handleTouches(P::Moved, {pt(4, 110, 120), pt(9, 620, 90)});
    d.handleTouches(P::Began, {pt(2, 700, 300)});
    d.handleTouches(P::Ended, {pt(4, 115, 125)});
    d.handleTouches(P::Moved, {pt(9, 630, 80), pt(2, 710, 310)});
    d.handleTouches(P::Ended, {pt(2, 710, 310), pt(9, 630, 80)});
    // Finger 4 starts on the left and is claimed, so the other layer never hears of it, not even
    // when it moves in the same event as finger 9.
    EXPECT_EQ(left->log, (std::vector<std::string>{"m4@110,120<100,100^100,100", "e4@115,125<110,120^100,100"}));
    // Fingers keep the order of the event they came in, not that of their ids or of going down: 9
    // before 2 in the last move, 2 before 9 at the end. Ending on the spot of the last move makes
    // previous equal to current, while the start stays where the finger went down.
    EXPECT_EQ(all->log, (std::vector<std::string>{
                            "B 9@600,100<600,100^600,100",
                            "M 9@620,90<600,100^600,100",
                            "B 2@700,300<700,300^700,300",
                            "M 9@630,80<620,90^600,100 2@710,310<700,300^700,300",
                            "E 2@710,310<710,310^700,300 9@630,80<630,80^600,100",
                        }));
    EXPECT_EQ(d.getTouchDispatcher().activeTouchCount(), 0u);
}

// Input is off during a fade. Fingers down when it starts are cancelled for their receivers;
// fingers that go down or up during it leave nothing behind for the next scene.
TEST_F(CoreTest, FadeCancelsTouchesInProgressAndForgetsThoseDuringIt) {
    auto& d = Director::instance();
    auto* a = eng::Scene::create();
    // The logs are read after the fade has thrown the old scene away, so the test holds its own
    // references to both layers.
    eng::RefPtr<Fingers> oldLeft = fingers(a, eng::TouchMode::OneByOne);
    eng::RefPtr<Fingers> oldAll = fingers(a, eng::TouchMode::AllAtOnce);
    d.runWithScene(a);
    frames(1);
    using P = eng::TouchDispatcher::Phase;
    d.handleTouches(P::Began, {pt(1, 100, 100), pt(2, 600, 100)});
    auto* b = eng::Scene::create();
    Fingers* next = fingers(b, eng::TouchMode::AllAtOnce);
    d.replaceScene(eng::TransitionFade::create(0.2f, b));
    frames(1);
    // The cancel goes to whoever held the finger: 1 to the layer that claimed it, 2 to the
    // standard one.
    EXPECT_EQ(oldLeft->log, std::vector<std::string>{"c1@100,100<100,100^100,100"});
    EXPECT_EQ(oldAll->log, (std::vector<std::string>{"B 2@600,100<600,100^600,100", "C 2@600,100<600,100^600,100"}));
    // While input is off, one finger goes up and another goes down; neither may be remembered.
    d.handleTouches(P::Ended, {pt(1, 100, 100)});
    d.handleTouches(P::Began, {pt(3, 300, 300)});
    frames(15);
    ASSERT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(d.getTouchDispatcher().activeTouchCount(), 0u);
    // The new scene saw none of these fingers go down, so their moves and the end of finger 3 must
    // not reach it.
    d.handleTouches(P::Moved, {pt(1, 110, 100), pt(2, 610, 100), pt(3, 310, 300)});
    d.handleTouches(P::Ended, {pt(3, 310, 300)});
    EXPECT_TRUE(next->log.empty());
    // A proper start of an id that was ignored during the fade works as for any new finger.
    d.handleTouches(P::Began, {pt(3, 320, 300)});
    EXPECT_EQ(next->log, std::vector<std::string>{"B 3@320,300<320,300^320,300"});
    EXPECT_EQ(oldLeft->log.size(), 1u);
    EXPECT_EQ(oldAll->log.size(), 2u);
}

// A receiver that turns input off while it is served: nobody after it sees the event, the
// touches are cancelled once, and nothing is left over.
TEST_F(CoreTest, TurningInputOffDuringDeliveryCancelsOnce) {
    // Finger 5 is claimed by `first`. Finger 6 is refused there, as 700 is not on the left half,
    // and goes on to `off`, which switches the dispatcher off in the middle of the delivery.
    auto* s = runScene();
    struct Off : Fingers {
        bool onTouchBegan(eng::Touch* t) override {
            Director::instance().getTouchDispatcher().setEnabled(false);
            return Fingers::onTouchBegan(t);
        }
    };
    Fingers* first = fingers(s, eng::TouchMode::OneByOne);
    auto* off = new Off;
    off->init();
    off->setTouchMode(eng::TouchMode::OneByOne);
    // Puts this layer behind `first`, which must already hold its claim when input goes off.
    off->setTouchPriority(1);
    off->setTouchEnabled(true);
    s->addChild(off);
    off->release();
    Fingers* later = fingers(s, eng::TouchMode::AllAtOnce);
    using P = eng::TouchDispatcher::Phase;
    auto& d = Director::instance();
    d.handleTouches(P::Began, {pt(5, 100, 100), pt(6, 700, 100)});
    // Exactly one entry: the claim on finger 5 is cancelled once, although the rest of the
    // delivery still had to unwind.
    EXPECT_EQ(first->log, std::vector<std::string>{"c5@100,100<100,100^100,100"});
    EXPECT_TRUE(off->log.empty());
    EXPECT_TRUE(later->log.empty());  // it saw neither finger begin
    EXPECT_EQ(d.getTouchDispatcher().activeTouchCount(), 0u);
}

TEST_F(CoreTest, TouchLocationsAreConvertedToScenePoints) {
    auto& d = Director::instance();
    // Twice the scene size in each direction, so two view pixels make one scene point.
    d.setFrameSize(1600, 960);
    auto* s = runScene();
    std::vector<std::string> log;
    auto* t = toucher(log, "t", 0, true);
    s->addChild(t);
    using P = eng::TouchDispatcher::Phase;
    // View y counts from the top: 960 / 2 = 480 is the bottom edge, so y becomes 480 - 480 = 0,
    // and x is 160 / 2 = 80.
    d.handleTouches(P::Began, {{3, {160, 960}}});
    d.handleTouches(P::Moved, {{3, {200, 900}}});
    const eng::Touch* touch = d.getTouchDispatcher().findTouch(3);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getStartLocation(), Vec2(80, 0));
    EXPECT_EQ(touch->getPreviousLocation(), Vec2(80, 0));
    // 200 / 2 = 100 and 480 - 900 / 2 = 30.
    EXPECT_EQ(touch->getLocation(), Vec2(100, 30));
    d.handleTouches(P::Ended, {{3, {200, 900}}});
    EXPECT_EQ(d.getTouchDispatcher().findTouch(3), nullptr);
    // Back to one pixel per point, which pt() and the other touch tests count on.
    d.setFrameSize(800, 480);
}

struct BackLayer : eng::Layer {
    int* count;
    void keyBackClicked() override { ++*count; }
};

TEST_F(CoreTest, BackKeyReachesEveryEnabledRunningLayer) {
    auto* s = runScene();
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        auto* l = new BackLayer;
        l->init();
        l->count = &count;
        // The middle layer stays off, so two of the three answer. The key is not used up by the
        // first layer that takes it.
        l->setKeypadEnabled(i != 1);
        s->addChild(l);
        l->release();
    }
    Director::instance().keyBack();
    EXPECT_EQ(count, 2);
}

TEST_F(CoreTest, DuringAFadeOnlyTheIncomingScreenAnswersTheBackKey) {
    auto* out = runScene();
    int outCount = 0, inCount = 0;
    auto addBackLayer = [](eng::Scene* scene, int* count) {
        auto* l = new BackLayer;
        l->init();
        l->count = count;
        l->setKeypadEnabled(true);
        scene->addChild(l);
        l->release();
    };
    addBackLayer(out, &outCount);
    auto* in = eng::Scene::create();
    addBackLayer(in, &inCount);
    Director::instance().replaceScene(eng::TransitionFade::create(0.2f, in));
    // Two frames are well inside the fade of twelve, so both screens are running and the outgoing
    // one has to be passed over on purpose.
    frames(2);  // the fade runs: both screens are on stage
    Director::instance().keyBack();
    EXPECT_EQ(outCount, 0);
    EXPECT_EQ(inCount, 1);
    frames(15);
    Director::instance().keyBack();
    // One more call, not two: after the switch the layer is reached once per key press.
    EXPECT_EQ(inCount, 2);
}

TEST_F(CoreTest, AutoreleasePoolDrainsOncePerFrame) {
    runScene();
    auto* n = Node::create();
    // Without this reference the frame below would destroy the node before its count is read.
    n->retain();
    // One reference belongs to the autorelease pool and one to the test; the step drains the pool
    // and leaves the test's.
    EXPECT_EQ(n->getReferenceCount(), 2u);
    frames(1);
    EXPECT_EQ(n->getReferenceCount(), 1u);
    EXPECT_FALSE(eng::AutoreleasePool::instance().contains(n));
    n->release();
}

}  // namespace
