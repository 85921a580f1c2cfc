/*
 * Checks armatures from skeleton text to drawn triangles. The ArmatureDataTest cases look at
 * parsed data alone: bones, movements and interpolated keyframes. The ArmatureTest cases share a
 * fixture that puts a "hero" armature into a scene, advances it frame by frame and records each
 * movement event with the step at which it came. Data manager, frame cache and log error count are
 * global, so a test that counts errors resets the counter just before the calls it measures.
 * Within a test, events and step must be cleared before each new play, or the expected step
 * numbers no longer fit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/SpriteFrameCache.h"
#include "engine/effects/Armature.h"
#include "engine/effects/EffectsTestSupport.h"
#include "engine/platform/FileUtils.h"

using namespace eng;
using eng::test::kEffectsData;

namespace {

// Registers the skeleton text alone, without the project's frame sheet, which is enough for tests
// that never draw.
std::shared_ptr<const ArmatureData> heroData() {
    auto text = FileUtils::instance().getFileData(kEffectsData + "hero.xml");
    EXPECT_TRUE(text.has_value());
    ArmatureDataManager::instance().addSkeletonXml(*text, "hero.xml");
    return ArmatureDataManager::instance().getArmatureData("hero");
}

TEST(ArmatureDataTest, PosesInterpolateKeyframesOverTheRestTransform) {
    resetLogErrorCount();
    auto d = heroData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(logErrorCount(), 0);
    // The fatal form of the check matters here, because the lines below index into the list.
    ASSERT_EQ(d->bones.size(), 2u);
    // A parent is an index into bones: the arm hangs on bone 0, the body.
    EXPECT_EQ(d->bones[1].parent, 0);
    ASSERT_EQ(d->bones[1].displays.size(), 2u);
    EXPECT_EQ(d->bones[1].displays[1].frame, "hero_gun.png");
    const ArmatureMovementData& run = d->movements[size_t(d->movementIndex("run"))];
    EXPECT_TRUE(run.loop);
    EXPECT_EQ(run.duration, 10);

    const ArmatureBoneData& arm = d->bones[1];
    // The expected values are the rest transform combined with the keyframe. Frame 2.5 lies midway
    // between the keys at 0 and 5: x is (−10 − 6) / 2 = −8, rotation (−20 + 40) / 2 = 10, scale (2
    // + 1) / 2 = 1.5 and alpha (255 + 55) / 2 = 155.
    struct Case { double frame; float x, rotation, scaleX, alpha; int display; };
    const Case cases[] = {
        {0, -10, -20, 2, 255, 0},
        {2.5, -8, 10, 1.5f, 155, 0},  // halfway: every value linear, the display not yet switched
        {5, -6, 40, 1, 55, 1},
        {9, -6, 40, 1, 55, 1},        // after the last keyframe it holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        BonePose p = arm.rest.combinedWith(run.keyAt(1, c.frame));
        EXPECT_FLOAT_EQ(p.position.x, c.x);
        EXPECT_FLOAT_EQ(p.position.y, 12);
        EXPECT_FLOAT_EQ(p.rotation, c.rotation);
        EXPECT_FLOAT_EQ(p.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(p.alpha, c.alpha);
        EXPECT_EQ(p.display, c.display);
    }
    // A bone without keyframes in a movement rests.
    BonePose body = d->bones[0].rest.combinedWith(run.keyAt(0, 3));
    EXPECT_EQ(body.position, Vec2(0, 40));
}

TEST(ArmatureDataTest, BadRecordsAreSkippedAndLogged) {
    resetLogErrorCount();
    // Good and bad records are mixed so that each bad one must be dropped without taking its
    // neighbours along. "child" names a parent that is defined only further down: the bone stays,
    // but without a parent.
    auto arms = parseSkeletonXml(R"(<skeleton frameRate="30">
      <armature name="a">
        <bone name="root" x="1"/>
        <bone name="child" parent="later" x="2"/>
        <bone name="root"/>
        <bone name="bad" x="zz"/>
        <bone name="later" parent="root"/>
      </armature>
      <animation armature="a">
        <movement name="ok" duration="4"><bone name="nobody"><frame start="0"/></bone>
          <bone name="root"><frame start="9"/><frame start="2" x="1"/><frame start="1" alpha="300"/></bone></movement>
        <movement name="zero" duration="0"/>
        <movement name="nodur"/>
        <movement name="ok" duration="2"/>
      </animation>
      <animation armature="ghost"/>
    </skeleton>)", "inline");
    ASSERT_EQ(arms.size(), 1u);
    const ArmatureData& a = arms[0];
    EXPECT_EQ(a.frameRate, 30);
    ASSERT_EQ(a.bones.size(), 3u);       // duplicate and non-numeric bones dropped
    EXPECT_EQ(a.bones[1].parent, -1);    // a parent must come first
    ASSERT_EQ(a.movements.size(), 1u);   // zero, missing and duplicate durations dropped
    ASSERT_EQ(a.movements[0].boneFrames[0].size(), 1u);  // start beyond the duration and bad alpha dropped
    // Of the starts 9, 2 and 1, only 2 is left: 9 exceeds the duration of 4, and the frame at 1
    // has an alpha of 300.
    EXPECT_EQ(a.movements[0].boneFrames[0][0].start, 2);
    // A lower bound, so the test does not depend on the exact number of messages.
    EXPECT_GE(logErrorCount(), 9);

    resetLogErrorCount();
    // A wrong root element and text that breaks off both give an empty list and at least one
    // message each.
    EXPECT_TRUE(parseSkeletonXml("<plist/>", "wrong root").empty());
    EXPECT_TRUE(parseSkeletonXml("<skeleton><armature", "truncated").empty());
    EXPECT_GE(logErrorCount(), 2);
}

class ArmatureTest : public eng::test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The project must be registered before create, which looks the armature up by name.
        ArmatureDataManager::instance().addArmatureProject(kEffectsData + "hero");
        armature = Armature::create("hero");
        scene->addChild(armature);
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature* a, MovementEventType t, const std::string& m) {
                EXPECT_EQ(a, armature);
                events.push_back({step, t, m});
            });
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so an event fired during the first frame after a
            // reset is recorded as step 1.
            ++step;
            frames(1);
        }
    }
    struct Event {
        int step;
        MovementEventType type;
        std::string movement;
        // Lets a whole vector of events be compared at once, which also catches extra, missing or
        // reordered ones.
        bool operator==(const Event&) const = default;
    };
    Armature* armature = nullptr;
    std::vector<Event> events;
    int step = 0;
};

TEST_F(ArmatureTest, MovementEventsComeAtTheRightFrames) {
    using T = MovementEventType;
    ArmatureAnimation* anim = armature->getAnimation();
    anim->play("run");  // 10 frames, loops by its own setting
    run(25);
    // Start comes with the first frame after play, not inside play, where step would still be 0.
    // Passes of 10 frames end at 10 and 20, which leaves 25 − 20 = 5 as the current frame.
    EXPECT_EQ(events, (std::vector<Event>{{1, T::Start, "run"}, {10, T::LoopComplete, "run"}, {20, T::LoopComplete, "run"}}));
    EXPECT_EQ(anim->getCurrentFrameIndex(), 5);

    events.clear();
    step = 0;
    // The arguments after the name are the blend length, the length of a pass and the loop flag;
    // −1 leaves the movement's own setting in force.
    anim->play("shoot", 0, -1, -1);  // 6 frames, once
    run(10);
    EXPECT_EQ(events, (std::vector<Event>{{1, T::Start, "shoot"}, {6, T::Complete, "shoot"}}));
    EXPECT_TRUE(anim->isComplete());

    // Forcing the loop flag either way.
    events.clear();
    step = 0;
    // Loop flag 0 overrides the movement's own looping: one Complete at step 10 and nothing in the
    // two steps after it.
    anim->play("run", 0, -1, 0);
    run(12);
    EXPECT_EQ(events, (std::vector<Event>{{1, T::Start, "run"}, {10, T::Complete, "run"}}));
    events.clear();
    step = 0;
    // Index 1 is "shoot", which normally plays once; flag 1 makes it loop, so its 6 frames end at
    // steps 6 and 12.
    anim->playByIndex(1, 0, -1, 1);
    run(12);
    EXPECT_EQ(events, (std::vector<Event>{{1, T::Start, "shoot"}, {6, T::LoopComplete, "shoot"}, {12, T::LoopComplete, "shoot"}}));
}

TEST_F(ArmatureTest, TweenDurationSetsThePaceOfAPass) {
    ArmatureAnimation* anim = armature->getAnimation();
    // Plays "run" once at the given pass length and returns the step of its Complete event, or −1
    // if none came. Looping is forced off, as a looping pass would report LoopComplete instead,
    // and 200 steps leave room for the longest pass tried, 100.
    auto completeStep = [&](int tween) {
        events.clear();
        step = 0;
        anim->play("run", 0, tween, 0);
        run(200);
        for (auto& e : events)
            if (e.type == MovementEventType::Complete) return e.step;
        return -1;
    };
    const int fast = completeStep(60), slow = completeStep(100), own = completeStep(-1);
    EXPECT_EQ(fast, 60);
    EXPECT_EQ(slow, 100);
    EXPECT_EQ(own, 10);
    EXPECT_LT(fast, slow);

    anim->play("run", 0, 60, 1);
    EXPECT_FLOAT_EQ(anim->getPassSeconds(), 1.0f);
    // 30 of 60 steps is half a pass, and half of the movement's 10 frames is 5.
    run(30);  // half a pass: halfway through the movement's 10 frames
    EXPECT_EQ(anim->getCurrentFrameIndex(), 5);
}

TEST_F(ArmatureTest, PauseStopGotoAndBlend) {
    ArmatureAnimation* anim = armature->getAnimation();
    anim->play("run", 0);
    anim->gotoAndPause(5);
    run(10);
    EXPECT_TRUE(anim->isPaused());
    EXPECT_EQ(anim->getCurrentFrameIndex(), 5);
    // The arm's rotation at the keyframe on frame 5, so the pose follows the jump and not only the
    // frame index.
    EXPECT_FLOAT_EQ(armature->getBonePose("arm")->rotation, 40);
    anim->resume();
    // Resuming continues from the held frame: 5 + 2 = 7.
    run(2);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 7);
    anim->stop();
    run(5);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 7);
    EXPECT_FALSE(anim->isPlaying());

    // "shoot" blends over its own 4 frames from the held pose (body y 40) to y 50.
    anim->play("shoot");
    // No frame has run since play, so the body must still be in the held pose.
    EXPECT_FLOAT_EQ(armature->getBonePose("body")->position.y, 40);
    run(2);
    // Two of the four blend frames have passed: (40 + 50) / 2 = 45.
    EXPECT_NEAR(armature->getBonePose("body")->position.y, 45, 1e-3);
    run(2);
    EXPECT_FLOAT_EQ(armature->getBonePose("body")->position.y, 50);

    // The call-back may start the next movement; unknown names change nothing.
    anim->setMovementEventCallFunc([](Armature* a, MovementEventType t, const std::string& m) {
        // This replaces the fixture's recorder, so events stays unchanged from here on.
        if (t == MovementEventType::Complete && m == "shoot") a->getAnimation()->play("run");
    });
    anim->play("shoot", 0, -1, 0);
    // "shoot" completes on its 6th frame and the call-back starts "run"; the 7th shows that the
    // new movement survives the next update.
    run(7);
    EXPECT_EQ(anim->getCurrentMovementID(), "run");
    resetLogErrorCount();
    anim->play("nope");
    anim->playByIndex(7);
    EXPECT_EQ(anim->getCurrentMovementID(), "run");
    // One message for the unknown name and one for the index out of range.
    EXPECT_EQ(logErrorCount(), 2);
}

TEST_F(ArmatureTest, BoneTransformsChainThroughParents) {
    armature->getAnimation()->play("run", 0);
    armature->getAnimation()->gotoAndPause(0);
    // arm: at (-10, 12) in body, rotated −20° (counter-clockwise), scaled 2 × 1; body at (0, 40).
    const Vec2 origin = armature->getBoneTransform(1).apply(Vec2());
    // The body is not rotated here, so the offsets simply add up: x = 0 − 10 and y = 40 + 12 = 52.
    EXPECT_NEAR(origin.x, -10, 1e-4);
    EXPECT_NEAR(origin.y, 52, 1e-4);
    // Subtracting the origin removes the translation and leaves only rotation and scale: a unit
    // step along x becomes 2 long, turned by 20°, about (1.879, 0.684).
    const Vec2 tip = armature->getBoneTransform(1).apply(Vec2(1, 0)) - origin;
    EXPECT_NEAR(tip.x, 2 * std::cos(20 * 3.14159265f / 180), 1e-4);
    EXPECT_NEAR(tip.y, 2 * std::sin(20 * 3.14159265f / 180), 1e-4);
}

TEST_F(ArmatureTest, RegisteringAgainRestoresADroppedFrameSheet) {
    // Leaving a level drops the sheets it loaded; the next level registers its projects again.
    const std::string sheet = kEffectsData + "hero.plist";
    SpriteFrameCache::instance().removeSpriteFramesFromFile(sheet);
    // Makes sure the frame is really gone; otherwise the last check would pass without any reload.
    ASSERT_EQ(SpriteFrameCache::instance().findSpriteFrame("hero_body.png"), nullptr);
    // SetUp has registered this project already, so the second call must bring back the sheet even
    // though the skeleton is known.
    ArmatureDataManager::instance().addArmatureProject(kEffectsData + "hero");
    EXPECT_NE(SpriteFrameCache::instance().findSpriteFrame("hero_body.png"), nullptr);
}

TEST_F(ArmatureTest, ProjectFilesRegisterOnceAndBonesDrawTheirDisplays) {
    EXPECT_EQ(logErrorCount(), 0);  // the sheet's frames and the skeleton were found
    EXPECT_TRUE(ArmatureDataManager::instance().isRegistered(kEffectsData + "hero.xml"));
    armature->getAnimation()->play("run", 0);
    armature->setPosition(400, 240);  // at the origin the arm lies off screen, and is not drawn
    // A null device that counts what it is given instead of discarding it.
    struct Counting : NullRenderDevice {
        bool discardsDrawing() const override { return false; }
    };
    auto counting = std::make_unique<Counting>();
    // The reference is taken before the move, which leaves counting null; the director owns the
    // device afterwards.
    const Counting& dev = *counting;
    Director::instance().setRenderDevice(std::move(counting));
    frames(1);
    EXPECT_EQ(dev.trianglesDrawn(), 4);  // two bones, one quad each
    Director::instance().setRenderDevice(nullptr);
}

TEST_F(ArmatureTest, UnknownArmatureIsEmptyButSafe) {
    resetLogErrorCount();
    // An unknown name still gives a node that can be added, played and updated, only without
    // bones.
    Armature* a = Armature::create("ghost");
    scene->addChild(a);
    a->getAnimation()->play("run");
    a->getAnimation()->gotoAndPause(0);
    frames(2);
    EXPECT_EQ(a->getBoneCount(), 0u);
    EXPECT_GE(logErrorCount(), 2);
}

}  // namespace
