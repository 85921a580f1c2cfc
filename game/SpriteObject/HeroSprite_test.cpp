// The hero on a map node, stepped at 1/60 s: creation from the profile, jumps, animation states,
// shots, sprints and the slow-motion switch.
#include <cmath>
#include <filesystem>

#include "engine/content/TextureCache.h"
#include "engine/core/Scheduler.h"
#include "engine/effects/Armature.h"
#include "game/SpriteObject/ActorTestSupport.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/data/Counts.h"
#include "game/frame/GlobalState.h"

namespace fs = std::filesystem;

namespace {

// Plays the level's part for the hero: it notes what the hero asks for, so a test can compare
// counts and last values afterwards. Two calls also act back on the hero, through the pointer
// below: the end of a sprint, and a reported death when playsDeathAtOnce is set.
struct RecordingHooks : HeroLevelHooks {
    int sprintEnds = 0;
    int deaths = 0;
    // The level plays the death at once when it has no revive offer to show.
    bool playsDeathAtOnce = false;
    // Not owned. makeHero sets it, and it is valid only while that hero is on the map. Assigning a
    // fresh RecordingHooks clears it, so a test that does so has to do it before makeHero.
    HeroSprite* hero = nullptr;
    void gameOverDelay() override {
        ++deaths;
        if (playsDeathAtOnce && hero) hero->playDeadEffect();
    }
    int shakes = 0;
    float shakeDuration = 0, shakeAmplitude = 0, shakePeriod = 0;
    void heroSprintEnded() override {
        ++sprintEnds;
        // The hero leaves its return to normal speed to the level. Without this call its speed
        // type would still be the sprint's after the sprint has ended.
        if (hero) hero->resetHeroRunSpeed(1);
    }
    void shakeMap(float duration, float amplitude, float period) override {
        ++shakes;
        shakeDuration = duration;
        shakeAmplitude = amplitude;
        shakePeriod = period;
    }
    std::vector<int> hearts;  // the values of every hearts update
    void updateUI(float, int type, int value, eng::Vec2) override {
        // Only type 2 concerns the hearts. A hit adds -1 here and a revival adds the full count,
        // so the list reads as the history of the hero's hit points.
        if (type == 2) hearts.push_back(value);
    }
    int hits = 0;
    void addOneCountDead() override { ++hits; }
    bool levelTouch = true, spriteTouch = true;
    void setLevelTouchEnabled(bool on) override { levelTouch = on; }
    void setSpriteTouchEnabled(bool on) override { spriteTouch = on; }
    float mapSpeed = 420;
    float getMapSpeed() override { return mapSpeed; }
    int failedRuns = 0;
    // Starts as true, so that a later false proves the hero really reported the run as not passed.
    bool passState = true;
    void setGameOverPassState(bool passed) override { passState = passed; }
    // Counts the last step of the death sequence. The tests wait on this counter to know that the
    // sequence has played out.
    void showGameStory(int) override { ++failedRuns; }
    int coverEnds = 0;
    void protectedStateEnd() override { ++coverEnds; }
};

// Fixture for a hero running on the stage's map. A test first fills the profile, through own() and
// the mode or level fields, and then calls makeHero, because the hero takes its abilities from the
// profile when it is created.
class HeroRun : public ActorStage {
public:
    // Placed and added as the level does; the map holds the only reference.
    HeroSprite* makeHero(int id) {
        HeroSprite* hero = HeroSprite::createHeroById(id);
        // With gScaleY 0.667 this is x = 350 * 0.667 = 233.45 and y = 210 * 0.667 = 140.07, the
        // running place that the re-entry and death tests expect.
        hero->setPosition(350 * gScaleY, hero->getMinHeight() * gScaleY);
        map_->addChild(hero, 2001);
        // Drops the reference that createHeroById handed over. From here removeFromParent destroys
        // the hero, so a test must not touch the pointer after that call.
        hero->release();
        hooks_.hero = hero;
        hero->setLevelHooks(&hooks_);
        // One frame passes before the test gets the hero, so the frame counts in the tests begin
        // after it.
        frames(1);
        return hero;
    }
    // Character c at level index l, owned.
    void own(int c, int l) {
        // The three fields belong together: the selected character, the level index of its record
        // and its owned state. A change after makeHero would come too late for the hero already
        // built.
        profile()->character = c;
        profile()->characterLevel[c] = l;
        profile()->characterState[c] = 2;
    }
    float ground(const HeroSprite* h) const { return h->getMinHeight() * gScaleY; }
    float y(const HeroSprite* h) const { return h->getPositionY(); }
    std::string movement(HeroSprite* h) const {
        return h->getArmature() ? h->getArmature()->getAnimation()->getCurrentMovementID() : "";
    }

    RecordingHooks hooks_;
};

TEST_F(HeroRun, TakesItsAbilitiesFromTheCharacterLevelAndMode) {
    struct Case {
        int character, level, mode, storyLevel, id;
        // Differs from the requested id only in the row for story level 1, where hero 2 is asked
        // for and hero 5 appears.
        int expectId;
        bool doubleJump;
        int hp;
        // In each row the cover lasts two seconds longer than the sprint, as in 2 and 4 or 8 and
        // 10. The sprint time is the value before any sprint starts; starting one replaces it with
        // a time chosen by the speed factor.
        float sprintSeconds, protectSeconds;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1, false, 3, 2, 4},
        {0, 3, 0, 0, 1, 1, true, 3, 5, 7},
        {0, 4, 2, 0, 1, 1, true, 4, 6, 8},
        {1, 0, 0, 0, 4, 4, true, 3, 3, 5},
        {2, 0, 0, 2, 3, 3, true, 5, 4, 6},
        {3, 2, 2, 0, 2, 2, true, 5, 6, 8},
        // Story level 1 always plays hero 5 with the first character's record, jumping twice.
        {3, 2, 0, 1, 2, 5, true, 3, 2, 4},
        // Challenge runs start with one hit point.
        {2, 4, 1, 1, 3, 3, true, 1, 8, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " level " << c.level << " mode " << c.mode);
        // Loads the defaults of a fresh profile over the current one, so that levels and owned
        // characters from earlier rows cannot leak into this one. It has to come before own(),
        // which would otherwise be wiped out.
        profile()->parseXml(HeroConfigData().toXml());
        own(c.character, c.level);
        profile()->gameMode = c.mode;
        profile()->currentLevel = c.storyLevel;
        HeroSprite* hero = makeHero(c.id);
        EXPECT_EQ(hero->getHeroID(), c.expectId);
        EXPECT_EQ(hero->getDoubleJump(), c.doubleJump);
        EXPECT_EQ(hero->getHp(), c.hp);
        EXPECT_EQ(hero->getMaxHp(), c.hp);
        EXPECT_EQ(hero->getSpeedUpTime(), c.sprintSeconds);
        EXPECT_EQ(hero->getProtectedTime(), c.protectSeconds);
        // Every hero jumps alike, whatever its definition says.
        EXPECT_EQ(hero->getFirstJH(), 170);
        EXPECT_EQ(hero->getSecondJH(), 110);
        EXPECT_EQ(hero->getMinHeight(), 210);
        EXPECT_EQ(hero->getMaxHeight(), 576);
        // Stops the test here if the count is wrong, since the next two lines index the second
        // circle. Its values are scaled like the position: 93 * 0.667 = 62.03 for the centre and
        // 33 * 0.667 = 22.01 for the radius.
        ASSERT_EQ(hero->getBoundRadius().size(), 2u);
        EXPECT_NEAR(hero->getBoundRadius()[1].centre.y, 93 * 0.667f, 1e-3);
        EXPECT_NEAR(hero->getBoundRadius()[1].radius, 33 * 0.667f, 1e-3);
        ASSERT_NE(hero->getArmature(), nullptr);
        EXPECT_GT(hero->getArmature()->getBoneCount(), 0u);
        EXPECT_EQ(movement(hero), "paobu");
        ASSERT_NE(hero->getShadow(), nullptr);
        EXPECT_EQ(hero->getCurrentState(), ANI_RUN);
        EXPECT_TRUE(hero->getEndState());
        EXPECT_TRUE(hero->getDeadSpeedUpState());
        // Takes the hero off the map before the next row adds its own, which also frees it.
        hero->removeFromParent();
    }
}

TEST_F(HeroRun, MagnetReachAndCoinFactorComeFromRecordAndKnife) {
    own(3, 0);
    profile()->knife = 6;
    HeroSprite* hero = makeHero(2);
    EXPECT_NEAR(hero->getMoneyMangeticLength(), 2001, 0.01);
    EXPECT_FLOAT_EQ(hero->getMoneyScaleGone(), 2.0f);
}

// With gScaleY 0.667 a first jump rises 170 points in 0.33 s and falls back in 0.264 s; the
// fall ends 50 units above the ground and the landing puts the hero on the line.
TEST_F(HeroRun, FirstJumpRisesAndLandsOnTime) {
    own(0, 0);
    HeroSprite* hero = makeHero(1);
    const float g = ground(hero);
    EXPECT_NEAR(g, 140.07f, 1e-3);
    // Drops sounds recorded while the hero was set up, so the count below belongs to the jump
    // alone.
    recorder_.clear();
    hero->jumpPressed();
    EXPECT_EQ(hero->getJumpCount(), 1);
    EXPECT_FALSE(hero->getEndState());
    EXPECT_EQ(hero->getCurrentState(), ANI_RISE);
    EXPECT_EQ(soundCount("music/jump.mp3"), 1);

    // The rise ends by changing the state, so the first state other than ANI_RISE marks the top.
    // 0.33 s at 60 frames per second is 19.8 frames, which rounds up to 20.
    const int rise = stepUntil([&] { return hero->getCurrentState() != ANI_RISE; });
    EXPECT_EQ(rise, 20);  // 0.33 s: the twentieth frame
    EXPECT_EQ(hero->getCurrentState(), ANI_FALL);
    EXPECT_NEAR(y(hero), g + 170, 1e-3);
    EXPECT_EQ(movement(hero), "xiajiang");

    const int fall = stepUntil([&] { return hero->getEndState(); });
    // 0.264 s is 15.8 frames, so the landing comes in the sixteenth.
    EXPECT_EQ(fall, 16);  // 136 points at 515 points per second: 0.264 s
    EXPECT_NEAR(y(hero), g, 1e-4);
    EXPECT_EQ(hero->getJumpCount(), 0);
    EXPECT_EQ(hero->getCurrentState(), ANI_RUN);
    EXPECT_EQ(movement(hero), "paobu");
    // The shadow is back at the feet, full size, pulsing.
    const eng::Sprite* shadow = hero->getShadow();
    // The position is relative to the hero: 45 - 66.7 = -21.7, a little below its origin.
    EXPECT_NEAR(shadow->getPositionY(), 45 - 100 * 0.667f, 1e-3);
    EXPECT_GT(shadow->numberOfRunningActions(), 0u);
}

TEST_F(HeroRun, SecondJumpAtTheTopSomersaultsAndLands) {
    own(1, 0);
    HeroSprite* hero = makeHero(4);
    const float g = ground(hero);
    hero->jumpPressed();
    stepUntil([&] { return hero->getCurrentState() == ANI_FALL; });
    // Read in the frame the fall begins, when the hero is still at the full 170 points. The second
    // rise therefore peaks at 170 + 110 = 280 points above the ground line.
    const float top = y(hero);
    hero->jumpPressed();
    EXPECT_EQ(hero->getJumpCount(), 2);
    EXPECT_EQ(hero->getCurrentState(), ANI_RISE);
    const int rise = stepUntil([&] { return hero->getCurrentState() != ANI_RISE; });
    EXPECT_EQ(rise, 13);  // 110 points in 0.2135 s
    EXPECT_NEAR(y(hero), top + 110, 1e-3);
    EXPECT_EQ(hero->getCurrentState(), ANI_ROLL);
    EXPECT_EQ(movement(hero), "fangun");
    // The somersault (0.4 s, counted from the frame it began in) ends before the 29-frame fall:
    // falling shows again.
    const int roll = stepUntil([&] { return hero->getCurrentState() != ANI_ROLL; });
    EXPECT_EQ(roll, 23);
    EXPECT_EQ(hero->getCurrentState(), ANI_FALL);
    // The fall from 280 points takes 29 frames and the somersault ended after 23, so the hero must
    // still be in the air. Ending the somersault may change only what is shown, not the landing.
    EXPECT_FALSE(hero->getEndState());
    stepUntil([&] { return hero->getEndState(); });
    EXPECT_NEAR(y(hero), g, 1e-4);
    EXPECT_EQ(hero->getJumpCount(), 0);
    EXPECT_EQ(hero->getCurrentState(), ANI_RUN);
}

TEST_F(HeroRun, SecondPressDuringTheFallRisesFromWhereTheHeroIs) {
    own(1, 0);
    HeroSprite* hero = makeHero(4);
    const float g = ground(hero);
    hero->jumpPressed();
    stepUntil([&] { return hero->getCurrentState() == ANI_FALL; });
    // Eight frames at about 515 points per second bring the hero some 69 points down from the top.
    // The second rise then peaks near 101 + 110 = 211 points, which tells a rise from the current
    // height apart from one measured from the top (280) or from the ground (110).
    frames(8);
    const float from = y(hero);
    ASSERT_LT(from, g + 170);
    hero->jumpPressed();
    stepUntil([&] { return hero->getCurrentState() != ANI_RISE; });
    EXPECT_NEAR(y(hero), from + 110, 1e-3);
    stepUntil([&] { return hero->getEndState(); });
    EXPECT_NEAR(y(hero), g, 1e-4);
    EXPECT_EQ(hero->getCurrentState(), ANI_RUN);
}

TEST_F(HeroRun, ThirdPressAndSecondPressWithoutDoubleJumpAreIgnored) {
    struct Case {
        int character, id;
        bool doubleJump;
    };
    // Character 1 can jump twice from its first level; character 0 cannot at level index 0, so its
    // second press must change nothing.
    for (const Case& c : {Case{1, 4, true}, Case{0, 1, false}}) {
        SCOPED_TRACE(c.id);
        own(c.character, 0);
        HeroSprite* hero = makeHero(c.id);
        recorder_.clear();
        hero->jumpPressed();
        frames(5);
        hero->jumpPressed();
        frames(2);
        hero->jumpPressed();
        EXPECT_EQ(hero->getJumpCount(), c.doubleJump ? 2 : 1);
        // An ignored press must be silent too, so the number of jump sounds has to equal the
        // number of jumps accepted.
        EXPECT_EQ(soundCount("music/jump.mp3"), c.doubleJump ? 2 : 1);
        // Without a second jump the first rise goes on untouched to its full height.
        const float top = ground(hero) + (c.doubleJump ? 0 : 170);
        stepUntil([&] { return hero->getCurrentState() != ANI_RISE; });
        if (!c.doubleJump) EXPECT_NEAR(y(hero), top, 1e-3);
        else EXPECT_GT(y(hero), ground(hero) + 170);
        stepUntil([&] { return hero->getEndState(); });
        EXPECT_EQ(hero->getJumpCount(), 0);
        hero->removeFromParent();
    }
}

TEST_F(HeroRun, AnimationStateRules) {
    own(0, 0);
    HeroSprite* hero = makeHero(1);
    // A state is not restarted by asking for it again.
    hero->changeState(ANI_FALL);
    // Lets the movement get past its start, so that a restart would show up as a different frame
    // index.
    frames(10);
    const int frame = hero->getArmature()->getAnimation()->getCurrentFrameIndex();
    hero->changeState(ANI_FALL);
    EXPECT_EQ(hero->getArmature()->getAnimation()->getCurrentFrameIndex(), frame);
    // Running is always shown, also over running itself.
    hero->changeState(ANI_RUN);
    EXPECT_EQ(movement(hero), "paobu");
    // Once dead, only running leaves it.
    hero->changeState(ANI_DEAD);
    EXPECT_EQ(movement(hero), "shuaidao");
    // Sprinting is in the list because entering it also sets the sprint flag. The check after the
    // loop makes sure a refused sprint leaves that flag off, since the flag would make the hero
    // ignore hits.
    for (ANI_STATE s : {ANI_SHOOT1, ANI_RISE, ANI_ROLL, ANI_FALL, ANI_SPRINT}) hero->changeState(s);
    EXPECT_EQ(hero->getCurrentState(), ANI_DEAD);
    EXPECT_FALSE(hero->getSpeedUpState());
    hero->changeState(ANI_RUN);
    EXPECT_EQ(hero->getCurrentState(), ANI_RUN);
    // A shooting pose ends in running.
    hero->changeState(ANI_SHOOT2);
    // Nobody asks for running here: the end of the shooting movement brings it back by itself,
    // after 20 frames.
    EXPECT_EQ(stepUntil([&] { return hero->getCurrentState() == ANI_RUN; }), 20);
    // While sprinting every request is ignored, running too.
    hero->changeState(ANI_SPRINT);
    hero->changeState(ANI_RUN);
    hero->changeState(ANI_RISE);
    EXPECT_EQ(hero->getCurrentState(), ANI_SPRINT);
    EXPECT_EQ(movement(hero), "chongci");
}

TEST_F(HeroRun, StoryLevelFiveHoldsTheRunPose) {
    own(0, 0);
    profile()->currentLevel = 5;
    HeroSprite* hero = makeHero(1);
    const eng::ArmatureAnimation* anim = hero->getArmature()->getAnimation();
    EXPECT_EQ(movement(hero), "paobu");
    // The movement is selected but held, so its id alone would not show the difference. The frame
    // index must still be 0 after ten frames.
    EXPECT_TRUE(anim->isPaused());
    frames(10);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
    // A sprint after a sprint still starts: the held run pose is the current state.
    hero->resetHeroRunSpeed(2);
    EXPECT_TRUE(hero->getSpeedUpState());
    // A sprint with factor 2 lasts 5 s, which is 300 frames; one more puts the test past its end.
    frames(301);
    EXPECT_FALSE(hero->getSpeedUpState());
    hero->resetHeroRunSpeed(2);
    EXPECT_TRUE(hero->getSpeedUpState());
    // A sprint that really starts shakes the map once, so two shakes confirm that the second
    // request was not ignored.
    EXPECT_EQ(hooks_.shakes, 2);
}

TEST_F(HeroRun, ShotPoseByAngleAndEffectFlight) {
    own(0, 0);
    struct Case {
        float degrees;
        int monster;
        bool airborne;
        ANI_STATE pose;  // ANI_RUN: no pose
        bool effect;
        // Monster 0 gets a flight of 30 frames, half a second, while monsters 9 and 22 get 18
        // frames, 0.3 s. The last row shows that a hero in the air fires without taking a pose.
        int flightFrames;
    };
    const Case cases[] = {
        {10, 0, false, ANI_SHOOT1, true, 30},   {-20, 0, false, ANI_SHOOT1, true, 30},
        {45, 9, false, ANI_SHOOT2, true, 18},   {80, 22, false, ANI_SHOOT3, true, 18},
        {120, 0, false, ANI_RUN, false, 0},     {45, 0, true, ANI_RUN, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << "° monster " << c.monster);
        HeroSprite* hero = makeHero(4);
        if (c.airborne) hero->jumpPressed();
        const ANI_STATE before = hero->getCurrentState();
        recorder_.clear();
        const float a = c.degrees * PI / 180;
        const size_t children = map_->getChildrenCount();
        // Puts the target 200 points from the hero at the row's angle, counted counterclockwise
        // from straight ahead. Only the direction decides the pose; at 120° there is neither pose
        // nor effect, yet the sound still plays.
        hero->ShootEffect(hero->getPosition() + eng::Vec2(std::cos(a), std::sin(a)) * 200, c.monster);
        EXPECT_EQ(soundCount("music/shoot4.mp3"), 1);
        EXPECT_EQ(hero->getCurrentState(), c.pose == ANI_RUN ? before : c.pose);
        ASSERT_EQ(map_->getChildrenCount(), children + (c.effect ? 1 : 0));
        if (c.effect) {
            const eng::Node* shot = map_->getChildren().back();
            EXPECT_EQ(shot->getZOrder(), 1000000);
            // The node's rotation has the opposite sign to the angle: a target 45° above the
            // horizontal gives -45.
            EXPECT_NEAR(shot->getRotation(), -c.degrees, 1e-3);
            // The shot removes itself when its flight ends, so the child count falls back to its
            // earlier value. The shot pointer must not be used after this line.
            const int flight = stepUntil([&] { return map_->getChildrenCount() == children; });
            EXPECT_EQ(flight, c.flightFrames);
        }
        hero->removeFromParent();
    }
}

TEST_F(HeroRun, SprintByFactorEndsAndRestoresTheRun) {
    struct Case {
        float factor;
        MOVE_SPEED type;
        float seconds;
        const char* frame;
    };
    const Case cases[] = {
        {2, MOVE_SPRINT, 5, "heroItem1B0_0.png"},
        {2.5f, MOVE_SPRINT_X, 10, "heroItem1R0_0.png"},
    };
    own(2, 4);  // a record with 8 sprint seconds: the factor decides instead
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        // Clears the counters of the previous row along with its hero pointer. makeHero sets the
        // pointer again, and without it the end of the sprint would not restore the normal speed.
        hooks_ = {};
        HeroSprite* hero = makeHero(3);
        recorder_.clear();
        hero->resetHeroRunSpeed(c.factor);
        EXPECT_EQ(hero->getMoveSpeedType(), c.type);
        EXPECT_EQ(hero->getSpeedUpTime(), c.seconds);
        EXPECT_TRUE(hero->getSpeedUpState());
        EXPECT_EQ(hero->getCurrentState(), ANI_SPRINT);
        auto* effect = dynamic_cast<eng::Sprite*>(hero->getChildByTag(HeroSprite::kSprintEffectTag));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getZOrder(), 5);
        EXPECT_EQ(effect->getResourceName(), c.frame);
        // The shadow is shrunk to a tenth for the length of the sprint rather than removed.
        EXPECT_EQ(hero->getShadow()->getScale(), 0.1f);
        EXPECT_EQ(hooks_.shakes, 1);
        EXPECT_EQ(hooks_.shakeDuration, c.seconds);
        EXPECT_EQ(hooks_.shakeAmplitude, 16);
        EXPECT_FLOAT_EQ(hooks_.shakePeriod, 0.04f);
        EXPECT_EQ(soundCount("music/sprint.mp3"), 1);

        // The limit of 1200 frames leaves ample room for the longer sprint, which takes 10 * 60 =
        // 600.
        const int frames = stepUntil([&] { return !hero->getSpeedUpState(); }, 1200);
        EXPECT_EQ(frames, int(c.seconds * 60));
        EXPECT_EQ(hooks_.sprintEnds, 1);
        EXPECT_EQ(hero->getMoveSpeedType(), MOVE_NORMAL);
        EXPECT_EQ(hero->getCurrentState(), ANI_RUN);
        EXPECT_EQ(hero->getChildByTag(HeroSprite::kSprintEffectTag), nullptr);
        hero->removeFromParent();
    }
}

TEST_F(HeroRun, SecondSprintDuringASprintKeepsItsProtectionAndEnd) {
    own(0, 0);
    HeroSprite* hero = makeHero(1);
    hero->resetHeroRunSpeed(2);
    frames(120);
    hero->resetHeroRunSpeed(2);
    EXPECT_TRUE(hero->getSpeedUpState());
    EXPECT_EQ(hooks_.shakes, 1);
    // 120 of the 300 frames have passed, so 180 remain: the second request neither extends the
    // sprint nor starts a second timer. The single shake and single end report confirm it.
    EXPECT_EQ(stepUntil([&] { return !hero->getSpeedUpState(); }), 180);
    EXPECT_EQ(hooks_.sprintEnds, 1);
    // Factor 1 only sets the normal speed.
    hero->resetHeroRunSpeed(1);
    EXPECT_EQ(hero->getMoveSpeedType(), MOVE_NORMAL);
    EXPECT_EQ(hero->getCurrentState(), ANI_RUN);
}

TEST_F(HeroRun, SlowMotionSwitch) {
    own(0, 0);
    HeroSprite* hero = makeHero(1);
    eng::Scheduler& s = eng::Director::instance().getScheduler();
    hero->setGameDelay(true);
    // The call acts on the delay flag: when set, it slows time to a tenth and clears the flag;
    // when clear, it restores normal speed. Two calls in a row thus switch slow motion on and off.
    // The scale belongs to the shared scheduler, so the second call also keeps it from reaching
    // other tests.
    hero->gameTimeSchedu(hero);
    EXPECT_FLOAT_EQ(s.getTimeScale(), 0.1f);
    EXPECT_FALSE(hero->getGameDelay());
    hero->gameTimeSchedu(hero);
    EXPECT_FLOAT_EQ(s.getTimeScale(), 1.0f);
}

TEST_F(HeroRun, CountsSaturateAndTheDumpHoldsTheRunFields) {
    own(0, 0);
    HeroSprite* hero = makeHero(1);
    hero->addMoney(5);
    // 5 - 10 would be negative, and the balance stops at 0. The score below stops at the upper end
    // in the same way: one below the maximum plus 10 gives the maximum.
    hero->addMoney(-10);
    EXPECT_EQ(hero->getMoney(), 0);
    hero->setScores(kCountMax - 1);
    hero->addScores(10);
    EXPECT_EQ(hero->getScores(), kCountMax);
    // The cast drops the fraction toward zero, so -3.9 becomes -3; rounding down would give -4.
    hero->setMinHeight(-3.9f);
    EXPECT_EQ(hero->getMinHeight(), -3);
    // The minimum height is the ground line, so it goes back to its normal value before the jump.
    hero->setMinHeight(210);
    hero->jumpPressed();
    const nlohmann::ordered_json j = hero->dumpState();
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    // The ordered JSON type keeps keys in the order they were added, so this compares the order of
    // the fields as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "x", "y", "hp", "max_hp", "jump_count", "landed", "anim_state",
                                              "money", "score", "protected", "speed_up", "invincible", "dead"}));
    EXPECT_EQ(j["jump_count"], 1);
    EXPECT_EQ(j["landed"], false);
    EXPECT_EQ(j["anim_state"], int(ANI_RISE));
    EXPECT_EQ(j["score"], kCountMax);
}

// An asset tree without the hero's armature and shadow: both are logged and absent, and the
// hero still jumps and lands.
TEST_F(HeroRun, MissingArmatureAndShadowAreLoggedAndTheHeroRuns) {
    expectCleanLog_ = false;
    eng::ScratchDir tree{"kwafe-hero-assets"};
    fs::create_directories(tree / "heroSprites");
    // The base image is the one hero asset kept, because it gives the hero its content size; the
    // width of 60 checked below comes from it.
    fs::copy_file(fs::path(KWAFE_BUILD_DIR "/assets/heroSprites/defaultSprite.png"), tree / "heroSprites/defaultSprite.png");
    DataInitial::initialDataSource();  // the tables are read once, from the full tree
    eng::FileUtils::instance().setAssetRoot(tree.str());
    // The caches are emptied after the asset root is switched. Armatures, frames or textures
    // loaded earlier would otherwise still be found, and nothing would be missing.
    eng::ArmatureDataManager::instance().removeAll();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    own(0, 0);
    HeroSprite* hero = makeHero(1);
    EXPECT_GT(eng::logErrorCount(), 0);
    ASSERT_NE(hero->getArmature(), nullptr);
    EXPECT_EQ(hero->getArmature()->getBoneCount(), 0u);
    EXPECT_EQ(hero->getShadow(), nullptr);
    EXPECT_EQ(hero->getContentSize().width, 60);
    hero->jumpPressed();
    stepUntil([&] { return hero->getEndState(); });
    EXPECT_NEAR(y(hero), ground(hero), 1e-4);
    // Starting a sprint normally shrinks the shadow, so this also runs that path with no shadow
    // present.
    hero->resetHeroRunSpeed(2);
    EXPECT_TRUE(hero->getSpeedUpState());
    // Clears what was loaded from the scratch tree, so that later tests load their assets anew.
    eng::ArmatureDataManager::instance().removeAll();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
}

TEST_F(HeroRun, UnknownIdIsLoggedAndHeroOnePlays) {
    expectCleanLog_ = false;
    own(0, 0);
    HeroSprite* hero = makeHero(9);
    EXPECT_EQ(hero->getHeroID(), 1);
    EXPECT_GT(eng::logErrorCount(), 0);
}

}  // namespace

// --- hits, death and revival ------------------------------------------------------------------

namespace {
// What the sprite manager does with a monster that touches the hero.
void hit(HeroSprite* hero) {
    // A hero without hit points takes no further contacts, so one death cannot be reported again
    // from here.
    if (hero->getHp() <= 0) return;
    hero->subHp(1);
    // Asked again after the hit because subHp may have ignored it, or left hit points over.
    if (hero->getHp() <= 0) {
        // The dead state is set before the report, because the level may start the death sequence
        // from inside that call.
        hero->setDeadState(true);
        hero->heroDeadEffect();
    }
}
}  // namespace

TEST_F(HeroRun, HitPointsLastUntilTheFatalHitAndTheDeathIsReportedOnce) {
    struct Case {
        int mode, survivable;
    };
    // A normal run starts with three hit points and so survives two hits; a challenge run starts
    // with one and survives none.
    for (const Case& c : {Case{0, 2}, Case{1, 0}}) {
        SCOPED_TRACE(c.mode);
        hooks_ = {};
        profile()->gameMode = c.mode;
        own(0, 0);
        HeroSprite* hero = makeHero(1);
        for (int i = 0; i < c.survivable; ++i) {
            hit(hero);
            EXPECT_FALSE(hero->getDeadState());
            // Invincibility lasts 2.0 s, or 120 frames. With fewer frames the next hit would be
            // ignored and the count of survived hits would be wrong.
            frames(121);  // past the invincibility
        }
        recorder_.clear();
        hit(hero);
        EXPECT_TRUE(hero->getDeadState());
        EXPECT_EQ(hero->getHp(), 0);
        // The hurt sound, then the same sound from the death report.
        EXPECT_EQ(soundCount("music/deadLoli.mp3"), 2);
        EXPECT_EQ(hooks_.deaths, 1);
        // Only survived hits are counted here, while the hearts update also goes out for the fatal
        // one; hence survivable in this check and survivable + 1 in the next.
        EXPECT_EQ(hooks_.hits, c.survivable);
        EXPECT_EQ(hooks_.hearts, std::vector<int>(c.survivable + 1, -1));
        // The two repeats are stopped in different places: the direct report by the game-delay
        // flag, the hit by the empty hit points.
        hero->heroDeadEffect();
        hit(hero);
        EXPECT_EQ(hooks_.deaths, 1);
        EXPECT_EQ(soundCount("music/deadLoli.mp3"), 2);
        hero->removeFromParent();
    }
}

TEST_F(HeroRun, ASurvivedHitReentersAndIgnoresContactsForTwoSeconds) {
    own(0, 0);
    HeroSprite* hero = makeHero(1);
    const float g = ground(hero);
    hero->jumpPressed();
    // Ten of the rise's 20 frames, so the hit interrupts a jump halfway up.
    frames(10);
    hit(hero);
    EXPECT_EQ(hero->getHp(), 2);
    EXPECT_FLOAT_EQ(hero->getPositionX(), -100);
    EXPECT_FLOAT_EQ(y(hero), g);
    EXPECT_EQ(hero->getJumpCount(), 0);
    EXPECT_FALSE(hero->getEndState());  // until the next landing
    EXPECT_TRUE(hero->getInvincible());
    // The way back in takes 0.8 s, which is 48 frames. Invincibility outlasts it by another 1.2 s,
    // so the hit tried next must have no effect.
    frames(48);
    EXPECT_NEAR(hero->getPositionX(), 233.45f, 1e-3);
    EXPECT_FLOAT_EQ(y(hero), g);  // the broken jump does not come back
    recorder_.clear();
    hit(hero);
    EXPECT_EQ(hero->getHp(), 2);
    EXPECT_TRUE(sounds().empty());
    // 48 + 71 = 119 frames, one short of the 120 that make 2.0 s.
    frames(71);
    EXPECT_TRUE(hero->getInvincible());
    frames(1);  // 2.0 s after the hit
    EXPECT_FALSE(hero->getInvincible());
    EXPECT_TRUE(hero->isVisible());
    hit(hero);
    EXPECT_EQ(hero->getHp(), 1);
}

TEST_F(HeroRun, SprintAndCoverIgnoreHits) {
    own(0, 0);
    HeroSprite* hero = makeHero(1);
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("heroSprites/proEffect.plist");
    hero->resetHeroRunSpeed(2);
    hit(hero);
    hero->resetHeroRunSpeed(1);
    // Setting factor 1 changes only the speed, so the sprint flag is cleared by hand. Otherwise
    // the second hit would be ignored because of the sprint and say nothing about the cover.
    hero->setSpeedUpState(false);
    hero->runProtectedState();
    hit(hero);
    EXPECT_EQ(hero->getHp(), 3);
    EXPECT_TRUE(hooks_.hearts.empty());
}

TEST_F(HeroRun, ASecondCoverRestartsTheFullDuration) {
    own(0, 0);  // 4 s of cover
    HeroSprite* hero = makeHero(1);
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("heroSprites/proEffect.plist");
    hero->runProtectedState();
    ASSERT_NE(hero->getChildByTag(HeroSprite::kCoverEffectTag), nullptr);
    frames(120);
    hero->runProtectedState();
    // The full 4 s, 240 frames, counted from the second start. If the first timer were still
    // running, the cover would end after 120.
    EXPECT_EQ(stepUntil([&] { return !hero->getProtectedState(); }), 240);
    EXPECT_EQ(hooks_.coverEnds, 1);
    EXPECT_EQ(hero->getChildByTag(HeroSprite::kCoverEffectTag), nullptr);
}

// Given up: 0.2 s, then half a second of real time at one tenth speed, then the slide from
// 233.45 to -100 at 420 points per second (0.794 s) before the failed run is reported.
TEST_F(HeroRun, GivingUpPlaysTheDeathOutOnTime) {
    own(0, 0);
    profile()->gameMode = 1;
    HeroSprite* hero = makeHero(1);
    eng::Scheduler& s = eng::Director::instance().getScheduler();
    hero->playDeadEffect();  // not reported yet: nothing
    EXPECT_EQ(hero->getCurrentState(), ANI_RUN);
    hit(hero);
    // The flag marks the death as reported, which playDeadEffect requires; the call before the hit
    // had no effect because it was not set.
    ASSERT_TRUE(hero->getGameDelay());
    hero->playDeadEffect();
    EXPECT_EQ(hero->getCurrentState(), ANI_DEAD);
    EXPECT_FALSE(hooks_.levelTouch);
    EXPECT_FALSE(hooks_.spriteTouch);
    hero->playDeadEffect();  // the death is showing: not restarted
    // The first 0.2 s take 12 frames, so slow motion is on after the thirteenth. At frame 40 it
    // still is, because it lasts 30 real frames, until about frame 42.
    frames(13);
    EXPECT_FLOAT_EQ(s.getTimeScale(), 0.1f);
    frames(27);
    EXPECT_FLOAT_EQ(s.getTimeScale(), 0.1f);
    const int rest = stepUntil([&] { return hooks_.failedRuns > 0; });
    // 12 frames of falling, 30 of slow motion and 0.794 * 60 = 47.6 of sliding make about 90. The
    // tolerance of 2 covers the rounding at each change of step.
    EXPECT_NEAR(rest + 40, 90, 2);
    EXPECT_FLOAT_EQ(s.getTimeScale(), 1.0f);
    EXPECT_NEAR(hero->getPositionX(), -100, 1e-3);
    EXPECT_FALSE(hooks_.passState);
    EXPECT_EQ(hooks_.failedRuns, 1);
}

TEST_F(HeroRun, ADeathPlayedAtOnceByTheLevelPlaysOut) {
    own(0, 0);
    profile()->gameMode = 1;
    HeroSprite* hero = makeHero(1);
    // The hook now calls playDeadEffect from inside heroDeadEffect. This works only if the
    // game-delay flag is set before the hook is called; otherwise the sequence would be refused
    // and the run would never end.
    hooks_.playsDeathAtOnce = true;
    hit(hero);
    EXPECT_EQ(hero->getCurrentState(), ANI_DEAD);
    EXPECT_GT(stepUntil([&] { return hooks_.failedRuns > 0; }), 0);
    EXPECT_EQ(hooks_.failedRuns, 1);
}

TEST_F(HeroRun, ReviveRestoresHeartsTimeAndBlinksBackIn) {
    own(0, 0);
    HeroSprite* hero = makeHero(1);
    for (int i = 0; i < 3; ++i) {
        hit(hero);
        frames(121);
    }
    ASSERT_TRUE(hero->getDeadState());
    // Slow motion is switched on by hand to show that a revival brings time back to normal speed.
    eng::Director::instance().getScheduler().setTimeScale(0.1f);
    hooks_.hearts.clear();
    hero->revive();
    EXPECT_EQ(hero->getHp(), 3);
    EXPECT_EQ(hooks_.hearts, std::vector<int>{3});
    EXPECT_FALSE(hero->getDeadState());
    EXPECT_FALSE(hero->getGameDelay());
    EXPECT_TRUE(hero->getInvincible());
    EXPECT_FLOAT_EQ(eng::Director::instance().getScheduler().getTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(hero->getPositionX(), -100);
    frames(48);
    EXPECT_NEAR(hero->getPositionX(), 233.45f, 1e-3);
    // 48 + 72 = 120 frames, the same 2.0 s of invincibility as after a survived hit.
    EXPECT_EQ(stepUntil([&] { return !hero->getInvincible(); }), 72);
    // A new life: its death is reported again.
    for (int i = 0; i < 3; ++i) {
        // The first of these hits counts at once, since invincibility has just ended. The third is
        // fatal and is reported only because the revival cleared the game-delay flag.
        hit(hero);
        frames(121);
    }
    EXPECT_EQ(hooks_.deaths, 2);
}
