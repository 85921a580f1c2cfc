/*
 * Builds one enemy from its definition, places it around the screen and drives it with engine
 * actions. initMonsterData has to run before setMinf, because placement, motion and the boss timer
 * all read the id, image size and hit points it sets. setMinf stores the spawn record in minf_,
 * sets the start position and runs the first motion; some motions loop forever, while others end
 * in a callback that picks a second motion from the same minf_.aId. Ground units are the
 * exception: they run no move action and are shifted each update by the map speed. Bosses also
 * carry a timer that drops their current motion and sends them away.
 */
#include "game/SpriteObject/MonsterSprite.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/effects/ParticleSystem.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"

using eng::Vec2;

namespace {

float angleOf(const Vec2& v) { return ToolsFun::sharedTools()->getAngleByPos(v); }

eng::RepeatForever* forever(eng::ActionInterval* a) { return eng::RepeatForever::create(a); }
eng::MoveBy* moveBy(float t, float x, float y) { return eng::MoveBy::create(t, Vec2(x, y)); }

// Names with no cached frame are logged and left out, so the animation gets shorter instead of
// failing. If none are found it is created from an empty list.
eng::Animation* framesNamed(const std::vector<std::string>& names, float delay) {
    std::vector<eng::SpriteFrame*> frames;
    for (const std::string& name : names) {
        if (eng::SpriteFrame* f = eng::SpriteFrameCache::instance().spriteFrameByName(name)) frames.push_back(f);
        else eng::logError("MonsterSprite: sprite frame \"%s\" not found", name.c_str());
    }
    return eng::Animation::createWithSpriteFrames(frames, delay);
}

}  // namespace

// Both ends are included: first 0 and last 4 ask for five frames. If first is greater than last,
// the list is empty.
eng::Animation* monsterFrames(const char* pattern, int first, int last, float delay) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(formatInts(pattern, i));
    return framesNamed(names, delay);
}

// The pattern must take two ints: a, which stays fixed, then the running frame number. snprintf
// cuts a name at 95 characters, and a cut name would then not match its frame.
eng::Animation* monsterFrames2(const char* pattern, int a, int first, int last, float delay) {
    std::vector<std::string> names;
    char buf[96];
    for (int i = first; i <= last; ++i) {
        std::snprintf(buf, sizeof buf, pattern, a, i);
        names.push_back(buf);
    }
    return framesNamed(names, delay);
}

eng::Vec2 defaultHeroSpot() { return Vec2(350 * gScaleY, 210 * gScaleY); }

// --- construction --------------------------------------------------------------------------

MonsterSprite::MonsterSprite() : actionTime_(ToolsFun::sharedTools()->getActionTime()) {}

MonsterSprite::~MonsterSprite() {
    animations_.clear();
    stopAllActions();
    unscheduleAllSelectors();
    // The armature may outlive the monster for a moment (a running delivery holds it).
    if (armature_) armature_->getAnimation()->setMovementEventCallFunc(nullptr);
}

// The hooks are stored even when the definition is null, but that path returns before any hit
// points, image or life bar are set up.
void MonsterSprite::initMonsterData(const MonsterData* def, SpriteLevelHooks* hooks) {
    hooks_ = hooks;
    if (!def) {
        eng::logError("MonsterSprite: no definition; the monster stays blank");
        return;
    }
    hp_ = def->hp;
    lastHp_ = static_cast<float>(def->hp);
    maxHp_ = def->hp;
    monsterId_ = def->id;
    score_ = def->scroe;
    name_ = def->name;
    money_ = def->money;
    boundRadius_ = def->boundRadius;
    // The collision circles are scaled by gScaleY once, here, so later code must not scale them
    // again. With gScaleY 0.5, a radius of 40 becomes 20.
    for (BoundRadius& c : boundRadius_) {
        c.centre = c.centre * gScaleY;
        c.radius *= gScaleY;
    }

    const int id = monsterId_;
    if (id >= 0 && id <= 16) {
        initWithSpriteFrameName(formatInts("monster%d_0.png", id));
    } else if (id == 17) {
        initWithFile("heroSprites/defaultSprite.png");
    } else if (id == 20 || id == 21) {
        // The project is registered first because Armature::create then asks for the armature by
        // name. The monster itself gets the default sprite, and the armature is drawn as its child
        // at z 2.
        eng::ArmatureDataManager::instance().addArmatureProject(formatInts("monsters/monster%d", id));
        initWithFile("heroSprites/defaultSprite.png");
        armature_ = eng::Armature::create(id == 20 ? "xieeyisheng" : "xieeyujing");
        if (armature_) {
            addChild(armature_.get(), 2);
            armature_->setScale(gScaleY);
            armature_->setPosition(id == 20 ? Vec2(0, 0) : Vec2(-200, 200));
        }
    } else if (id == 22) {
        // Id 22 has no frame of its own: it borrows monster10_0.png, and id 23 borrows
        // monster9_0.png, both enlarged by half.
        initWithSpriteFrameName(formatInts("monster%d_0.png", 10));
        setScale(1.5f);
    } else if (id == 23) {
        initWithSpriteFrameName(formatInts("monster%d_0.png", 9));
        setScale(1.5f);
    } else if (id == 24) {
        initWithSpriteFrameName(formatInts("monster%d_0.png", 24));
    }
    // Ids 18, 19 and from 25 up have no image.
    if (armature_) armature_->getAnimation()->setMovementEventCallFunc(this, &MonsterSprite::animationEvent);

    addMonsterEffect();
    if (id == 6) setScale(1.5f);
    if (hooks_) {
        // The tank's run hides the swipe trail and holds back the coin groups.
        if (id == 11) {
            hooks_->setSpriteTouchVisible(false);
            hooks_->setAddMoneyPause(true);
        } else {
            // Other ids only turn the trail back on; the coin pause is left as it was.
            hooks_->setSpriteTouchVisible(true);
        }
    }

    // lifeBar_ is created only if lifeBarBkg_ was, and is its child, so it moves and hides with
    // it. Either may stay null when an image fails to load. Both start hidden and must each be
    // made visible to show the bar.
    if (isBoss(id)) {
        const eng::Size size = getContentSize();
        lifeBarBkg_ = eng::Sprite::create("monsters/lifeBkg.png");
        if (lifeBarBkg_) {
            addChild(lifeBarBkg_.get(), 8);
            lifeBarBkg_->setPosition(size.width / 2, size.height * 5 / 6);
            lifeBarBkg_->setVisible(false);
            if (eng::Sprite* barImage = eng::Sprite::create("monsters/lifeBkg.png")) {
                lifeBar_ = eng::ProgressTimer::create(barImage);
                const eng::Size bkg = lifeBarBkg_->getContentSize();
                lifeBarBkg_->addChild(lifeBar_.get());
                lifeBar_->setType(eng::ProgressTimerType::Bar);
                lifeBar_->setMidpoint(Vec2(0, 1));
                // A rate of 1 in x and 0 in y makes the bar change in width only, and the
                // midpoint's x of 0 anchors it at the left.
                lifeBar_->setBarChangeRate(Vec2(1, 0));
                lifeBar_->setPosition(bkg.width / 2, bkg.height / 2);
                lifeBar_->setVisible(false);
            }
        }
    }
}

// --- placement -----------------------------------------------------------------------------

bool MonsterSprite::onStoryLevel(int level) const { return storyLevel() == level; }

int MonsterSprite::storyLevel() const { return HeroConfigData::sharedHeroConfigData()->storyLevelInPlay(); }

// Returns a fixed value for certain boss and level pairs and passes definitionHp through
// otherwise: id 20 gets 1000 on level 6, 1200 on level 7 and its own definition value elsewhere.
int MonsterSprite::bossHitPoints(int id, int level, int definitionHp) {
    switch (id) {
    case 20: return level == 6 ? 1000 : level == 7 ? 1200 : definitionHp;
    case 21: return level == 5 ? 750 : level == 7 ? 1000 : definitionHp;
    case 22: return level == 7 ? 1000 : definitionHp;
    case 23: return level == 7 ? 800 : definitionHp;
    default: return definitionHp;
    }
}

// Seconds a boss stays before bossTimeOut sends it off; -1 stands for no limit. The ids with a
// positive limit must agree with hasTimeLimit, since a scheduled boss with -1 would leave on its
// first tick.
float MonsterSprite::bossTimeLimit(int id, int level) {
    switch (id) {
    case 20: return level == 6 ? 45.0f : level == 7 ? 55.0f : 35.0f;
    case 21: return level == 5 ? 60.0f : level == 7 ? 70.0f : 35.0f;
    case 22: return 30.0f;
    case 23: return 50.0f;
    case 9:
    case 10: return 35.0f;
    default: return -1.0f;
    }
}

// The record is copied before setPosAndAction, which may overwrite parts of the copy. A record
// with mId 14 returns early and never gets boss hit points or a timer. For bosses, both the
// current and the maximum hit points go through the level table, so the two stay in step.
void MonsterSprite::setMinf(const CreateMInf& info) {
    minf_ = info;
    setPosAndAction();
    if (info.mId == 14) {
        setZOrder(2003);
        return;
    }
    if (hasTimeLimit(monsterId_)) {
        hp_ = bossHitPoints(monsterId_, storyLevel(), hp_);
        maxHp_ = bossHitPoints(monsterId_, storyLevel(), maxHp_);
        schedule(&MonsterSprite::bossTimeOut);
    }
}

// The callers' ranges, a from 0 to 179 and b from 0 to 49, give a step that points left and down.
// Truncation is toward zero: with gScaleY 0.5, a 101 and b 1, -249.5 and -99.5 become -249 and
// -99.
eng::Vec2 MonsterSprite::driftStep(long a, long b) {
    return Vec2(std::trunc(gScaleY * static_cast<float>(a - 600)), std::trunc(gScaleY * static_cast<float>(b - 200)));
}

// Gives a point half an image outside the edge chosen by mType: 2 top, 1 right, 0 left, anything
// else bottom. On a 1280 wide scene, a 100 wide image on the right gets x 1330. The scaled flag
// affects only the coordinate that runs along the edge.
eng::Vec2 MonsterSprite::edgePoint(bool scaled) const {
    const eng::Size W = sceneSize();
    const eng::Size s = getContentSize();
    const float k = scaled ? gScaleY : 1.0f;
    switch (minf_.mType) {
    case 2: return Vec2(minf_.posX * k, W.height + s.height / 2);
    case 1: return Vec2(W.width + s.width / 2, minf_.posY * k);
    case 0: return Vec2(-s.width / 2, minf_.posY * k);
    default: return Vec2(minf_.posX * k, -s.height / 2);
    }
}

void MonsterSprite::setPosAndAction() {
    const int id = monsterId_;
    // Ground units enter from the right at their own height, whatever the track says.
    if (id >= 2 && id <= 5) {
        // aId 4 runs no action, which leaves x free for updateMonsterPosWithMap. posX is kept, so
        // the track still decides how far beyond the right edge the unit starts.
        minf_.aId = 4;
        minf_.mType = 1;
        minf_.posY = id == 2 ? 168.0f : id == 5 ? 90.0f : 110.0f;
    }
    const eng::Size W = sceneSize();
    const float sy = gScaleY;
    // For the left and right sides posX counts outward from the edge and posY is the height; for
    // top and bottom posY counts outward instead.
    switch (minf_.mType) {
    case 0: setPosition(-minf_.posX * sy, minf_.posY * sy); break;
    case 1: setPosition(W.width + minf_.posX * sy, minf_.posY * sy); break;
    case 2: setPosition(minf_.posX * sy, W.height + minf_.posY * sy); break;
    case 3: setPosition(minf_.posX * sy, -minf_.posY * sy); break;
    case 100: break;  // placed by its creator
    default: {
        // An unlisted side enters 80 points beyond the right edge, at a random height from 0 to 99
        // percent of the scene.
        const float r = static_cast<float>(eng::random48() % 100) / 100;
        setPosition(W.width + 80, W.height * r);
        break;
    }
    }
    // Must follow the placement, because several motions work out their target, turn or distance
    // from the current position.
    runFirstPhase();
}

// Negating x mirrors the tagged children about the parent's origin; absent ones are skipped. It is
// meant to run once: a second call would move the children back while the flip stays on.
void MonsterSprite::mirrorLook() {
    setFlipX(true);
    for (int tag : {18, 19, 20}) {
        eng::Node* child = getChildByTag(tag);
        if (!child) continue;
        child->setFlipX(true);
        child->setPositionX(-child->getPositionX());
        if (tag == 20) child->setRotation(-35);
    }
}

void MonsterSprite::runFirstPhase() {
    const int id = monsterId_;
    const float sy = gScaleY;
    const float t = actionTime_;
    const eng::Size W = sceneSize();
    const bool pointed = id == 1 || id == 12 || id == 13;  // drawn pointing where they fly
    // Each call makes a new callback action. Placed last in a sequence, it starts setActionSecond
    // as soon as the first move has ended.
    auto second = [this] { return eng::CallFuncN::create(this, &MonsterSprite::setActionSecond); };
    bool spin = false;

    switch (minf_.aId) {
    case 0:
        runAction(forever(moveBy(1.2f * t, 200 * sy, 0)));
        spin = id == 0;
        if (pointed) setRotation(90);
        if (id == 6 || id == 17) mirrorLook();
        break;
    case 1:
        runAction(forever(moveBy(0.3f * t, -200 * sy, 0)));
        spin = id == 0;
        if (pointed) setRotation(-90);
        break;
    case 2:
        runAction(eng::Sequence::create(eng::MoveTo::create(0.5f * t, edgePoint(false)), second()));
        spin = id == 0;
        break;
    case 3:
        runAction(forever(moveBy(1.2f * t, 200 * sy, 400 * sy)));
        spin = id == 0 || id == 12;
        break;
    case 4: break;  // ground units: moved with the map
    case 5: {
        // data8 is measured on a 1280 wide screen and stretched to the real width, so 640 on a 960
        // wide scene becomes 480. data9 is scaled by gScaleY instead.
        const Vec2 target(static_cast<float>(minf_.data8) * W.width / 1280, static_cast<float>(minf_.data9) * sy);
        setRotation(90 - angleOf(target - getPosition()));
        runAction(eng::Sequence::create(eng::MoveTo::create(1.5f * t, target),
                                        eng::CallFuncN::create(this, &MonsterSprite::changeRotate),
                                        eng::CallFuncN::create(this, &MonsterSprite::moveToPlayer)));
        break;
    }
    case 6:
        runAction(eng::Sequence::create(eng::MoveTo::create(0.5f * t, edgePoint(true)), second()));
        spin = id == 0 || id == 12;
        break;
    case 7: {
        const long a = eng::random48() % 180;
        const long b = eng::random48() % 50;
        // The step length is the same on every level, so 1.5 seconds instead of 1 makes the drift
        // on levels 0 and 2 a third slower.
        const float d = onStoryLevel(0) || onStoryLevel(2) ? 1.5f : 1.0f;
        runAction(forever(eng::MoveBy::create(d, driftStep(a, b))));
        // Ten turns in 20 seconds; it does not repeat, so the turning stops then while the drift
        // goes on.
        runAction(eng::RotateBy::create(20, 3600));
        break;
    }
    case 8:
        runAction(eng::Sequence::create(eng::DelayTime::create(1), second()));
        if (pointed) setRotation(-90);
        break;
    case 9:
        runAction(forever(moveBy(0.7f * t, 0, -300 * sy)));
        spin = id == 0;
        if (pointed) setRotation(180);
        break;
    case 10:
        // A fast drop of 300 scaled points, then a long run to the left that also climbs 10
        // points. Dividing by sy makes that run slower on smaller scales.
        runAction(eng::Sequence::create(moveBy(0.6f, 0, -300 * sy), moveBy(7 * t / sy, -2000, 10)));
        break;
    case 11:
        runAction(eng::Sequence::create(eng::MoveTo::create(1, Vec2(1120 * sy, 540 * sy)), second()));
        break;
    case 12: runThrowArc(); break;
    case 13:
        runAction(eng::Sequence::create(eng::MoveTo::create(2.5f, Vec2(1120 * sy, getPositionY())), second()));
        break;
    case 14:
        runAction(eng::Sequence::create(eng::MoveTo::create(3, Vec2(160 * sy, getPositionY())), second()));
        break;
    case 15: {
        const int d = minf_.data10;
        // Without an action there is no closing callback either, so the second phase is never
        // reached.
        if (d < 0 || d > 3) break;  // stays where it was placed
        eng::FiniteTimeAction* turn = d <= 1 ? moveBy(0.5f, 0, 100) : moveBy(1, 0, -100);
        runAction(eng::Sequence::create(eng::MoveTo::create(1, Vec2(880 * sy, 490 * sy)), turn, second()));
        break;
    }
    case 16:
    case 17:
        runAction(eng::Sequence::create(eng::MoveTo::create(1, Vec2(980 * sy, getPositionY())), second()));
        break;
    case 18:
        runAction(forever(moveBy(0.5f * t, -200 * sy, 0)));
        spin = id == 0;
        if (pointed) setRotation(-90);
        break;
    default:
        runAction(forever(moveBy(0.5f * t, 0, -300 * sy)));
        if (pointed) setRotation(180);
        break;
    }
    // The spin is separate from the movement and tagged, so it can be stopped on its own. It ends
    // after 10 seconds, having turned 560 degrees.
    if (spin) runAction(eng::RotateBy::create(10, 560))->setTag(kSpinTag);
}

// The rise is measured from the current height so that it peaks at 600 scaled points wherever the
// throw starts. With gScaleY 1 and ground 210, the fall of 410 ends at 190, and the roll then
// heads for 170. Rise and fall take 0.3 + 0.67 = 0.97 units, which is why the spin and sideways
// drift last 0.97; change them together.
void MonsterSprite::runThrowArc() {
    const float sy = gScaleY;
    const float ground = heroGroundHeight();
    const float y = getPositionY();
    const float drift = sy * static_cast<float>(-200 - eng::random48() % 100);
    auto* rise = eng::EaseOut::create(moveBy(0.3f / sy, 0, 600 * sy - y), 2.5f);
    auto* fall = eng::EaseIn::create(moveBy(0.67f / sy, 0, sy * (ground - 620)), 2);
    auto* arc = eng::Spawn::create(eng::Sequence::create(rise, fall), eng::RotateBy::create(0.97f / sy, 360),
                                   moveBy(0.97f / sy, drift, 0));
    // The −40 is not scaled: the bomb rolls off just below the hero's ground value.
    auto* roll = eng::Spawn::create(eng::MoveTo::create(5 / sy, Vec2(-1200, ground - 40)),
                                    eng::RotateBy::create(6 / sy, 432));
    runAction(eng::Sequence::create(arc, roll));
}

// --- second phase and aiming ---------------------------------------------------------------

void MonsterSprite::setActionSecond(eng::Node*) {
    const float sy = gScaleY;
    const float t = actionTime_;
    // The cases here match the aId values whose first phase ends in the callback, so a new
    // two-part motion needs an entry in both switches.
    switch (minf_.aId) {
    case 2:
        runAction(forever(moveBy(1.4f * t, 200 * sy, -400 * sy)));
        setRotation(90 + angleOf(Vec2(200, 400)));
        break;
    case 6:
        runAction(forever(moveBy(1.2f * t, -200 * sy, -400 * sy)));
        setRotation(90 - angleOf(Vec2(-200, -400)));
        break;
    case 8: runAction(forever(moveBy(0.5f * t, -200 * sy, 0))); break;
    case 11: {
        eng::BezierConfig down{Vec2(-80, -40) * sy, Vec2(-180, -40) * sy, Vec2(-100, -100) * sy};
        eng::BezierConfig up{Vec2(80, 40) * sy, Vec2(180, 40) * sy, Vec2(300, 100) * sy};
        // Times and distances both carry sy, so the straight leg runs at about 133 points per
        // second at any scale. The tilts of -20 and 20 cancel, and each round ends at the angle it
        // began with.
        runAction(forever(eng::Sequence::create(
            moveBy(1.5f * sy, -200 * sy, 0),
            eng::Spawn::create(eng::BezierBy::create(1.5f * sy, down), eng::RotateBy::create(1.5f * sy, -20)),
            eng::Spawn::create(eng::BezierBy::create(2.5f * sy, up), eng::RotateBy::create(2.5f * sy, 20)))));
        break;
    }
    case 13:
        // The legs add up to zero, so the monster swings 180 scaled points to either side of where
        // the first phase left it, in rounds of 10 seconds.
        runAction(forever(eng::Sequence::create(moveBy(2.5f, -180 * sy, 0), moveBy(2.5f, 180 * sy, 0),
                                                moveBy(2.5f, 180 * sy, 0), moveBy(2.5f, -180 * sy, 0))));
        break;
    // The hero's x is read once, when this phase starts; the monster stops there even if the hero
    // has moved on.
    case 14: runAction(moveBy(19 * sy, heroPosition().x - getPositionX(), 0)); break;
    case 15: {
        const int d = minf_.data10;
        if (d < 0 || d > 3) break;
        // Legs at 100 points per second: a diamond, mirrored by data10.
        const float sx = d == 1 || d == 3 ? -1.0f : 1.0f;
        // For data10 0 the corners, relative to the start, are (-173.2, 0), (0, -300), (173.2, 0)
        // and the start again. A slanted leg is 346.4 long, hence 3.464 seconds. Values 2 and 3
        // flip the path vertically to suit their downward move in the first phase. The last leg
        // leaves to the left.
        const float syn = d >= 2 ? -1.0f : 1.0f;
        runAction(eng::Sequence::create(moveBy(1.732f, -173.2f * sx, 0), moveBy(3.464f, 173.2f * sx, -300 * syn),
                                        moveBy(3.464f, 173.2f * sx, 300 * syn), moveBy(1.732f, -173.2f * sx, 0),
                                        moveBy(3, -2000, 0)));
        break;
    }
    case 16:
    case 17:
        // Up and down cancel, but the x legs sum to -30 scaled points, so each round creeps to the
        // left. aId 17 differs only in a quicker last leg.
        runAction(forever(eng::Sequence::create(
            moveBy(3 * sy, 0, 100 * sy), moveBy(2 * sy, -200 * sy, 0), moveBy(3 * sy, 0, -100 * sy),
            moveBy(2 * sy, 150 * sy, 0), moveBy(sy, -80 * sy, 0),
            moveBy(minf_.aId == 16 ? 2.5f * sy : 1.5f * sy, 100 * sy, 0))));
        break;
    default: break;
    }
}

// The callback returns at once and moveToPlayer is next in the sequence, so this 0.2 second turn
// overlaps the start of the flight.
void MonsterSprite::changeRotate(eng::Node*) {
    runAction(eng::RotateTo::create(0.2f, 90 - angleOf(heroPosition() - getPosition())));
}

void MonsterSprite::moveToPlayer(eng::Node*) {
    const Vec2 d = heroPosition() - getPosition();
    const float a = std::atan2(d.y, d.x);
    const Vec2 v(std::cos(a) * 500, std::sin(a) * 500);
    // A straight line through where the hero was: no homing after this.
    runAction(forever(eng::MoveBy::create(v.length() / 300, v * gScaleY)));
}

// Falls back to a fixed spot when there are no hooks or no hero, so aiming has a target in either
// case.
eng::Vec2 MonsterSprite::heroPosition() const {
    HeroSprite* hero = hooks_ ? hooks_->getHero() : nullptr;
    return hero ? hero->getPosition() : defaultHeroSpot();
}

float MonsterSprite::heroGroundHeight() const {
    HeroSprite* hero = hooks_ ? hooks_->getHero() : nullptr;
    return hero ? hero->getMinHeight() : 210.0f;
}

// --- per frame -----------------------------------------------------------------------------

void MonsterSprite::updateMonsterPosWithMap(float dt) {
    const int id = monsterId_;
    if (id < 2 || id > 5) return;
    const float speed = hooks_ ? hooks_->getMapSpeed() : 0.0f;
    // Speed is in points per second: 300 with a dt of 0.02 moves the unit 6 points left. Without
    // hooks the speed is 0 and it stands still.
    setPositionX(getPositionX() - speed * dt);
    if ((id != 3 && id != 5) || animationStarted_) return;
    // Ids 3 and 5 animate only once they are more than 50 points inside the right edge, below x
    // 1230 on a 1280 wide scene. The flag makes this happen a single time.
    if (getPositionX() >= sceneSize().width - 50) return;
    animationStarted_ = true;
    if (id == 3) {
        runAction(eng::Animate::create(monsterFrames("monster3_%d.png", 0, 1, 0.082f)));
        const float sy = gScaleY;
        for (const Vec2& p : {Vec2(205, 32), Vec2(153, 87), Vec2(101, 142)}) {
            eng::ParticleSystem* fire = eng::ParticleSystem::create("particles/fire.plist");
            if (!fire) continue;
            // As children of the monster the flames travel with it, so their offsets are set once.
            addChild(fire);
            fire->setPosition(p * sy);
        }
    } else {
        runAction(eng::Animate::create(monsterFrames("monster5_%d.png", 0, 4, 0.1f)));
    }
}

// The limit must be exceeded, not just reached: id 20 on level 6 leaves on the first tick past 45
// seconds.
void MonsterSprite::bossTimeOut(float dt) {
    const float limit = bossTimeLimit(monsterId_, storyLevel());
    bossTimer_ += dt;
    if (!(bossTimer_ > limit)) return;
    bossTimer_ = 0;
    // Clears the old motion before the exit starts, so the two do not add up, and drops any
    // callback still waiting to start a second phase. Unscheduling then makes the exit a one-time
    // event.
    stopAllActions();
    unschedule(&MonsterSprite::bossTimeOut);
    switch (monsterId_) {
    case 20:
    case 21:
        setPositionX(980 * gScaleY);
        runAction(forever(moveBy(8, 0, -400)));  // sinks
        break;
    case 10:
    // These leave to the left at 600 points per second; the default exit goes right at 200.
    // Neither distance is scaled.
    case 22: runAction(forever(moveBy(0.5f, -300, 0))); break;
    default: runAction(forever(moveBy(1.5f, 300, 0))); break;  // 9 and 23
    }
}

// --- state dump ----------------------------------------------------------------------------

nlohmann::ordered_json MonsterSprite::dumpState() const {
    // ordered_json keeps the keys in the order they are added. Action and side come from minf_
    // after placement, so ids 2 to 5 report 4 and 1 whatever their spawn record held.
    nlohmann::ordered_json j;
    j["id"] = monsterId_;
    j["x"] = getPositionX();
    j["y"] = getPositionY();
    j["hp"] = hp_;
    j["dead"] = deadState_;
    j["dead_type"] = deadType_;
    j["action"] = minf_.aId;
    j["side"] = minf_.mType;
    j["z"] = getZOrder();
    j["collision"] = dectCollision_;
    return j;
}
