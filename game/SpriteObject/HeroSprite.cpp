/*
 * Runs the playable hero from figures loaded for its id. A jump passes through a chain of actions:
 * the rise ends in a callback that starts the fall, and the fall ends in one that puts the hero
 * back on the ground line. Poses go through one gate, changeState, which refuses most requests
 * while a sprint runs, so code that ends a sprint clears speedUp_ before asking for a new pose.
 * Hits, death and revival share the flags invincible_, deadState_ and gameDelay_ and may cancel a
 * jump half way. The hooks_ object hears of these events and may be null.
 */
#include "game/SpriteObject/HeroSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/Animation.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "game/data/Counts.h"
#include "game/data/HeroConfigData.h"
#include "game/data/StoreConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"

// Indexed by ANI_STATE when a pose is played, and compared with the finished movement's name in
// animationEvent. The order must therefore follow the enum.
const char* const gActionName[13] = {"paobu",      "juqiang1", "juqiang2", "juqiang3", "shuaidao",
                                     "shangsheng", "fangun",   "xiajiang", "chongci",  "",
                                     "",           "",         ""};

namespace {

constexpr int kMinHeroId = 1;
constexpr int kMaxHeroId = 5;
// The first jump rises its height in this many seconds; the second rises at the same speed.
constexpr float kFirstRiseSeconds = 0.33f;
// Resting scale of the shadow. The pulse returns to it in each cycle, and the fall grows the
// shadow back to it.
constexpr float kShadowScale = 0.6f;

}  // namespace

// --- creation ------------------------------------------------------------------------------

HeroSprite* HeroSprite::createHeroById(int id) {
    if (id < kMinHeroId || id > kMaxHeroId) {
        eng::logError("HeroSprite: hero id %d does not exist; hero 1 plays", id);
        id = kMinHeroId;
    }
    auto* hero = new HeroSprite(id);
    if (!hero->init()) {
        delete hero;
        return nullptr;
    }
    // Missing, it is logged; the hero keeps an empty content size and still runs.
    hero->initWithFile("heroSprites/defaultSprite.png");
    // Must come after the sprite file is loaded, because the armature and the shadow are placed
    // from the content size. The run pose then follows, once there is an armature to play it.
    hero->initDataWithId(id);
    hero->changeState(ANI_RUN);
    return hero;
}

HeroSprite::~HeroSprite() {
    // The armature may outlive the hero for a moment (a running delivery holds it).
    if (armature_) armature_->getAnimation()->setMovementEventCallFunc(nullptr);
}

// Sets defaults that stay in force when no definition is found for the hero. With a window height
// of 480, maxHeight_ becomes 480 * 4 / 5 = 384, and a single circle of radius 100 stands in for
// the hero's own.
bool HeroSprite::init() {
    speed_ = 80;
    maxHeight_ = truncToInt(eng::Director::instance().getWinSize().height * 4 / 5);
    boundRadius_.assign(1, BoundRadius(eng::Vec2(0, 0), 100));
    return true;
}

bool HeroSprite::onStoryLevel(int level) const {
    return HeroConfigData::sharedHeroConfigData()->storyLevelInPlay() == level;
}

void HeroSprite::initDataWithId(int id) {
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    // The first story level teaches with hero 5, who may always jump twice.
    if (onStoryLevel(1)) id = 5;
    // The check comes after the story level has replaced the id, and it also covers calls that do
    // not pass through createHeroById.
    if (id < kMinHeroId || id > kMaxHeroId) {
        eng::logError("HeroSprite: hero id %d does not exist; hero 1 plays", id);
        id = kMinHeroId;
    }
    heroId_ = id;

    const HeroData* def = DataInitial::initialDataSource()->getHDataById(id);
    if (!def) eng::logError("HeroSprite: no definition of hero %d; default heights and circle kept", id);

    const StoreConfigData* store = StoreConfigData::sharedStoreConfigData();
    // Hero 5 takes the first character's record; the others the selected (owned) character's.
    const int record = id == 5 ? profile->characterLevel[0] : profile->heroRecordIndex();
    // For heroes other than 5 the record is a flat index over all characters and their levels: the
    // quotient is the character, the remainder the level. If kCharacterLevelCount were 5, record 7
    // would mean character 1, level 2. Hero 5's record is already a level of character 0 and is
    // not split.
    const CharacterLevelData& level =
        id == 5 ? store->getCharacterLevelData(0, record)
                : store->getCharacterLevelData(record / kCharacterLevelCount, record % kCharacterLevelCount);

    // Game mode 1 leaves a single hit point. maxHp_ takes the same value, so a revival in that
    // mode also restores just one.
    hp_ = profile->gameMode == 1 ? 1 : level.maxHp;
    maxHp_ = hp_;
    if (def) {
        // minHeight_ stays unscaled and is multiplied by gScaleY wherever it is used, unlike the
        // jump heights below, which are stored already scaled.
        maxHeight_ = truncToInt(def->maxHeight);
        minHeight_ = truncToInt(def->minHeight);
    }
    // The definition's jump heights and hit points are not used: every hero jumps alike.
    firstJH_ = truncToInt(255 * gScaleY);
    secondJH_ = truncToInt(165 * gScaleY);
    // The flag is only raised here, not lowered, so loading a second id does not take a double
    // jump away.
    if (id == 5 || level.doubleJump) doubleJump_ = true;
    // The level's percentage works on a base reach of 300 units: 150 percent at scale 1 gives 450.
    magnetReach_ = 300 * gScaleY * static_cast<float>(level.magnetPercent) / 100;
    speedUpTime_ = static_cast<float>(level.sprintTime);
    protectTime_ = level.protectTime;
    if (def) {
        boundRadius_ = def->boundRadius;
        // The circles are scaled in the hero's own list, after the assignment, so the definition
        // keeps its unscaled values for the next hero.
        for (BoundRadius& c : boundRadius_) {
            c.centre = c.centre * gScaleY;
            c.radius *= gScaleY;
        }
    }

    auto& armatures = eng::ArmatureDataManager::instance();
    armatures.addArmatureProject(formatInts("heroSprites/loli%d", id));
    if (id == 2) armatures.addArmatureProject("heroSprites/loli3");
    const eng::Size size = getContentSize();
    const float w = size.width, h = size.height;
    // An unregistered armature is logged and has no bones: the hero runs unseen but whole.
    armature_ = eng::Armature::create(formatInts("loli%d", id));
    if (armature_) {
        addChild(armature_.get(), 2);
        switch (id) {
        case 2:
        case 3: armature_->setPosition(w / 2 - 90 * gScaleY, h / 2 + 70 * gScaleY); break;
        case 4: armature_->setPosition(w / 2, h / 2 + 150 * gScaleY); break;
        default: armature_->setPosition(w / 2, h / 2); break;
        }
        armature_->setScale(0.5f * gScaleY);
        // This callback is what ends the roll and shooting poses. It holds a plain pointer to the
        // hero, which is why the destructor clears it.
        armature_->getAnimation()->setMovementEventCallFunc(this, &HeroSprite::animationEvent);
    }

    shadow_ = eng::Sprite::create("heroSprites/heroShadle.png");
    if (shadow_) {
        addChild(shadow_.get(), 1);
        // This position is short-lived: the first change to the run pose moves the shadow to 100
        // below the centre through resetShadow. On story level 5 that pose returns early, and the
        // shadow stays here.
        shadow_->setPosition(w / 2, h / 2 - 90 * gScaleY);
        shadow_->setScale(kShadowScale);
        startShadowPulse();
    }

    const KnifeData& knife = store->getKnifeData(profile->knife);
    // A knife with 20 percent gives a factor of 1.2.
    moneyScale_ = static_cast<float>(1.0 + static_cast<double>(knife.percent) / 100.0);
}

// --- jumping -------------------------------------------------------------------------------

float HeroSprite::riseSpeed() const { return static_cast<float>(firstJH_) / kFirstRiseSeconds; }

// Presses count 0 to 1 to 2, and a further press before landing is ignored. The count goes back to
// 0 in moveDownEnd or after a hit in subHp.
void HeroSprite::jumpPressed() {
    if (jumpCount_ >= 2) return;
    jumpCount_ = jumpCount_ <= 0 ? 1 : 2;
    runJumpAction();
}

void HeroSprite::runJumpAction() {
    // Without the double jump, the second press only puts the count back to 1. Nothing has been
    // stopped yet, so the first jump carries on undisturbed.
    if (jumpCount_ == 2 && !doubleJump_) {
        jumpCount_ = 1;
        return;
    }
    // The count says which jump this is; anything but the second is a jump from the ground.
    if (jumpCount_ != 2) jumpCount_ = 1;
    // A second jump may begin during the rise or the fall. Both are relative moves, so one left
    // running would add to the new one, and its closing callback would start a fall or a landing
    // too early.
    stopActionByTag(kRiseTag);
    stopActionByTag(kFallTag);
    landed_ = false;
    const float v = riseSpeed();
    eng::Audio::instance().playEffect("music/jump.mp3");
    const bool first = jumpCount_ == 1;
    const float rise = static_cast<float>(std::max(0, first ? firstJH_ : secondJH_));
    // At scale 1 the rise speed is 255 / 0.33, about 773 units a second, so the second jump's 165
    // units take about 0.21 seconds.
    const float t = v > 0 ? rise / v : 0;
    if (shadow_) {
        // The shadow stays on the ground while the hero rises, and shrinks.
        shadow_->stopAllActions();
        // The shadow is a child of the hero and would rise with it. The opposite move cancels that
        // only while distance, time and easing equal those of the hero's own move below.
        shadow_->runAction(eng::Spawn::create(eng::EaseOut::create(eng::MoveBy::create(t, eng::Vec2(0, -rise)), 2),
                                              eng::ScaleTo::create(t, first ? 0.4f : 0.3f)));
    }
    // During a sprint the pose is refused but the hero still moves up. A second jump begun while
    // still rising does not restart the pose, since it is already the current one.
    changeState(ANI_RISE);
    eng::Action* action = runAction(eng::Sequence::create(eng::EaseOut::create(eng::MoveBy::create(t, eng::Vec2(0, rise)), 2),
                                                          eng::CallFuncN::create(this, &HeroSprite::setJumpEnd)));
    action->setTag(kRiseTag);
}

// Starts the fall from wherever the rise ended. At scale 1, with a ground line of 100 and a height
// of 355, the drop is 355 - 100 - 50 = 205 units, which takes about 0.27 seconds at the rise
// speed. A first jump falls in the falling pose, a second one rolls, and animationEvent changes
// the roll to the falling pose if it finishes in the air.
void HeroSprite::setJumpEnd(eng::Node*) {
    const int y = truncToInt(getPositionY());
    // The fall ends 50 units above the ground line; the landing puts the hero on it.
    const int drop = std::max(0, truncToInt(static_cast<float>(y) - minHeight_ * gScaleY - 50 * gScaleY));
    const float v = riseSpeed();
    changeState(jumpCount_ == 1 ? ANI_FALL : ANI_ROLL);
    const float d = static_cast<float>(drop);
    const float t = v > 0 ? d / v : 0;
    eng::Action* action = runAction(eng::Sequence::create(eng::EaseIn::create(eng::MoveBy::create(t, eng::Vec2(0, -d)), 2),
                                                          eng::CallFuncN::create(this, &HeroSprite::moveDownEnd)));
    action->setTag(kFallTag);
    if (shadow_) {
        shadow_->stopAllActions();
        // Mirrors the fall in the same way as in the rise, so the shadow keeps its place on the
        // ground while it grows back.
        shadow_->runAction(eng::Spawn::create(eng::EaseIn::create(eng::MoveBy::create(t, eng::Vec2(0, d)), 2),
                                              eng::ScaleTo::create(t, kShadowScale)));
    }
}

// Ends the fall, and is also called directly by revive to put the hero on the ground at once. The
// position is set outright, which takes up the 50 units the fall leaves open as well as any
// rounding. With a jump count of 0 the pose is left alone.
void HeroSprite::moveDownEnd(eng::Node*) {
    setPositionY(minHeight_ * gScaleY);
    resetShadow();
    // ShootEffect shows a shooting pose only while this is set, so shots in the air do not replace
    // the jump poses.
    landed_ = true;
    if (jumpCount_ == 1 || jumpCount_ == 2) {
        jumpCount_ = 0;
        changeState(ANI_RUN);
    }
}

// Only the height grows. The speed comes from the first jump, so a higher second jump also lasts
// longer.
void HeroSprite::addSecondJump(int n) { secondJH_ = addCount(secondJH_, n); }
void HeroSprite::addScores(int n) { score_ = addCount(score_, n); }
void HeroSprite::addMoney(int n) { money_ = addCount(money_, n); }

// --- shadow --------------------------------------------------------------------------------

void HeroSprite::resetShadow() {
    if (!shadow_) return;
    shadow_->stopAllActions();
    const eng::Size size = getContentSize();
    shadow_->setPosition(size.width / 2, size.height / 2 - 100 * gScaleY);
    shadow_->setScale(kShadowScale);
}

// One cycle takes 0.2 seconds, shrinking to 0.5 and growing back. Earlier shadow actions have to
// be stopped first, as resetShadow does, or two loops would work on the same scale.
void HeroSprite::startShadowPulse() {
    if (!shadow_) return;
    shadow_->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.5f), eng::ScaleTo::create(0.1f, kShadowScale))));
}

// --- animation -----------------------------------------------------------------------------

void HeroSprite::stopArmature() {
    if (armature_) armature_->stopAllActions();
}

void HeroSprite::playMovement(ANI_STATE state, int loop) {
    if (armature_) armature_->getAnimation()->play(gActionName[state], -1, -1, loop);
}

// Decides whether a pose may replace the current one. While speedUp_ is set, requests are refused,
// apart from the still run pose of story level 5. The run pose restarts even if it is already
// current, and it is the only way out of ANI_DEAD. Other poses are ignored when they are already
// showing or when the hero is dead.
void HeroSprite::changeState(ANI_STATE state) {
    if (state < 0 || state >= kAniStateCount) {
        eng::logError("HeroSprite: animation state %d does not exist", static_cast<int>(state));
        return;
    }
    if (state == ANI_RUN && onStoryLevel(5)) {
        // On this level the hero rides a plane drawn by the map: the run pose stands still.
        // It still becomes the current state, so a later sprint, pose or jump is shown.
        stopArmature();
        playMovement(ANI_RUN, 1);
        if (armature_) armature_->getAnimation()->gotoAndPause(0);
        if (!speedUp_) currentState_ = ANI_RUN;
        return;
    }
    if (speedUp_) return;
    if (state == ANI_RUN) {
        stopArmature();
        playMovement(ANI_RUN, 1);
        resetShadow();
        startShadowPulse();
        currentState_ = ANI_RUN;
        return;
    }
    if (state == currentState_ || currentState_ == ANI_DEAD) return;
    stopArmature();
    playMovement(state, -1);
    if (state == ANI_SPRINT) {
        // Set only after the gate above has let the sprint through; from here on it holds the
        // other poses back until speedUpEnd clears it.
        speedUp_ = true;
        // The scheduled call would repeat at this interval, so speedUpEnd unschedules itself on
        // its first run.
        schedule(&HeroSprite::speedUpEnd, speedUpTime_);
        // Colour 2 marks the long sprints: resetHeroRunSpeed sets 10 seconds for a high factor and
        // 5 for a lower one, and exactly 5 still gives colour 0.
        addSpeedUpEffect(speedUpTime_ > 5 ? 2 : 0);
        if (shadow_) shadow_->setScale(0.1f);
    }
    currentState_ = state;
}

// Returns from poses that end by themselves. A roll that finishes while the count is still 2 is in
// the air and goes on as a fall; after landing the count is 0 and the hero runs. Other finished
// movements are ignored, so the rising and falling poses last until the jump chain changes them.
void HeroSprite::animationEvent(eng::Armature*, eng::MovementEventType type, const std::string& movement) {
    if (type != eng::MovementEventType::Complete) return;
    if (movement == gActionName[ANI_ROLL]) {
        stopArmature();
        changeState(jumpCount_ == 2 ? ANI_FALL : ANI_RUN);
    } else if (movement == gActionName[ANI_SHOOT1] || movement == gActionName[ANI_SHOOT2] ||
               movement == gActionName[ANI_SHOOT3]) {
        changeState(ANI_RUN);
    }
}

// A multiplier, not an amount: a damage percentage of 50 gives 1.5.
float HeroSprite::getAddDamage() const {
    const int knife = HeroConfigData::sharedHeroConfigData()->knife;
    return 1 + static_cast<float>(StoreConfigData::sharedStoreConfigData()->getKnifeData(knife).damagePercent) / 100;
}

// Hero 5 has no sound here and gets nullptr, which the callers must test before playing.
const char* HeroSprite::hurtSound(int heroId) {
    switch (heroId) {
    case 1: return "music/deadLoli.mp3";
    case 2:
    case 3: return "music/deadChinese.mp3";
    case 4: return "music/deadUSA.mp3";
    default: return nullptr;
    }
}

void HeroSprite::subHp(float amount) {
    if (speedUp_ || protected_ || deadState_ || invincible_) return;
    MySprite::subHp(amount);
    if (const char* sound = hurtSound(heroId_)) eng::Audio::instance().playEffect(sound);
    // Blocks further hits from this moment until the re-entry sequence reaches endInvincible.
    // After a fatal hit no re-entry starts here, so the flag stays set.
    invincible_ = true;
    if (hooks_) hooks_->updateUI(0, 2, -1, eng::Vec2());
    // The sprite manager goes on with the death.
    if (hp_ < 1) return;
    // A hit ends a jump: the hero re-enters on the ground line. The landed flag keeps its value
    // until the next landing.
    stopActionByTag(kRiseTag);
    // Both halves of the jump have to go, or their relative moves would pull the hero off the
    // ground line during the re-entry.
    stopActionByTag(kFallTag);
    setPosition(kOffLeftX, minHeight_ * gScaleY);
    jumpCount_ = 0;
    runReentry(20);
    changeState(ANI_RUN);
    if (hooks_) hooks_->addOneCountDead();
}

void HeroSprite::runReentry(unsigned blinks) {
    const eng::Vec2 place(350 * gScaleY, minHeight_ * gScaleY);
    // The slide in takes 0.8 seconds and the blinking another 1.2, so the hero cannot be hurt for
    // 2 seconds in all. reviveEnd runs last and makes the hero visible whatever state the blinking
    // left it in.
    runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(0.8f, place), eng::Blink::create(0.8f, 10)),
        eng::Blink::create(1.2f, blinks), eng::CallFuncN::create(this, &HeroSprite::endInvincible),
        eng::CallFuncN::create(this, &HeroSprite::reviveEnd)));
}

void HeroSprite::reviveEnd(eng::Node* node) {
    eng::Director::instance().getScheduler().setTimeScale(1.0f);
    if (node) node->setVisible(true);
}

// Plays the death once. It needs gameDelay_, which heroDeadEffect or speedUpEnd sets beforehand,
// and the first gameTimeSchedu call in the sequence clears it again. A running sprint must have
// been ended first, or changeState would refuse the death pose.
void HeroSprite::playDeadEffect() {
    if (currentState_ == ANI_DEAD || !gameDelay_) return;
    if (hooks_) hooks_->setLevelTouchEnabled(false);
    // Cancels a jump or re-entry in progress, which may leave the hero in the air, so the height
    // is set by hand next.
    stopAllActions();
    setPositionY(minHeight_ * gScaleY);
    changeState(ANI_DEAD);
    if (shadow_) {
        shadow_->stopAllActions();
        const eng::Size size = getContentSize();
        shadow_->setPosition(size.width / 2 + 60 * gScaleY, size.height / 2 - 100 * gScaleY);
        shadow_->setScale(0.4f);
    }
    const float v = hooks_ ? hooks_->getMapSpeed() : 0.0f;
    if (hooks_) hooks_->setSpriteTouchEnabled(false);
    const eng::Vec2 from = getPosition();
    float slide = 0;
    if (v > 0) {
        // Time is distance over map speed, so the fallen hero drifts left as fast as the map: 600
        // units at a speed of 300 take 2 seconds. With a still map the slide stays 0, which also
        // avoids dividing by zero.
        slide = (from.x - kOffLeftX) / v;
    } else {
        eng::log("HeroSprite: the map stands still; the fallen hero leaves at once");
    }
    stopActionByTag(kDeathTag);
    // gameTimeSchedu appears twice on purpose: the first call slows time, and the second, finding
    // gameDelay_ cleared, restores it before the slide begins. The game over is reported only
    // after the hero has left the screen.
    eng::Action* death = runAction(eng::Sequence::create(
        eng::DelayTime::create(0.2f), eng::CallFuncN::create(this, &HeroSprite::gameTimeSchedu),
        eng::DelayTime::create(0.05f), eng::CallFuncN::create(this, &HeroSprite::gameTimeSchedu),
        eng::MoveTo::create(std::max(0.0f, slide), eng::Vec2(kOffLeftX, from.y)),
        eng::CallFuncN::create(this, &HeroSprite::heroGameOver)));
    death->setTag(kDeathTag);
}

void HeroSprite::heroGameOver(eng::Node*) {
    if (!hooks_) return;
    hooks_->setGameOverPassState(false);
    hooks_->showGameStory(HeroConfigData::sharedHeroConfigData()->currentLevel);
}

void HeroSprite::revive() {
    stopArmature();
    // Drops what is left of the death sequence, including its closing report of a game over. It
    // has to come before runReentry, whose own actions would otherwise be stopped too.
    stopAllActions();
    setPositionX(kOffLeftX);
    hp_ = maxHp_;
    if (hooks_) hooks_->updateUI(0, 2, maxHp_, eng::Vec2());
    moveSpeedType_ = MOVE_NORMAL;
    moveDownEnd(this);
    speedUp_ = false;
    deadState_ = false;
    protected_ = false;
    invincible_ = true;
    // Lets a later death be reported again, since heroDeadEffect does nothing while this is set.
    gameDelay_ = false;
    eng::Director::instance().getScheduler().setTimeScale(1.0f);
    runReentry(10);
    // The death pose is left behind: running shows again.
    changeState(ANI_RUN);
}

void HeroSprite::runProtectedState() {
    // A second protection during a running one replaces it: the old effect and timer go, and the
    // full time counts from now. Without this the old effect would stay beside the new one under
    // the same tag.
    if (protected_) {
        removeChildByTag(kCoverEffectTag);
        unschedule(&HeroSprite::protectedStateEnd);
    }
    protected_ = true;
    schedule(&HeroSprite::protectedStateEnd, getProtectedTime());
    if (eng::Sprite* effect = eng::Sprite::createWithSpriteFrameName("proEffect0.png")) {
        // Frames that cannot be found are left out of the loop. With all four, one round takes
        // 0.24 seconds. The protection itself is already running and does not depend on the
        // picture.
        std::vector<eng::SpriteFrame*> frames;
        for (int i = 0; i < 4; ++i)
            if (eng::SpriteFrame* f = eng::SpriteFrameCache::instance().spriteFrameByName(formatInts("proEffect%d.png", i)))
                frames.push_back(f);
        addChild(effect, 0, kCoverEffectTag);
        const eng::Size size = getContentSize();
        effect->setPosition(size.width / 2, size.height / 2);
        effect->runAction(eng::RepeatForever::create(
            eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.06f))));
    }
}

void HeroSprite::protectedStateEnd(float) {
    unschedule(&HeroSprite::protectedStateEnd);
    // The hook is called while protected_ is still true; the flag and the effect go afterwards.
    if (hooks_) hooks_->protectedStateEnd();
    protected_ = false;
    removeChildByTag(kCoverEffectTag);
}

// gameDelay_ makes the report happen once and also opens the way for playDeadEffect, which refuses
// to start without it.
void HeroSprite::heroDeadEffect() {
    if (gameDelay_) return;
    if (const char* sound = hurtSound(heroId_)) eng::Audio::instance().playEffect(sound);
    // Set first: a level with no revive offer to show plays the death from inside the report.
    gameDelay_ = true;
    if (hooks_) hooks_->gameOverDelay();
}

void HeroSprite::ShootEffect(const eng::Vec2& target, int monsterId) {
    eng::Audio::instance().playEffect(formatInts("music/shoot%d.mp3", heroId_));
    const eng::Vec2 d = target - getPosition();
    eng::Vec2 start = getPosition();
    if (heroId_ == 1) start.x += 40;
    const float a = std::atan2(d.y, d.x);
    // The angle is measured from the hero to the target, with 0 straight ahead. A target 100 to
    // the right and 100 up gives 45 degrees and so ANI_SHOOT2. Negative angles, for targets below
    // the hero, all fall into ANI_SHOOT1, as does a target at the hero's own position, where the
    // angle is 0.
    const float deg = a * 180 / PI;
    ANI_STATE pose;
    if (deg < 30) pose = ANI_SHOOT1;
    else if (deg < 70) pose = ANI_SHOOT2;
    else if (deg < 100) pose = ANI_SHOOT3;
    else return;  // behind the hero (or no direction): the sound only
    // In the air or during a sprint only the pose is skipped; the shot still flies.
    if (landed_ && !speedUp_) changeState(pose);

    const bool fast = monsterId == 9 || monsterId == 10 || (monsterId >= 20 && monsterId <= 24);
    // The distance is fixed at 1500 scaled units, so the time sets the speed: 5000 units a second
    // for the listed monsters and 3000 for the others, at scale 1.
    const float t = fast ? 0.3f : 0.5f;
    eng::Node* map = getParent();
    if (!map) return;
    eng::Sprite* shot = eng::Sprite::create(formatInts("heroSprites/shootEffect%d.png", heroId_));
    if (!shot) return;
    // The shot belongs to the hero's parent, so it does not follow the hero's later moves or
    // jumps.
    map->addChild(shot, 1000000);
    shot->setPosition(start);
    shot->setScale(0.2f);
    shot->setRotation(-deg);
    // The shot removes itself: it may outlive the hero by a fraction of a second.
    shot->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(t, eng::Vec2(std::cos(a) * 1500, std::sin(a) * 1500) * gScaleY),
                           eng::ScaleTo::create(0.2f, 2.5f)),
        eng::RemoveSelf::create()));
}

void HeroSprite::removeNode(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// --- speed and time ------------------------------------------------------------------------

void HeroSprite::resetHeroRunSpeed(float factor) {
    const ToolsFun* tools = ToolsFun::sharedTools();
    // speedUpTime_ has to be set before the sprint starts, because changeState takes both the
    // timer and the effect colour from it. A factor of 2 gives 5 seconds, a factor of 3 gives 10.
    if (factor > 1 && factor < 2.5f) {
        moveSpeedType_ = MOVE_SPRINT;
        speedUpTime_ = 5.0f;
        // A sprint already running keeps its protection and its end; otherwise one starts.
        if (!speedUp_) changeState(ANI_SPRINT);
    } else if (tools->floatEquals(factor, 1)) {
        // Going back to factor 1 does not cut a running sprint short; its timer still ends it.
        moveSpeedType_ = MOVE_NORMAL;
        speedUpTime_ = 5.0f;
    } else if (factor > 2.5f || tools->floatEquals(factor, 2.5f)) {
        moveSpeedType_ = MOVE_SPRINT_X;
        speedUpTime_ = 10.0f;
        // If a sprint is already running, changeState refuses this one, so the end already
        // scheduled stands and only the speed type and stored time change.
        changeState(ANI_SPRINT);
    } else {
        // Reached for factors below 1: the sprint runs for whatever time was stored last, and the
        // speed type is left as it is.
        changeState(ANI_SPRINT);
    }
}

void HeroSprite::gameTimeSchedu(eng::Node*) {
    eng::Scheduler& scheduler = eng::Director::instance().getScheduler();
    // Works as a switch: with gameDelay_ set, time drops to a tenth and the flag is cleared, so
    // the next call takes the other branch and restores normal time.
    if (gameDelay_) {
        scheduler.setTimeScale(0.1f);
        gameDelay_ = false;
    } else {
        scheduler.setTimeScale(1.0f);
    }
}

void HeroSprite::addSpeedUpEffect(int colour) {
    // Removes the effect of an earlier sprint, so that at most one carries this tag.
    removeChildByTag(kSprintEffectTag);
    static const char* const kPatterns[3] = {"heroItem1B0_%d.png", "heroItem1G0_%d.png", "heroItem1R0_%d.png"};
    if (colour < 0 || colour > 2) {
        eng::logError("HeroSprite: sprint colour %d does not exist; blue shown", colour);
        colour = 0;
    }
    if (eng::Sprite* effect = eng::Sprite::createWithSpriteFrameName(formatInts(kPatterns[colour], 0))) {
        std::vector<eng::SpriteFrame*> frames;
        for (int i = 0; i < 5; ++i)
            if (eng::SpriteFrame* f = eng::SpriteFrameCache::instance().spriteFrameByName(formatInts(kPatterns[colour], i)))
                frames.push_back(f);
        addChild(effect, 5, kSprintEffectTag);
        const eng::Size size = getContentSize();
        const float w = size.width, h = size.height;
        switch (heroId_) {
        case 4: effect->setPosition((w / 2 - 100) * gScaleY, (h / 2 - 10) * gScaleY); break;
        case 2:
        case 3: effect->setPosition((w / 2 - 110) * gScaleY, (h / 2 - 50) * gScaleY); break;
        default: effect->setPosition((w / 2 - 100) * gScaleY, (h / 2 - 40) * gScaleY); break;
        }
        effect->runAction(eng::RepeatForever::create(
            eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.08f))));
    }
    // The shake and the sound come with the sprint even when the effect's first frame is missing.
    // The sound's handle is kept so that speedUpEnd can stop it.
    if (hooks_) hooks_->shakeMap(speedUpTime_, 16, 0.04f);
    sprintSound_ = eng::Audio::instance().playEffect("music/sprint.mp3");
}

void HeroSprite::speedUpEnd(float) {
    eng::Audio::instance().stopEffect(sprintSound_);
    unschedule(&HeroSprite::speedUpEnd);
    // Must be cleared before the calls below, because changeState would otherwise refuse both the
    // death pose and the run pose.
    speedUp_ = false;
    removeChildByTag(kSprintEffectTag);
    if (deadState_) {
        // Killed while the sprint ran (a cut bomb): the death plays out now.
        gameDelay_ = true;
        // playDeadEffect does nothing unless gameDelay_ is set, hence the line before. The return
        // keeps the run pose from replacing the death pose.
        playDeadEffect();
        return;
    }
    if (hooks_) hooks_->heroSprintEnded();
    changeState(ANI_RUN);
}

// --- state dump ----------------------------------------------------------------------------

nlohmann::ordered_json HeroSprite::dumpState() const {
    // The ordered type keeps the fields in the order they are added here. The animation state is
    // written as its enum number, so reordering ANI_STATE would change the dump.
    nlohmann::ordered_json j;
    j["id"] = heroId_;
    j["x"] = getPositionX();
    j["y"] = getPositionY();
    j["hp"] = hp_;
    j["max_hp"] = maxHp_;
    j["jump_count"] = jumpCount_;
    j["landed"] = landed_;
    j["anim_state"] = static_cast<int>(currentState_);
    j["money"] = money_;
    j["score"] = score_;
    j["protected"] = protected_;
    j["speed_up"] = speedUp_;
    j["invincible"] = invincible_;
    j["dead"] = deadState_;
    return j;
}
