// MonsterSprite: the kinds' child effects, the attacks of the aircraft and the armature bosses,
// what a cut does (hit points, damage smoke, hit flash, coin bursts, life bar) and the deaths.
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/StateReset.h"
#include "engine/content/Animation.h"
#include "engine/platform/Audio.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/SpriteObject/MonsterSprite.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"

using eng::Vec2;

namespace {
// Process-wide, as the bosses and the cut flashes keep them from one level to the next.
int gBossAttacks20 = 0;
// Counts the volleys of boss 21 on story levels 5 to 7. It runs on past its trigger value, while
// the counter of boss 20 starts again at each sixth volley.
int gBossAttacks21 = 0;
// An entry is made at the first flash of a group and then serves later monsters of that group too,
// also in later levels.
std::map<int, eng::Color3B> gFlashNormals;  // the colour a flash group returns to, by group

// Puts the process-wide values back to their starting state on an application reset. A new static
// that outlives a level belongs in this hook too, or it would carry over.
const eng::ResetHook kResetMonsterStatics(eng::ResetScope::Application, eng::reset_order::kCaches, [] {
    gBossAttacks20 = gBossAttacks21 = 0;
    gFlashNormals.clear();
});
}  // namespace

// The order matters: animationEvent steps through the entries 0, 1, 2 and back to 0 by comparing
// the finished movement with these names.
const char* const gMonster20ActionName[3] = {"yidong", "gongji1", "gongji2"};
// Entry 0 has to match the one of boss 20, because addMonsterEffect starts both bosses from the
// first table.
const char* const gMonster21ActionName[3] = {"yidong", "gongji1", "gongji2"};

namespace {

// Action tags, looked up on one node at a time, so the aircraft's body and its parts can share
// this one.
constexpr int kFlashTagBody = 900;
constexpr int kHitFlashTag = 123;
// Flash groups, each with its normal colour recorded once.
enum FlashGroup { kGroupAircraft = 0, kGroupTank, kGroupArmature, kGroupMonster24 };

// A missing frame is logged and gives null. The callers test for that, so lost artwork costs one
// effect and not the monster.
eng::Sprite* frameSprite(const char* name) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    if (!s) eng::logError("MonsterSprite: sprite frame \"%s\" not found", name);
    return s;
}

eng::RepeatForever* loopForever(eng::ActionInterval* a) { return eng::RepeatForever::create(a); }
eng::RepeatForever* foreverFrames(eng::Animation* a) { return loopForever(eng::Animate::create(a)); }

// A shadow pulsing at the monster's feet (the soldier and the motorbike).
void addShadow(eng::Node* parent, const eng::Size& size) {
    eng::Sprite* shadow = eng::Sprite::create("heroSprites/heroShadle.png");
    if (!shadow) return;
    parent->addChild(shadow, 1);
    shadow->setPosition(size.width / 2, 30);
    shadow->setScale(0.4f);
    // One pulse takes 0.4 s and ends at the starting scale 0.4, so the loop repeats without a
    // jump.
    shadow->runAction(loopForever(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.5f), eng::ScaleTo::create(0.2f, 0.4f))));
}

void play(const char* sound) { eng::Audio::instance().playEffect(sound); }

}  // namespace

// Either argument may be null, which lets callers pass on a failed frame lookup without a check of
// their own.
void MonsterSprite::addLooping(eng::Node* child, eng::Animation* animation) {
    if (child && animation) child->runAction(foreverFrames(animation));
}

// --- child effects -------------------------------------------------------------------------

void MonsterSprite::addMonsterEffect() {
    // Builds the parts that belong to this monster id and starts their loops and timers. The tags
    // given here are a contract: shootMonster and changeState find the weapon as 101 and the
    // exhaust as 102, and curTouchEffect flashes the parts from 100 upwards.
    const int id = monsterId_;
    const eng::Size size = getContentSize();
    const float sy = gScaleY;
    auto child = [this](const char* frame, int z, int tag = -1) -> eng::Sprite* {
        eng::Sprite* s = frameSprite(frame);
        if (s) addChild(s, z, tag);
        return s;
    };
    // For parts that line up with the body: anchored at their lower left corner and put on the
    // body's own corner, so they need no offset.
    auto cornered = [&](const char* frame, int z, int tag) -> eng::Sprite* {
        eng::Sprite* s = child(frame, z, tag);
        if (s) {
            s->setAnchorPoint(Vec2(0, 0));
            s->setPosition(0, 0);
        }
        return s;
    };

    switch (id) {
    case 0:
        if (eng::Sprite* fire = child("bombFire0.png", 1)) {
            fire->setPosition(size.width, size.height);
            addLooping(fire, monsterFrames("bombFire%d.png", 0, 3, 0.05f));
        }
        break;
    case 1:
        for (const char* pattern : {"effect1_%d.png", "effect2_%d.png"}) {
            char first[32];
            std::snprintf(first, sizeof first, pattern, 0);
            if (eng::Sprite* flame = child(first, 1)) {
                // Anchored at the top middle, the flame hangs down from a point 50 above the
                // body's lower edge.
                flame->setAnchorPoint(Vec2(0.5f, 1));
                flame->setPosition(size.width / 2, 50);
                addLooping(flame, monsterFrames(pattern, 0, 3, 0.05f));
            }
        }
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        if (eng::Sprite* warn = child("ganTanHao01.png", 5)) {
            warn->setPosition(size.width / 2, size.height / 2);
            warn->setScale(1);
            addLooping(warn, monsterFrames("ganTanHao0%d.png", 1, 2, 0.1f));
        }
        play("music/alert.mp3");
        break;
    case 6:
        addLooping(this, monsterFrames("monster6_%d.png", 0, 5, 0.1f));
        addShadow(this, size);
        break;
    case 9:
    case 23: {
        // Lifts the aircraft above the projectiles, which spawnProjectile adds at z 2.
        setZOrder(3);
        if (eng::Sprite* s = cornered("effect9_0_0.png", 3, 100)) addLooping(s, monsterFrames("effect9_0_%d.png", 0, 4, 0.1f));
        // The weapon stays hidden between shots; addMonster shows it and shootActionEnd hides it
        // again.
        if (eng::Sprite* s = cornered("effect9_1_0.png", 1, 101)) s->setVisible(false);
        eng::Sprite* exhaust = cornered("effect9_2_0_0.png", 1, 102);
        if (eng::Sprite* s = cornered("effect9_3_0.png", 4, 103)) addLooping(s, monsterFrames("effect9_3_%d.png", 0, 5, 0.051f));
        addLooping(this, monsterFrames("monster9_%d.png", 0, 4, 0.1f));
        // The positions in this list are used as indices: 0 is the weapon's shot in addMonster, 1
        // the exhaust between shots and 2 the exhaust during a shot. Inserting an animation in
        // front would shift them.
        animations_.emplace_back(monsterFrames("effect9_1_%d.png", 0, 5, 0.1f));
        animations_.emplace_back(monsterFrames2("effect9_2_%d_%d.png", 0, 0, 4, 0.1f));
        animations_.emplace_back(monsterFrames2("effect9_2_%d_%d.png", 1, 0, 4, 0.1f));
        addLooping(exhaust, animations_[1].get());
        schedule(&MonsterSprite::shootMonster, 2.0f);
        break;
    }
    case 10:
    case 22:
        setZOrder(3);
        cornered("effect10_0_0.png", 2, 100);
        // This is the part addMonster hides with the first shot. It has to stay a child even when
        // hidden, because shootMonster fires only if it finds tag 101.
        cornered("effect10_1_0.png", 1, 101);
        cornered("effect10_2_0.png", 0, 102);
        addLooping(this, monsterFrames("monster10_%d.png", 0, 3, 0.1f));
        schedule(&MonsterSprite::shootMonster, 1.0f);
        break;
    case 11:
        addLooping(this, monsterFrames("monster11_%d.png", 0, 1, 0.1f));
        if (eng::Sprite* s = cornered("effect9_3_0.png", 2, 100)) {
            s->setFlipX(true);
            // Mirrors the part and moves it 300 points to the left of the corner it was just
            // placed on.
            s->setPositionX(-300);
            addLooping(s, monsterFrames("effect9_3_%d.png", 0, 9, 0.1f));
        }
        break;
    case 17:
        if (eng::Sprite* s = child("monster17_0.png", 2, 18)) s->setPosition(Vec2(40, 40) * sy);
        if (eng::Sprite* s = child("monster6_2.png", 3, 19)) s->setScale(1.5f);
        addShadow(this, size);
        if (eng::Sprite* s = child("monster10_0.png", 0, 20)) {
            s->setRotation(40);
            s->setPosition(Vec2(-30, 150) * sy);
            addLooping(s, monsterFrames("monster10_%d.png", 0, 3, 0.1f));
            // These are the jet fighter's frames (the jet boss flies on them): on the bike they
            // read as a whole fighter stuck to the rider. The part stays, tag and animation, but
            // is not drawn.
            s->setVisible(false);
        }
        break;
    case 20:
    case 21:
        if (armature_) armature_->getAnimation()->play(gMonster20ActionName[0]);
        break;
    case 24:
        if (eng::Sprite* s = cornered("effect9_0_0.png", 1, 102)) {
            // Replaces the corner position that cornered has set; this offset follows the vertical
            // scale.
            s->setPosition(Vec2(-150, -100) * sy);
            addLooping(s, monsterFrames("effect9_0_%d.png", 0, 4, 0.1f));
        }
        if (eng::Sprite* s = cornered("effect9_3_0.png", 4, 103)) {
            s->setPosition(-150, -100);  // not scaled
            addLooping(s, monsterFrames("effect9_3_%d.png", 0, 5, 0.051f));
        }
        break;
    default: break;
    }

    // addDeadEffect undoes both pauses when the boss dies, so a change to one place needs the
    // matching change in the other.
    if (isBoss(id) && hooks_) {
        // No monster groups while a boss is up; on the story levels the track waits too.
        hooks_->setAddMPause(true);
        if (HeroConfigData::sharedHeroConfigData()->currentLevel <= 6) hooks_->pauseMapEventMove();
    }
}

void MonsterSprite::changeState(int index) {
    // Only id 9 switches its exhaust. Id 23 loads the same animations, but the calls made during
    // its shots end here and its exhaust keeps the first loop.
    if (monsterId_ != 9) return;
    if (index < 0 || index >= static_cast<int>(animations_.size())) return;
    eng::Node* exhaust = getChildByTag(102);
    if (!exhaust) return;
    // The running loop has to stop first, or two endless animations would set frames on the same
    // sprite in turn.
    exhaust->stopAllActions();
    addLooping(exhaust, animations_[size_t(index)].get());
}

// --- aircraft attacks ----------------------------------------------------------------------

void MonsterSprite::shootMonster(float) {
    // Timer callback, every 2 s for ids 9 and 23 and every 1 s for 10 and 22. It does nothing but
    // find the weapon part and hand it to addMonster.
    const int id = monsterId_;
    if (id != 9 && id != 23 && id != 10 && id != 22) return;
    if (eng::Node* weapon = getChildByTag(101)) addMonster(weapon);
}

void MonsterSprite::spawnProjectile(int id, int actionId, int side, Vec2 at, float posX, float posY) {
    // The projectile becomes a sibling of the shooter. That needs a parent, puts the start point
    // in the same coordinates as getPosition(), and lets the projectile go on when the shooter is
    // removed.
    if (!manager_ || !getParent()) return;
    MonsterSprite* m = manager_->createMonsterById(id);
    if (!m) return;
    getParent()->addChild(m, 2);
    m->setPosition(at);
    CreateMInf inf;
    inf.mId = id;
    inf.aId = actionId;
    inf.pId = 100;
    inf.mType = side;
    inf.posX = posX;
    inf.posY = posY;
    m->setMinf(inf);
}

// Fires one shot. Ids 9 and 23 show the weapon, play its animation once and throw monster 0; ids
// 10 and 22 hide the part and release monster 8. Other ids do nothing.
void MonsterSprite::addMonster(eng::Node* weapon) {
    if (!weapon) return;
    const float sy = gScaleY;
    const int id = monsterId_;
    if (id == 9 || id == 23) {
        weapon->setVisible(true);
        changeState(2);
        if (!animations_.empty())
            weapon->runAction(eng::Sequence::create(eng::Animate::create(animations_[0].get()),
                                                    eng::CallFuncN::create(this, &MonsterSprite::shootActionEnd)));
        // A bomb thrown in an arc.
        spawnProjectile(0, 12, 100, getPosition() + weapon->getPosition() + Vec2(-140 * sy, 180 * sy));
    } else if (id == 10 || id == 22) {
        weapon->setVisible(false);
        // Drops, then flies off to the left.
        spawnProjectile(8, 10, 100, getPosition() - Vec2(0, 50 * sy));
    }
}

// Ends the shot begun in addMonster: the weapon disappears and the exhaust returns to its loop
// between shots.
void MonsterSprite::shootActionEnd(eng::Node* weapon) {
    if (weapon) weapon->setVisible(false);
    changeState(1);
}

// --- armature bosses -----------------------------------------------------------------------

int& MonsterSprite::attackCounter(int bossId) { return bossId == 20 ? gBossAttacks20 : gBossAttacks21; }

// Drives the bosses' endless cycle. When entry 0 ends, the first attack starts; when that ends,
// boss 20 fires monster 12 and boss 21 monster 16, and the second attack starts; when that ends,
// they fire 13 or 15 and return to entry 0. The shots therefore leave at the end of an attack
// movement.
void MonsterSprite::animationEvent(eng::Armature*, eng::MovementEventType type, const std::string& movement) {
    // Reacting to other event types as well would advance the cycle before the movement has
    // finished.
    if (type != eng::MovementEventType::Complete) return;
    const int id = monsterId_;
    if (id != 20 && id != 21) return;
    const char* const* names = id == 20 ? gMonster20ActionName : gMonster21ActionName;
    if (movement == names[0]) {
        changeArmatureMonsterAction(1);
    } else if (movement == names[1]) {
        changeArmatureMonsterAction(2);
        shootMonsterById(id == 20 ? 12 : 16);
    } else if (id == 20 || movement == names[2]) {
        changeArmatureMonsterAction(0);
        shootMonsterById(id == 20 ? 13 : 15);
    }
}

// Indices outside 0 to 2 are refused, since both name tables have three entries.
void MonsterSprite::changeArmatureMonsterAction(int index) {
    if (!armature_ || index < 0 || index > 2) return;
    armature_->stopAllActions();
    const int level = storyLevel();
    // Boss 20 is quick on story levels 6 and 7, boss 21 on 5 and 7; they play with 60 in place of
    // 100. As shots are tied to the end of a movement, this also sets how often they fire.
    const bool quick = monsterId_ == 20 ? (level == 6 || level == 7) : (level == 5 || level == 7);
    const char* name = (monsterId_ == 20 ? gMonster20ActionName : gMonster21ActionName)[index];
    armature_->getAnimation()->play(name, -1, quick ? 60 : 100, -1);
}

// Outside story levels 5 to 7 one attack fires a single projectile of the given id, 280 scaled
// points below the boss. On those levels the boss fires a volley instead, and boss 21 ignores the
// given id and uses 15 and 16 together.
void MonsterSprite::shootMonsterById(int id) {
    const float sy = gScaleY;
    const Vec2 at = getPosition();
    const int level = storyLevel();
    if (level == 5 || level == 6 || level == 7) {
        if (monsterId_ == 20) {
            // Three projectiles in a column, at 0, 140 and 280 scaled points below the boss.
            for (int i = 0; i < 3; ++i) spawnProjectile(id, 7, 100, at - Vec2(0, 140 * sy * static_cast<float>(i)));
            int& n = attackCounter(20);
            // The counter is a reference to the static, so setting it to 0 makes each sixth volley
            // bring the extra obstacle.
            if (++n == 6) {
                n = 0;
                // A ground obstacle from the right.
                spawnProjectile(5, 4, 1, at, 40);
            }
        } else if (monsterId_ == 21) {
            spawnProjectile(15, 7, 100, at - Vec2(0, 280 * sy));
            // The second projectile starts a random 140 to 279 scaled points below the boss, above
            // the first one, which is fixed at 280.
            spawnProjectile(16, 7, 100, at - Vec2(0, sy * static_cast<float>(140 + eng::random48() % 140)));
            // Never set back: the motorbike comes once, on the fifth such attack of the program.
            if (++attackCounter(21) == 5)
                spawnProjectile(17, 1, 1, at, 40, sy * static_cast<float>(200 + eng::random48() % 400));
        }
        return;
    }
    spawnProjectile(id, 7, 100, at - Vec2(0, 280 * sy));
}

// --- damage --------------------------------------------------------------------------------

float MonsterSprite::knifeScoreFactor(int knife) {
    // Indexed by the knife number, 0 to 6. A longer table needs the range check below widened with
    // it.
    static const float kFactors[7] = {1.0f, 1.02f, 1.05f, 1.08f, 1.1f, 1.12f, 1.5f};
    if (knife < 0 || knife > 6) {
        eng::logError("MonsterSprite: knife %d out of range; score factor 1", knife);
        return 1.0f;
    }
    return kFactors[knife];
}

int MonsterSprite::getScore() const {
    // A fraction is rounded up: a score of 10 with knife 2 is 10 * 1.05 = 10.5 and counts as 11.
    const double s = std::ceil(static_cast<double>(static_cast<float>(score_) *
                                                   knifeScoreFactor(HeroConfigData::sharedHeroConfigData()->knife)));
    // Capped before the cast, because converting a double beyond the int range is undefined
    // behaviour.
    return s >= 2147483647.0 ? 2147483647 : static_cast<int>(s);
}

// Takes the hit points through the base class first, then works on what is left: damage smoke by
// percentage, the scripted end of boss 20 on story level 0, and the life bar.
void MonsterSprite::subHp(float damage) {
    MySprite::subHp(damage);
    // A monster without maximum hit points counts as 0 percent, which avoids a division by zero.
    const float p = maxHp_ > 0 ? getHp() / static_cast<float>(maxHp_) * 100 : 0;
    // With a maximum of 100, 60 points left draw stage 0, 35 draw stage 1 and 15 draw stage 2; at
    // 70 or more nothing is drawn. One heavy hit can skip a stage.
    if (p > 50 && p < 70) drawDamageEffect(0);
    else if (p > 20 && p < 50) drawDamageEffect(1);
    else if (p < 20) drawDamageEffect(2);

    if (hp_ <= 9 && monsterId_ == 20 && onStoryLevel(0)) {
        // That boss cannot be killed: the fight ends with the story screen.
        hp_ = 9;
        dectCollision_ = false;
        // Has to come before the runAction below, which it would otherwise cancel.
        stopAllActions();
        if (armature_) armature_->getAnimation()->stop();
        const float sy = gScaleY;
        // The closing scene starts from a fixed place. After 0.3 s the boss glides for 1.2 s at
        // the same height to the hero's x, so showGameStory follows 1.5 s after this hit.
        setPosition(980 * sy, 550 * sy);
        HeroSprite* hero = hooks_ ? hooks_->getHero() : nullptr;
        const float heroX = hero ? hero->getPositionX() : defaultHeroSpot().x;
        runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::MoveTo::create(1.2f, Vec2(heroX, 550 * sy)),
                                        eng::CallFuncN::create(this, &MonsterSprite::showGameStory)));
        // Stops the boss's time limit, so it cannot fire while the closing scene runs.
        unschedule(&MonsterSprite::bossTimeOut);
    }

    if (isBoss(monsterId_) && lifeBarBkg_ && lifeBar_) {
        lifeBarBkg_->setVisible(true);
        lifeBar_->setVisible(true);
        // Worked out again instead of reusing p, because the block above may have set the hit
        // points to 9.
        const float q = maxHp_ > 0 ? getHp() / static_cast<float>(maxHp_) * 100 : 0;
        lifeBar_->setPercentage(q);
        // Green above 65 percent, yellow above 30, red from 30 down; exactly 65 is already yellow.
        lifeBar_->setColor(q > 65 ? eng::Color3B{28, 249, 72} : q > 30 ? eng::Color3B{255, 201, 14} : eng::Color3B{251, 19, 0});
    }
}

// Callback at the end of the closing scene. The run is marked as passed before the story screen is
// asked for.
void MonsterSprite::showGameStory(eng::Node*) {
    if (monsterId_ != 20 || !hooks_) return;
    const int level = HeroConfigData::sharedHeroConfigData()->currentLevel;
    if (level != 0) return;
    hooks_->setGameOverPassState(true);
    hooks_->showGameStory(level);
}

// Called on each hit, yet a stage is drawn once: the tag of its first sprite, 200, 300 or 400,
// tells that it is there. Earlier stages stay, so the smoke and fire add up.
void MonsterSprite::drawDamageEffect(int stage) {
    const int id = monsterId_;
    if (id != 9 && id != 10) return;
    const float sy = gScaleY;
    auto add = [this](const char* frame, int z, int tag, Vec2 at, bool cornered) -> eng::Sprite* {
        eng::Sprite* s = frameSprite(frame);
        if (!s) return nullptr;
        addChild(s, z, tag);
        if (cornered) s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(at);
        return s;
    };
    switch (stage) {
    case 0: {
        // Without this check each further cut in the same band would add another seven sprites.
        if (getChildByTag(200)) return;
        static const Vec2 kAt[6] = {{183, 126}, {220, 81}, {236, 110}, {283, 81}, {306, 90}, {392, 104}};
        for (int i = 0; i < 6; ++i) {
            // Picks one of two frame series at random for each sprite. The frame time grows from
            // 0.05 s for the first to 0.15 s for the sixth, so they do not flicker in step.
            const int r = static_cast<int>(eng::random48() % 2);
            if (eng::Sprite* s = add("mDeffect9_0_0.png", 4, 200 + i, kAt[i] * sy, false))
                addLooping(s, monsterFrames2("mDeffect9_%d_%d.png", r, 0, 7, 0.05f + 0.02f * static_cast<float>(i)));
        }
        if (eng::Sprite* s = add("mDeffect9_3_0.png", 6, -1, Vec2(263, 109) * sy, true))
            addLooping(s, monsterFrames("mDeffect9_3_%d.png", 0, 7, 0.1f));
        break;
    }
    case 1: {
        if (getChildByTag(300)) return;
        static const Vec2 kAt[6] = {{270, 126}, {290, 121}, {236, 120}, {310, 121}, {315, 120}, {320, 124}};
        for (int i = 0; i < 6; ++i)
            if (eng::Sprite* s = add("mDeffect9_1_0.png", 4, 300 + i, kAt[i] * sy, false))
                addLooping(s, monsterFrames("mDeffect9_1_%d.png", 0, 7, 0.05f + 0.02f * static_cast<float>(i)));
        break;
    }
    case 2:
        if (getChildByTag(400)) return;
        // Only ids 9 and 10 get this far, so the other branch belongs to id 10.
        if (id == 9) {
            if (eng::Sprite* s = add("mDeffect9_4_0.png", 0, 400, Vec2(), true))
                addLooping(s, monsterFrames("mDeffect9_4_%d.png", 0, 3, 0.1f));
            if (eng::Sprite* s = add("mDeffect9_2_0.png", 6, 401, Vec2(), true))
                addLooping(s, monsterFrames("mDeffect9_2_%d.png", 0, 4, 0.1f));
        } else {
            if (eng::Sprite* s = add("mDead10_1_0.png", -1, 400, Vec2(), true))
                addLooping(s, monsterFrames("mDead10_1_%d.png", 0, 3, 0.081f));
            if (eng::Sprite* s = add("mDead10_0_0.png", 6, 401, Vec2(), true))
                addLooping(s, monsterFrames("mDead10_0_%d.png", 0, 4, 0.1f));
        }
        break;
    default: break;
    }
}

// --- cuts ----------------------------------------------------------------------------------

eng::Color3B MonsterSprite::flashNormalColour(int group, const eng::Node* first) {
    // The first node flashed in a group decides the normal colour for the whole group; if that
    // node is null, white is recorded.
    auto it = gFlashNormals.find(group);
    if (it == gFlashNormals.end()) it = gFlashNormals.emplace(group, first ? first->getColor() : eng::Color3B{255, 255, 255}).first;
    return it->second;
}

void MonsterSprite::flash(eng::Node* node, eng::Color3B colour, float d, int tag, int group) {
    if (!node) return;
    // Looked up before the tint starts, so the first flash records the untouched colour. Reading
    // the node's colour later could catch it in the middle of a tint.
    const eng::Color3B normal = flashNormalColour(group, node);
    // A blade held on the monster lands every frame: restarting the flash each time would keep
    // it at the flash colour (the doctor, tinted (100, 0, 0), stayed a near-black shape). A flash
    // runs its course, so a steady cut blinks between the flash and the monster's own colours.
    if (node->getActionByTag(tag)) return;
    // A flash lasts 2 * d, 0.04 s for most monsters and 0.4 s for id 24. The tag set here is what
    // the check above looks for on the next cut.
    node->runAction(eng::Sequence::create(eng::TintTo::create(d, colour), eng::TintTo::create(d, normal)))->setTag(tag);
}

void MonsterSprite::coinBurst(float threshold) {
    // lastHp_ holds the hit points at the last burst, so small cuts add up. With threshold 4,
    // lastHp_ at 100 and cuts of 1.5, the values 98.5 and 97 give nothing; 95.5 is a loss of 4.5,
    // brings a coin and becomes the new mark.
    if (!(lastHp_ - getHp() > threshold)) return;
    lastHp_ = getHp();
    if (hooks_) hooks_->shootMoneyByType(0, 1, getPosition());
}

// The visible and audible answer to a cut, chosen by id. It takes no hit points itself; coinBurst
// reads the current ones, so a cut counts towards a coin only once subHp has run.
void MonsterSprite::curTouchEffect() {
    switch (monsterId_) {
    case 6: play("music/sodierCut.mp3"); break;
    case 9:
    case 23:
    case 10:
    case 22: {
        const bool bomber = monsterId_ == 9 || monsterId_ == 23;
        flash(this, {200, 0, 0}, 0.02f, kFlashTagBody, kGroupAircraft);
        // Covers the tags addMonsterEffect hands out: 100 to 103 for ids 9 and 23, 100 to 102 for
        // 10 and 22. A part that is absent comes back as null, which flash ignores.
        for (int tag = 100; tag <= (bomber ? 103 : 102); ++tag)
            flash(getChildByTag(tag), {200, 0, 0}, 0.02f, kFlashTagBody, kGroupAircraft);
        play("music/metalCut.mp3");
        coinBurst(bomber ? 4.0f : 7.0f);
        break;
    }
    case 11:
        flash(this, {100, 0, 0}, 0.02f, kHitFlashTag, kGroupTank);
        play("music/metalCut.mp3");
        coinBurst(7);
        // Near the right edge each cut pushes the tank back.
        if (getPositionX() >= ToolsFun::sharedTools()->getSceneSize().width - 80) setPositionX(getPositionX() - 30);
        break;
    case 20:
    case 21:
        play("music/metalCut.mp3");
        // The tint goes to the armature child, which carries the boss's look, and not to this
        // sprite.
        flash(armature_.get(), {100, 0, 0}, 0.02f, kHitFlashTag, kGroupArmature);
        coinBurst(7);
        break;
    case 24:
        play("music/metalCut.mp3");
        flash(this, {100, 0, 0}, 0.2f, kHitFlashTag, kGroupMonster24);
        coinBurst(7);
        break;
    default: break;
    }
}

// --- deaths --------------------------------------------------------------------------------

void MonsterSprite::addDeadEffect(int byCut) {
    // For a hidden monster nothing below happens, including the release of the boss pauses at the
    // end.
    if (!isVisible()) return;
    const int id = monsterId_;
    if (id == 11) {
        if (hooks_) {
            hooks_->setAddMPause(false);
            hooks_->setAddMoneyPause(false);
        }
        if (byCut) {
            if (hooks_) hooks_->addExpEffect(getPosition());
            // The tank is not blown apart on the spot: it keeps driving at 200 points per 0.3 s,
            // to the left after a cut and to the right otherwise.
            runAction(loopForever(eng::MoveBy::create(0.3f, Vec2(-200, 0))));
        } else {
            runAction(loopForever(eng::MoveBy::create(0.3f, Vec2(200, 0))));
        }
        if (hooks_) hooks_->setSpriteTouchVisible(true);
    } else {
        if (hooks_) hooks_->addMonsterDeadEffect(id, getPosition(), byCut);
        if (id == 20 || id == 21) {
            // The boss sinks 400 points in 3 s while the timer started next sets off an explosion
            // around it every 0.6 s.
            runAction(eng::MoveBy::create(3, Vec2(0, -400)));
            addLianHuanBaoZha();
        }
    }
    if (isBoss(id) && hooks_) {
        // Called on any level, although addMonsterEffect pauses the map events only up to level 6.
        hooks_->resumeMapEventMove();
        hooks_->setAddMPause(false);
    }
}

void MonsterSprite::addLianHuanBaoZha() { schedule(&MonsterSprite::addBaoZha, 0.6f); }

void MonsterSprite::addBaoZha(float) {
    // Sign and size are drawn separately, which spreads the explosions over -99 to 99 points
    // sideways and -149 to 149 up and down around the boss's current position.
    const float s1 = eng::random48() % 2 ? -1.0f : 1.0f;
    const float s2 = eng::random48() % 2 ? -1.0f : 1.0f;
    const float dx = s1 * static_cast<float>(eng::random48() % 100);
    const float dy = s2 * static_cast<float>(eng::random48() % 150);
    if (hooks_) hooks_->addExpEffect(getPosition() + Vec2(dx, dy));
}
