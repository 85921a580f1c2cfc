/*
 * Plays short animations on a sprite in 1/60 s steps and compares the frame seen after each step,
 * written as one letter, with an expected string. The fixture puts a sprite showing small.png into
 * a running scene, abc() builds a three-frame animation, and run() steps the director and records.
 * An action is attached before run() is called, so the first letter belongs to its first step. The
 * last test counts logged errors instead.
 */
#include "engine/content/Animation.h"

#include "engine/actions/Actions.h"
#include "engine/content/ContentTestFixture.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {

class AnimateTest : public ContentTest {
protected:
    void SetUp() override {
        // The base set-up points the asset root at testdata, so it has to come before the sheet
        // and the image are loaded.
        ContentTest::SetUp();
        SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
        scene_ = Scene::create();
        sprite_ = Sprite::create("small.png");
        scene_->addChild(sprite_);
        Director::instance().runWithScene(scene_);
        step();
    }
    void TearDown() override {
        // The cache is a singleton, so an entry such as "walk" would otherwise carry over into the
        // next test.
        AnimationCache::instance().removeAllAnimations();
        ContentTest::TearDown();
    }
    Animation* abc(float delay, unsigned loops = 1) {
        auto& fc = SpriteFrameCache::instance();
        Animation* a = Animation::create();
        a->addSpriteFrame(fc.spriteFrameByName("a.png"));
        a->addSpriteFrame(fc.spriteFrameByName("trim.png"), 2);  // twice as long
        a->addSpriteFrame(fc.spriteFrameByName("rot.png"));
        a->setDelayPerUnit(delay);
        a->setLoops(loops);
        return a;
    }
    // What the sprite shows after each of `frames` steps. An action's first step already
    // advances it by one frame time, so a frame starting at 0 is seen one frame less.
    std::string run(int frames) {
        std::string seen;
        for (int i = 0; i < frames; ++i) {
            step();
            const std::string& n = sprite_->getResourceName();
            seen += n == "a.png" ? 'a' : n == "trim.png" ? 't' : n == "rot.png" ? 'r' : n == "small.png" ? 's' : '?';
        }
        return seen;
    }
    Scene* scene_ = nullptr;
    Sprite* sprite_ = nullptr;
};

TEST_F(AnimateTest, FramesChangeOnTimeAndTheOriginalComesBack) {
    // The whole takes 12 steps: t starts at step 3 (0.05 s), r at step 9 (0.15 s), and step 12
    // ends the action, so steps 12 to 14 show small.png.
    Animation* anim = abc(0.05f);  // 0.05 s, 0.1 s, 0.05 s
    anim->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.2f);
    sprite_->runAction(Animate::create(anim));
    EXPECT_EQ(run(14), "aa" "tttttt" "rrr" "sss");
    EXPECT_EQ(sprite_->getContentSize(), Size(4, 2));
    EXPECT_EQ(sprite_->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsAndRepeatForeverWithoutRestoring) {
    // A loop is 1 + 2 + 1 = 4 steps: step 4 opens the second loop with a, and step 8 ends the
    // action with r still showing.
    sprite_->runAction(Animate::create(abc(1.0f / 60, 2)));
    EXPECT_EQ(run(9), "ttr" "attr" "rr");
    EXPECT_EQ(sprite_->getContentSize(), Size(12, 20));  // the last frame stays

    sprite_->runAction(RepeatForever::create(Animate::create(abc(1.0f / 60))));
    EXPECT_EQ(run(12), "ttr" "attr" "attr" "a");
}

TEST_F(AnimateTest, InsideSequencesWithRestoringEachPass) {
    Animation* anim = abc(1.0f / 60);
    anim->setRestoreOriginalFrame(true);
    // Step 4 ends the first pass and restores small.png; the reversed pass begins with r at step
    // 6.
    sprite_->runAction(Sequence::create(Animate::create(anim), DelayTime::create(2.0f / 60),
                                        Animate::create(anim)->reverse()));
    EXPECT_EQ(run(12), "ttr" "ss" "rtta" "sss");
}

TEST_F(AnimateTest, BadTargetsAndNamesAreReported) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    Node* plain = Node::create();
    scene_->addChild(plain);
    plain->runAction(Animate::create(abc(0.1f)));
    run(2);
    // One error comes from the null animation, one from the plain node.
    EXPECT_GE(logErrorCount(), 2);

    AnimationCache::instance().addAnimation(abc(0.1f), "walk");
    ASSERT_NE(AnimationCache::instance().animationByName("walk"), nullptr);
    EXPECT_EQ(AnimationCache::instance().animationByName("walk")->getFrames().size(), 3u);
    resetLogErrorCount();
    EXPECT_EQ(AnimationCache::instance().animationByName("run"), nullptr);
    EXPECT_EQ(logErrorCount(), 1);
}

}  // namespace
}  // namespace eng
