// Monsters created through the sprite manager on a map node, placed and moved by their
// patterns: entry sides, the ground units, the aimed and drifting patterns, the throw arc, the
// mirrored look, and the bosses' story-level hit points, time limits and leaving.
#include <cmath>

#include "engine/core/Director.h"
#include "engine/effects/ParticleSystem.h"
#include "game/SpriteObject/SpriteTestSupport.h"

namespace {

using eng::Vec2;
constexpr float sy = 0.667f;

// Seconds in one director step; actions take exactly the time they are given.
void advance(float seconds) { eng::Director::instance().step(seconds); }

int particleChildren(const eng::Node* n) {
    int count = 0;
    for (const eng::Node* c : n->getChildren()) count += dynamic_cast<const eng::ParticleSystem*>(c) != nullptr;
    return count;
}

}  // namespace

TEST_F(SpriteStage, EntrySidesPlaceTheMonster) {
    struct Case {
        int side;
        Vec2 expect;
    };
    const Case cases[] = {
        {0, {-40 * sy, 60 * sy}},
        {1, {800 + 40 * sy, 60 * sy}},
        {2, {40 * sy, 480 + 60 * sy}},
        {3, {40 * sy, -60 * sy}},
        {100, {123, 45}},  // the creator's position stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side);
        MonsterSprite* m = spawnAt(7, info(7, 4, c.side, 40, 60), Vec2(123, 45));
        EXPECT_NEAR(m->getPositionX(), c.expect.x, 1e-3);
        EXPECT_NEAR(m->getPositionY(), c.expect.y, 1e-3);
    }
    // Any other side: just beyond the right edge at a drawn height.
    for (int side : {4, -1, 99}) {
        eng::Random48 copy = eng::gameRandom();
        const float r = static_cast<float>(copy.next() % 100) / 100;
        MonsterSprite* m = spawn(7, info(7, 4, side, 40, 60));
        EXPECT_FLOAT_EQ(m->getPositionX(), 880);
        EXPECT_FLOAT_EQ(m->getPositionY(), 480 * r);
    }
}

// Whatever the track says, ground units come in from the right at their own height and move
// only with the map; the wreck and the barrier start their ground animation once they show.
TEST_F(SpriteStage, GroundUnitsIgnoreTheTrackAndFollowTheMap) {
    struct Case {
        int id;
        float posY;
        int fires;
        bool animates;
    };
    const Case cases[] = {{2, 168, 0, false}, {3, 110, 3, true}, {4, 110, 0, false}, {5, 90, 0, true}};
    hooks_.mapSpeed = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "monster " << c.id);
        MonsterSprite* m = spawn(c.id, info(c.id, 7, 0, 40, 300));
        EXPECT_EQ(m->getMInf()->aId, 4);
        EXPECT_EQ(m->getMInf()->mType, 1);
        EXPECT_FLOAT_EQ(m->getMInf()->posY, c.posY);
        EXPECT_FLOAT_EQ(m->getPositionX(), 800 + 40 * sy);
        EXPECT_FLOAT_EQ(m->getPositionY(), c.posY * sy);
        EXPECT_EQ(m->numberOfRunningActions(), 0u);
        EXPECT_FALSE(m->getAnimationStarted());

        run(30);  // 150 points to the left: now below the scene width − 50
        EXPECT_NEAR(m->getPositionX(), 800 + 40 * sy - 150, 1e-2);
        EXPECT_FLOAT_EQ(m->getPositionY(), c.posY * sy);
        EXPECT_EQ(m->getAnimationStarted(), c.animates);
        EXPECT_EQ(particleChildren(m), c.fires);
        run(30);
        EXPECT_EQ(particleChildren(m), c.fires);  // started once
        // The animation ran once and stays on its last frame (the wreck burning, the barrier up).
        const char* last = c.id == 3 ? "monster3_1.png" : c.id == 5 ? "monster5_4.png" : nullptr;
        if (last) {
            EXPECT_TRUE(m->isFrameDisplayed(eng::SpriteFrameCache::instance().spriteFrameByName(last)));
        }
    }
    // A flying monster is not moved by the map.
    MonsterSprite* drone = spawn(7, info(7, 4, 1, 40, 300));
    const float x = drone->getPositionX();
    run(10);
    EXPECT_FLOAT_EQ(drone->getPositionX(), x);
}

// Action 5 flies to its target, turns to the hero, then flies a straight line through where the
// hero was at that moment: it does not home in afterwards.
TEST_F(SpriteStage, ActionFiveFliesThroughWhereTheHeroWas) {
    MonsterSprite* m = spawn(7, info(7, 5, 1, 0, 300, 960, 400));
    const Vec2 start = m->getPosition();
    const Vec2 target(600, 400 * sy);
    const float t = m->getActionTime();
    EXPECT_NEAR(m->getRotation(), 90 - std::atan2(target.y - start.y, target.x - start.x) * 180 / 3.1415925f, 1e-3);
    advance(1.5f * t);
    EXPECT_NEAR(m->getPositionX(), target.x, 1e-3);
    EXPECT_NEAR(m->getPositionY(), target.y, 1e-3);
    const Vec2 heroAtTurn = hero_->getPosition();
    const Vec2 aim = (heroAtTurn - target).normalized();

    hero_->setPosition(hero_->getPosition() + Vec2(0, 200));  // the hero jumps away
    advance(0.2f);
    EXPECT_NEAR(m->getRotation(), 90 - std::atan2(aim.y, aim.x) * 180 / 3.1415925f, 1e-2);
    for (int i = 0; i < 40; ++i) {
        advance(1.0f / 60);
        const Vec2 off = m->getPosition() - target;
        // On the line toward the old hero position, moving at 300 points per second (scaled).
        EXPECT_NEAR(off.x * aim.y - off.y * aim.x, 0, 1e-2);
        EXPECT_GT(off.dot(aim), 0);
    }
    const float flown = (m->getPosition() - target).length();
    EXPECT_NEAR(flown, 300 * sy * (0.2f + 40.0f / 60), 0.5f);
}

TEST_F(SpriteStage, ActionSevenDriftsByItsDrawnStep) {
    // Random values at their extremes: a = 0 … 179, b = 0 … 49, truncated toward zero.
    EXPECT_EQ(MonsterSprite::driftStep(0, 0), Vec2(-400, -133));
    EXPECT_EQ(MonsterSprite::driftStep(179, 49), Vec2(-280, -100));
    struct Case {
        int mode, level;
        float seconds;
    };
    const Case cases[] = {{0, 0, 1.5f}, {0, 2, 1.5f}, {0, 1, 1.0f}, {0, 7, 1.0f}, {1, 2, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        profile()->gameMode = c.mode;
        profile()->currentLevel = c.level;
        eng::Random48 copy = eng::gameRandom();
        const long a = copy.next() % 180;
        const long b = copy.next() % 50;
        MonsterSprite* m = spawnAt(12, info(12, 7, 100), Vec2(700, 300));
        advance(c.seconds);
        const Vec2 step = MonsterSprite::driftStep(a, b);
        EXPECT_NEAR(m->getPositionX(), 700 + step.x, 1e-2);
        EXPECT_NEAR(m->getPositionY(), 300 + step.y, 1e-2);
        EXPECT_NEAR(m->getRotation(), 3600 * c.seconds / 20, 1e-2);  // spinning, every id
        advance(c.seconds);
        EXPECT_NEAR(m->getPositionX(), 700 + 2 * step.x, 1e-2);
    }
}

// Action 15: to the top right, a short turn, then a diamond of legs mirrored by data10, ending
// where it started, and away to the left. data10 of 4 or more: the monster stays put.
TEST_F(SpriteStage, ActionFifteenFollowsItsDiamondByData10) {
    for (int d = 0; d <= 5; ++d) {
        SCOPED_TRACE(testing::Message() << "data10 " << d);
        CreateMInf inf = info(16, 15, 100);
        inf.data10 = d;
        MonsterSprite* m = spawnAt(16, inf, Vec2(500, 200));
        if (d > 3) {
            EXPECT_EQ(m->numberOfRunningActions(), 0u);
            advance(3);
            EXPECT_EQ(m->getPosition(), Vec2(500, 200));
            continue;
        }
        advance(1);
        const Vec2 corner(880 * sy, 490 * sy);
        EXPECT_NEAR(m->getPositionX(), corner.x, 1e-3);
        EXPECT_NEAR(m->getPositionY(), corner.y, 1e-3);
        advance(d <= 1 ? 0.5f : 1.0f);
        const Vec2 turned = corner + Vec2(0, d <= 1 ? 100.0f : -100.0f);
        EXPECT_NEAR(m->getPositionY(), turned.y, 1e-3);
        advance(1.732f);  // first leg: left for 0 and 2, right for 1 and 3
        EXPECT_NEAR(m->getPositionX(), turned.x + (d == 1 || d == 3 ? 173.2f : -173.2f), 1e-2);
        advance(3.464f);  // second leg: down for 0 and 1, up for 2 and 3
        EXPECT_NEAR(m->getPositionY(), turned.y + (d <= 1 ? -300.0f : 300.0f), 1e-2);
        advance(3.464f + 1.732f);
        EXPECT_NEAR(m->getPositionX(), turned.x, 1e-2);
        EXPECT_NEAR(m->getPositionY(), turned.y, 1e-2);
        advance(3);
        EXPECT_NEAR(m->getPositionX(), turned.x - 2000, 1e-1);
    }
}

// The bomb an aircraft throws: up to 600 units, down to just below the hero's ground line while
// drifting left and turning once, then rolling to (−1200, ground − 40).
TEST_F(SpriteStage, ThrowArcRisesFallsAndRollsOff) {
    eng::Random48 copy = eng::gameRandom();
    const long r = copy.next() % 100;
    MonsterSprite* m = spawnAt(0, info(0, 12, 100), Vec2(500, 300));
    const float ground = hero_->getMinHeight();
    advance(0.3f / sy);
    EXPECT_NEAR(m->getPositionY(), 600 * sy, 1e-2);
    advance(0.67f / sy);
    EXPECT_NEAR(m->getPositionY(), 600 * sy + sy * (ground - 620), 1e-2);
    EXPECT_NEAR(m->getPositionX(), 500 + sy * static_cast<float>(-200 - r), 1e-2);
    EXPECT_NEAR(m->getRotation(), 360, 1e-2);
    advance(5 / sy);
    EXPECT_NEAR(m->getPositionX(), -1200, 1e-2);
    EXPECT_NEAR(m->getPositionY(), ground - 40, 1e-2);
}

// First-phase rotations of the kinds drawn pointing where they fly, the spin of bombs and
// blades, and the mirrored soldier.
TEST_F(SpriteStage, PointedKindsTurnSpinnersSpinSoldiersMirror) {
    struct Case {
        int id, action;
        float rotation;
        bool spins, flipped;
    };
    const Case cases[] = {
        {1, 0, 90, false, false},   {13, 1, -90, false, false}, {12, 8, -90, false, false},
        {1, 9, 180, false, false},  {12, 18, -90, false, false}, {13, 42, 180, false, false},
        {7, 0, 0, false, false},    {0, 0, 0, true, false},     {0, 3, 0, true, false},
        {12, 3, 0, true, false},    {12, 0, 90, false, false},   {0, 6, 0, true, false},
        {6, 0, 0, false, true},     {17, 0, 0, false, true},    {6, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "monster " << c.id << " action " << c.action);
        MonsterSprite* m = spawnAt(c.id, info(c.id, c.action, 100), Vec2(400, 300));
        EXPECT_FLOAT_EQ(m->getRotation(), c.rotation);
        EXPECT_EQ(m->getActionByTag(MonsterSprite::kSpinTag) != nullptr, c.spins);
        EXPECT_EQ(m->isFlipX(), c.flipped);
    }
}

TEST_F(SpriteStage, LookScaleAndLifeBarByKind) {
    struct Case {
        int id;
        float scale;
        bool lifeBar, armature;
    };
    const Case cases[] = {{0, 1, false, false},  {6, 1.5f, false, false}, {9, 1, true, false},
                          {10, 1, true, false},  {11, 1, true, false},    {17, 1, false, false},
                          {20, 1, true, true},   {21, 1, true, true},     {22, 1.5f, true, false},
                          {23, 1.5f, true, false}, {24, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "monster " << c.id);
        MonsterSprite* m = spawn(c.id, info(c.id, 4, 1, 300, 200));
        EXPECT_FLOAT_EQ(m->getScale(), c.scale);
        EXPECT_GT(m->getContentSize().width, 0);
        ASSERT_EQ(m->getLifeBarBackground() != nullptr, c.lifeBar);
        if (c.lifeBar) {
            EXPECT_FALSE(m->getLifeBarBackground()->isVisible());
            ASSERT_NE(m->getLifeBar(), nullptr);
            EXPECT_EQ(m->getLifeBar()->getType(), eng::ProgressTimerType::Bar);
            EXPECT_EQ(m->getLifeBar()->getMidpoint(), Vec2(0, 1));
            EXPECT_EQ(m->getLifeBar()->getBarChangeRate(), Vec2(1, 0));
            EXPECT_EQ(m->getLifeBarBackground()->getPosition(),
                      Vec2(m->getContentSize().width / 2, m->getContentSize().height * 5 / 6));
        }
        ASSERT_EQ(m->getArmature() != nullptr, c.armature);
        if (c.armature) {
            EXPECT_GT(m->getArmature()->getBoneCount(), 0u);
        }
        // Circles are the definition's, scaled.
        const MonsterData* def = DataInitial::initialDataSource()->getMDataById(c.id);
        ASSERT_EQ(m->getBoundRadius().size(), def->boundRadius.size());
        EXPECT_FLOAT_EQ(m->getBoundRadius()[0].radius, def->boundRadius[0].radius * sy);
        EXPECT_EQ(m->getHp(), def->hp);
    }
    // The tank hides the swipe trail and holds back the coin groups; the others show the trail.
    EXPECT_EQ(hooks_.touchVisibleOff, 1);
    EXPECT_EQ(hooks_.touchVisibleOn, 10);
    EXPECT_EQ(hooks_.moneyPauseOn, 1);
    EXPECT_EQ(hooks_.appeared, 11);
    // Every kind the table defines finds its look (the stage fails on any logged error).
    for (const MonsterData& def : DataInitial::initialDataSource()->monsterList()) {
        SCOPED_TRACE(testing::Message() << "monster " << def.id);
        MonsterSprite* m = spawn(def.id, info(def.id, 4, 1, 300, 200));
        ASSERT_NE(m, nullptr);
        EXPECT_GT(m->getContentSize().width, 0);
    }
}

// Story-level hit points and time limits; after the limit the boss leaves its way and ends up
// outside the play area.
TEST_F(SpriteStage, BossesTakeStoryHitPointsAndLeaveAfterTheirLimit) {
    struct Case {
        int id, mode, level;
        int hp;  // 0: the definition's
        int limit;
        Vec2 leaveVelocity;  // points per second
    };
    const Vec2 sink(0, -50), left(-600, 0), right(200, 0);
    const Case cases[] = {
        {20, 0, 6, 1000, 45, sink}, {20, 0, 2, 0, 35, sink},     {20, 0, 7, 1200, 55, sink},
        {20, 1, 6, 0, 35, sink},    {21, 0, 5, 750, 60, sink},   {21, 0, 7, 1000, 70, sink},
        {21, 0, 3, 0, 35, sink},    {22, 0, 7, 1000, 30, left},  {22, 0, 4, 0, 30, left},
        {23, 0, 7, 800, 50, right}, {23, 0, 3, 0, 50, right},    {9, 0, 7, 0, 35, right},
        {10, 0, 7, 0, 35, left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "boss " << c.id << " mode " << c.mode << " level " << c.level);
        profile()->gameMode = c.mode;
        profile()->currentLevel = c.level;
        MonsterSprite* m = spawn(c.id, info(c.id, 4, 1, -300, 300));
        const int hp = c.hp ? c.hp : DataInitial::initialDataSource()->getMDataById(c.id)->hp;
        EXPECT_EQ(m->getHp(), hp);
        EXPECT_EQ(m->getMaxHp(), hp);
        const Vec2 placed = m->getPosition();
        for (int s = 0; s < c.limit; ++s) advance(1);
        EXPECT_EQ(m->getPosition(), placed);  // at the limit, not above it: still here
        advance(1);
        const Vec2 from = m->getPosition();
        if (c.id == 20 || c.id == 21) {
            EXPECT_FLOAT_EQ(from.x, 980 * sy);
        }
        advance(1);
        EXPECT_NEAR(m->getPositionX() - from.x, c.leaveVelocity.x, 1e-2);
        EXPECT_NEAR(m->getPositionY() - from.y, c.leaveVelocity.y, 1e-2);
        EXPECT_FLOAT_EQ(m->getBossTimer(), 0);
        int seconds = 0;
        while (!MySpriteManager::outsideMonsterKeepArea(*m) && seconds < 60) {
            advance(1);
            ++seconds;
        }
        EXPECT_LT(seconds, 60);
        manager_->removeMonster(m);
    }
}

// Mines in the creation info sit over the hero and never time out; other kinds have no limit.
TEST_F(SpriteStage, MinesDrawOnTopAndOnlyBossesHaveALimit) {
    MonsterSprite* mine = spawn(14, info(14, 4, 1, 100, 100));
    EXPECT_EQ(mine->getZOrder(), 2003);
    // A boss whose creation info names id 14 takes the mine's path: no time limit.
    MonsterSprite* disguised = spawn(9, info(14, 4, 1, 100, 300));
    EXPECT_EQ(disguised->getZOrder(), 2003);
    MonsterSprite* tank = spawn(11, info(11, 4, 1, 100, 300));
    for (int s = 0; s < 40; ++s) advance(1);
    EXPECT_FLOAT_EQ(disguised->getBossTimer(), 0);
    EXPECT_FLOAT_EQ(tank->getBossTimer(), 0);
    EXPECT_EQ(disguised->getPosition(), Vec2(800 + 100 * sy, 300 * sy));
}

// Action ids with a second phase start it when the first ends.
TEST_F(SpriteStage, SecondPhasesFollowTheFirst) {
    const float t = ToolsFun::sharedTools()->getActionTime();
    // 2: slide in until half shows (unscaled point), then dive right and down.
    MonsterSprite* m2 = spawnAt(7, info(7, 2, 2, 300, 0), Vec2(300 * sy, 600));
    advance(0.5f * t);
    EXPECT_NEAR(m2->getPositionX(), 300, 1e-3);
    EXPECT_NEAR(m2->getPositionY(), 480 + m2->getContentSize().height / 2, 1e-3);
    EXPECT_NEAR(m2->getRotation(), 90 + std::atan2(400.0f, 200.0f) * 180 / 3.1415925f, 1e-3);
    // 6: the scaled edge point, then dive left and down.
    MonsterSprite* m6 = spawnAt(7, info(7, 6, 1, 0, 300), Vec2(900, 200));
    advance(0.5f * t);
    EXPECT_NEAR(m6->getPositionX(), 800 + m6->getContentSize().width / 2, 1e-3);
    EXPECT_NEAR(m6->getPositionY(), 300 * sy, 1e-3);
    EXPECT_NEAR(m6->getRotation(), 90 - std::atan2(-400.0f, -200.0f) * 180 / 3.1415925f, 1e-3);
    const Vec2 edge = m6->getPosition();
    advance(1.2f * t);
    EXPECT_NEAR(m6->getPositionX() - edge.x, -200 * sy, 1e-2);
    EXPECT_NEAR(m6->getPositionY() - edge.y, -400 * sy, 1e-2);
    // 14: to the left side, then toward the hero's x in 19 sy seconds.
    MonsterSprite* m14 = spawnAt(6, info(6, 14, 100), Vec2(700, 140));
    advance(3);
    EXPECT_NEAR(m14->getPositionX(), 160 * sy, 1e-3);
    advance(19 * sy);
    EXPECT_NEAR(m14->getPositionX(), hero_->getPositionX(), 1e-2);
    // 8: a second of hovering, then left.
    MonsterSprite* m8 = spawnAt(8, info(8, 8, 100), Vec2(700, 300));
    advance(1);
    EXPECT_EQ(m8->getPosition(), Vec2(700, 300));
    advance(0.5f * t);
    EXPECT_NEAR(m8->getPositionX(), 700 - 200 * sy, 1e-2);
}
