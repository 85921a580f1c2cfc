// Contacts, cuts, pick-ups, attacks and deaths on the real director with generated assets: the
// geometric tests at their margins, what the engine thread does with the marks, the monsters'
// damage and attacks, and the collision thread's per-frame pacing.
#include <cmath>

#include "engine/actions/Actions.h"
#include "game/SpriteObject/SpriteTestSupport.h"

using eng::Vec2;

namespace {

// A stage where the tests put actors down by hand and mostly drive the contact steps themselves.
// collisionPass only marks actors dead; detMonsterWithHero and detItemWithHero then act on those
// marks and take the actors off the manager's lists, so a test that skips the second step still
// finds a marked actor listed. hooks_ records what the level was asked to do.
class Contacts : public SpriteStage {
public:
    // Created, on the map at `at`, with no pattern: it stays where it is put.
    MonsterSprite* place(int id, Vec2 at) {
        MonsterSprite* m = manager_->createMonsterById(id);
        if (!m) return nullptr;
        map_->addChild(m, 2);
        m->setPosition(at);
        return m;
    }
    ItemSprite* placeItem(int id, Vec2 at) {
        ItemSprite* i = manager_->createItemById(id);
        if (!i) return nullptr;
        map_->addChild(i, 2);
        i->setPosition(at);
        return i;
    }
    // The centre of a sprite's first collision circle on the map.
    static Vec2 circleAt(const MySprite& s) {
        // Needs a sprite with at least one collision circle, since front() on an empty list is
        // undefined.
        return MySpriteManager::getRotateCenterPosOnLayer(s, s.getBoundRadius().front().centre);
    }
    // Compares addresses without dereferencing m, so it can be asked about a monster the manager
    // has already removed.
    bool listed(const MonsterSprite* m) const {
        const auto& l = manager_->getMonsterSpriteList();
        return std::find(l.begin(), l.end(), m) != l.end();
    }
    bool listed(const ItemSprite* i) const {
        const auto& l = manager_->getItemSpriteList();
        return std::find(l.begin(), l.end(), i) != l.end();
    }
    // Far from the hero, inside the play area.
    static Vec2 aside() { return Vec2(650, 380); }
};

}  // namespace

TEST_F(Contacts, CircleTurnsWithTheSpriteAndIgnoresItsScale) {
    MonsterSprite* m = place(0, Vec2(300, 200));
    const eng::Size s = m->getContentSize();
    const Vec2 offset(s.width / 2 + 10, s.height / 2);  // 10 right of the image centre
    EXPECT_NEAR(MySpriteManager::getRotateCenterPosOnLayer(*m, offset).x, 310, 1e-3);
    m->setRotation(90);  // clockwise: right turns to down
    const Vec2 turned = MySpriteManager::getRotateCenterPosOnLayer(*m, offset);
    EXPECT_NEAR(turned.x, 300, 1e-3);
    EXPECT_NEAR(turned.y, 190, 1e-3);
    // Were the scale counted, the offset of 10 would become 30 and the point would drop to y 170.
    m->setScale(3);
    EXPECT_NEAR(MySpriteManager::getRotateCenterPosOnLayer(*m, offset).y, 190, 1e-3);
    // The image centre is the pivot, so neither the rotation nor the scale still set here may move
    // it.
    EXPECT_EQ(MySpriteManager::getRotateCenterPosOnLayer(*m, Vec2(s.width / 2, s.height / 2)), Vec2(300, 200));
}

TEST_F(Contacts, CutAndPickUpMargins) {
    MonsterSprite* m = place(7, aside());
    const Vec2 c = circleAt(*m);
    const float r = m->getBoundRadius().front().radius;
    // 35 design units: 23.345 points beyond the circle's edge.
    EXPECT_TRUE(manager_->detTouchPosWithSprite(c + Vec2(r + 23, 0), *m));
    EXPECT_FALSE(manager_->detTouchPosWithSprite(c + Vec2(r + 24, 0), *m));
    EXPECT_TRUE(manager_->detTouchPosWithSprite(c - Vec2(0, r + 23), *m));

    // 80 design units: 53.36 points from the hero's position to a coin's circle edge.
    const Vec2 hero = hero_->getPosition();
    // The reach of 53.36 lies between the two gaps, so 53 is taken and 54 is not.
    for (auto [gap, taken] : {std::pair{53.0f, true}, std::pair{54.0f, false}}) {
        ItemSprite* coin = placeItem(0, Vec2());
        // The circle need not sit on the coin's position. Its offset is measured first and
        // subtracted below, which puts the circle's near edge exactly gap points to the right of
        // the hero.
        const Vec2 local = circleAt(*coin) - coin->getPosition();
        const float ri = coin->getBoundRadius().front().radius;
        coin->setPosition(hero + Vec2(ri + gap, 0) - local);
        EXPECT_EQ(manager_->detItemSpriteCln(*coin, *hero_), taken) << gap;
    }
}

TEST_F(Contacts, SprintingHeroMeetsEverythingInTheMiddleOfTheScreen) {
    // The rectangle is 800 by 480 drawn in by 100.05 on every side: 150 design units at the scale
    // of 0.667.
    const eng::Rect area = manager_->sprintArea();
    EXPECT_NEAR(area.minX(), 100.05, 1e-3);
    EXPECT_NEAR(area.minY(), 100.05, 1e-3);
    EXPECT_NEAR(area.maxX(), 699.95, 1e-3);
    EXPECT_NEAR(area.maxY(), 379.95, 1e-3);
    MonsterSprite* m = place(7, Vec2());
    const eng::Size s = m->getContentSize();
    hero_->setSpeedUpState(true);
    // Each position adds or subtracts half the monster's size to place one edge. In the first case
    // the left edge lies at 699.94, just inside the border at 699.95; in the second it lies at
    // 700, just outside. The third puts the right edge at 100.06, past the border at 100.05, and
    // the fourth leaves the top edge at 100, short of it.
    struct Case {
        Vec2 at;
        bool meets;
    } cases[] = {
        {{699.94f + s.width / 2, 379.94f + s.height / 2}, true},  // just over the top-right corner
        {{700.0f + s.width / 2, 300}, false},
        {{100.06f - s.width / 2, 110}, true},
        {{400, 100.0f - s.height / 2}, false},
    };
    for (const Case& c : cases) {
        m->setPosition(c.at);
        EXPECT_EQ(manager_->detTwoSpriteCln(*m, *hero_), c.meets) << c.at.x << "," << c.at.y;
    }
    // Outside the rectangle a sprinting hero still meets what touches it.
    hero_->setSpeedUpState(false);
    // aside() is at y 380 and the rectangle ends at 379.95, so the monster's box still overlaps
    // it. Only the ended sprint makes the answer false.
    m->setPosition(aside());
    EXPECT_FALSE(manager_->detTwoSpriteCln(*m, *hero_));
}

TEST_F(Contacts, ProtectedHeroReachesOneHundredTwentyPointsPlusTheMonstersRadius) {
    MonsterSprite* m = place(0, Vec2());
    const Vec2 local = circleAt(*m) - m->getPosition();
    const float r = m->getBoundRadius().front().radius;
    const Vec2 hero = hero_->getPosition();
    hero_->setProtectedState(true);
    hero_->setInvincible(true);  // the cover wins over invincibility
    // The cover's radius is 180 design units, or 120.06 points. Stopping 0.02 short of the two
    // radii meets the hero, and 0.02 beyond them does not.
    m->setPosition(hero + Vec2(120.06f + r - 0.02f, 0) - local);
    EXPECT_TRUE(manager_->detTwoSpriteCln(*m, *hero_));
    m->setPosition(hero + Vec2(120.06f + r + 0.02f, 0) - local);
    EXPECT_FALSE(manager_->detTwoSpriteCln(*m, *hero_));
    hero_->setProtectedState(false);
    m->setPosition(hero);
    EXPECT_FALSE(manager_->detTwoSpriteCln(*m, *hero_));  // invincible
    hero_->setInvincible(false);
    EXPECT_TRUE(manager_->detTwoSpriteCln(*m, *hero_));
    // The monster has not moved since the contact just seen, so only the dead state can change the
    // answer.
    hero_->setDeadState(true);
    EXPECT_FALSE(manager_->detTwoSpriteCln(*m, *hero_));
}

TEST_F(Contacts, LeavingThePlayAreaRemovesMonstersButNotMagnetDrawnItems) {
    MonsterSprite* high = place(7, Vec2(400, 906.64f + 200));
    MonsterSprite* inside = place(7, aside());
    // Both items lie at the same place left of the play area. The money magnet draws item 0 only,
    // so item 1 is the one that leaves.
    ItemSprite* drawn = placeItem(0, Vec2(-500, 200));
    ItemSprite* power = placeItem(1, Vec2(-500, 200));
    hero_->setMoneyMagnetState(true);
    manager_->collisionPass();
    EXPECT_TRUE(high->getDeadState());
    EXPECT_EQ(high->getDeadType(), 0);
    EXPECT_FALSE(inside->getDeadState());
    EXPECT_FALSE(drawn->getDeadState());
    EXPECT_TRUE(power->getDeadState());
    EXPECT_EQ(power->getDeadType(), 0);

    // The pass has set dead states but removed nothing; these calls clear the lists. Dead type 0
    // means left, so they must neither pay out nor cost a hit point.
    manager_->detMonsterWithHero();
    manager_->detItemWithHero();
    EXPECT_FALSE(listed(high));
    EXPECT_TRUE(listed(inside));
    EXPECT_TRUE(listed(drawn));
    EXPECT_FALSE(listed(power));
    EXPECT_EQ(hooks_.coinsGot, 0);  // left, not collected
    EXPECT_EQ(hero_->getHp(), hero_->getMaxHp());
}

TEST_F(Contacts, CutsKillAtExactlyZeroAndCountTheCombo) {
    MonsterSprite* m = place(7, aside());
    m->setHp(2);
    const Vec2 p = circleAt(*m);
    manager_->detMonsterWithTouchPos(p);  // knife 0: 1 damage, 1 left
    EXPECT_EQ(m->getHp(), 1);
    EXPECT_TRUE(listed(m));
    EXPECT_EQ(manager_->getDoubleHits(), 0);
    manager_->detMonsterWithTouchPos(p);
    EXPECT_FALSE(listed(m));
    EXPECT_EQ(manager_->getDoubleHits(), 1);
    EXPECT_EQ(manager_->getDoubleHitsPos(), p);
    EXPECT_EQ(hooks_.killed, 1);
    EXPECT_EQ(hooks_.count("shootMoney 7"), 1);
    // The last number tells a cut from a collision: it is 1 here, and 0 when the monster ran into
    // the hero.
    EXPECT_EQ(hooks_.count("addMonsterDeadEffect 7 1"), 1);
    EXPECT_EQ(hero_->getHp(), hero_->getMaxHp());

    // Ground units are never cut; a bomb cut down hurts the hero and is not a combo kill.
    MonsterSprite* fence = place(2, aside());
    const float fenceHp = fence->getHp();
    manager_->detMonsterWithTouchPos(circleAt(*fence));
    EXPECT_EQ(fence->getHp(), fenceHp);
    MonsterSprite* bomb = place(0, Vec2(500, 300));
    manager_->detMonsterWithTouchPos(circleAt(*bomb));
    EXPECT_FALSE(listed(bomb));
    EXPECT_EQ(manager_->getDoubleHits(), 1);
    EXPECT_EQ(hero_->getHp(), hero_->getMaxHp() - 1);
    EXPECT_EQ(hooks_.count("drawEx 0"), 1);
}

TEST_F(Contacts, ContactsCostAHitPointAndTheTankPassesThrough) {
    const int full = hero_->getMaxHp();
    MonsterSprite* soldier = place(7, hero_->getPosition());
    manager_->collisionPass();
    manager_->detMonsterWithHero();
    EXPECT_FALSE(listed(soldier));
    EXPECT_EQ(hero_->getHp(), full - 1);
    EXPECT_EQ(soundCount("music/collosion.mp3"), 1);
    EXPECT_EQ(hooks_.count("addMonsterDeadEffect 7 0"), 1);
    EXPECT_EQ(hooks_.killed, 0);  // ran into the hero: no kill
    // The hit's re-entry and invincibility are waived: the tank meets the hero where it was.
    hero_->stopAllActions();
    hero_->setInvincible(false);

    MonsterSprite* tank = place(11, hero_->getPosition());
    manager_->collisionPass();
    manager_->detMonsterWithHero();
    EXPECT_TRUE(listed(tank));
    // The pass marks every monster that met the hero as dead, so for the tank detMonsterWithHero
    // has to take that state back.
    EXPECT_FALSE(tank->getDeadState());
    // This is what limits the toll. contactPass tests for contact only while a monster collides,
    // so the three passes below find the tank on the hero and leave it unmarked.
    EXPECT_FALSE(tank->getDectCollision());
    EXPECT_EQ(hero_->getHp(), full - 2);
    for (int i = 0; i < 3; ++i) {
        manager_->collisionPass();
        manager_->detMonsterWithHero();
    }
    EXPECT_EQ(hero_->getHp(), full - 2);  // one toll only
}

TEST_F(Contacts, AClearedTankIsCountedAndPaidTwice) {
    MonsterSprite* tank = place(11, aside());
    tank->setHp(10);
    manager_->clearAllEnemy();
    // clearAllEnemy leaves the tank dead with type 3, and detMonsterWithHero then takes it off the
    // list.
    EXPECT_TRUE(tank->getDeadState());
    EXPECT_EQ(tank->getDeadType(), 3);
    manager_->detMonsterWithHero();
    EXPECT_FALSE(listed(tank));
    // A soldier that is cut down adds one kill and pays once; this single tank adds two and pays
    // twice.
    EXPECT_EQ(hooks_.killed, 2);
    EXPECT_EQ(hooks_.count("shootMoney 11"), 2);
    EXPECT_EQ(hero_->getHp(), hero_->getMaxHp());  // a clear costs the hero nothing
}

TEST_F(Contacts, PickUps) {
    ItemSprite* coin = placeItem(0, hero_->getPosition());
    ItemSprite* sprint = placeItem(1, hero_->getPosition());
    ItemSprite* cover = placeItem(2, hero_->getPosition());
    // Out of the hero's reach and inside the play area, so the pass leaves it unmarked. Its dead
    // state can only come from a pick-up.
    MonsterSprite* weak = place(7, aside());
    manager_->collisionPass();
    manager_->detItemWithHero();
    EXPECT_FALSE(listed(coin) || listed(sprint) || listed(cover));
    EXPECT_EQ(hooks_.coins, 1);
    EXPECT_EQ(hooks_.coinsGot, 1);
    EXPECT_EQ(hooks_.count("addItemEffect 0"), 1);
    EXPECT_EQ(hooks_.count("speedUpBegin 2"), 1);
    EXPECT_EQ(hooks_.count("drawProtectedState"), 1);
    // Three items are taken but the sound plays twice, so one of them is collected without it.
    EXPECT_EQ(soundCount("music/getProp.mp3"), 2);
    EXPECT_EQ(weak->getDeadType(), 3);  // the sprint cleared the screen
}

TEST_F(Contacts, BossesThatCloseAStoryLevel) {
    profile()->currentLevel = 3;
    // At y 2000 the boss is above the play area, so the pass marks it as having left and it ends
    // without a fight.
    MonsterSprite* boss21 = place(21, Vec2(400, 2000));
    manager_->collisionPass();
    manager_->detMonsterWithHero();
    EXPECT_FALSE(listed(boss21));
    EXPECT_EQ(hooks_.count("showGameOver 0"), 0);
    place(23, Vec2(400, 2000));
    manager_->collisionPass();
    manager_->detMonsterWithHero();
    EXPECT_EQ(hooks_.count("showGameOver 0"), 1);

    profile()->gameMode = 1;  // only story levels end this way
    place(23, Vec2(400, 2000));
    manager_->collisionPass();
    manager_->detMonsterWithHero();
    // Hook counts add up over the whole test, so a count that stays at 1 means the third boss
    // reported nothing.
    EXPECT_EQ(hooks_.count("showGameOver 0"), 1);
}

TEST_F(Contacts, DamageStagesStartStrictlyInsideTheirRanges) {
    // With a maximum of 100, the values 70, 50 and 20 belong to no stage, while 69, 49 and 19 each
    // show one.
    struct Case {
        int hpAfter;
        int tag;  // the stage's first child, or -1 for none
    } cases[] = {{70, -1}, {69, 200}, {50, -1}, {49, 300}, {20, -1}, {19, 400}};
    for (const Case& c : cases) {
        // Each case gets a new plane, so a stage child left by an earlier case cannot be mistaken
        // for this one's.
        MonsterSprite* plane = place(9, aside());
        plane->setMaxHp(100);
        // Starts one point above the wanted value so that the hit itself lands on it: 71 less 1 is
        // 70.
        plane->setHp(static_cast<float>(c.hpAfter + 1));
        plane->subHp(1);
        for (int tag : {200, 300, 400}) EXPECT_EQ(plane->getChildByTag(tag) != nullptr, tag == c.tag) << c.hpAfter;
        EXPECT_TRUE(plane->getLifeBarBackground()->isVisible());
        manager_->removeMonster(plane);
    }
    MonsterSprite* boss = place(9, aside());
    boss->setMaxHp(100);
    boss->setHp(100);
    boss->subHp(1.1f);
    // 100 less 1.1 is 98.9, and the fraction is dropped.
    EXPECT_EQ(boss->getHp(), 98);
}

TEST_F(Contacts, AircraftFlashOnEveryCutAndBurstCoinsAfterMoreThanFourPoints) {
    MonsterSprite* plane = place(9, aside());  // 90 hit points
    for (int cut = 1; cut <= 11; ++cut) {
        manager_->detMonsterWithTouchPos(circleAt(*plane));
        EXPECT_NE(plane->getActionByTag(900), nullptr);
        EXPECT_NE(plane->getChildByTag(103)->getActionByTag(900), nullptr);
        // 1 point a cut: a burst once 5 (more than 4) are lost since the last one.
        EXPECT_EQ(hooks_.count("shootMoneyByType 0 1"), cut / 5) << cut;
    }
    // The bursts came at 85 and 80 hit points, and each moved this mark. The eleventh cut leaves
    // 79, only one point below it, so the mark stays.
    EXPECT_EQ(plane->getLastHp(), 80);
    EXPECT_EQ(soundCount("music/metalCut.mp3"), 11);
    frames(3);
    // The flash has to give back the plain white tint, and three frames must be enough for that.
    EXPECT_EQ(plane->getColor(), (eng::Color3B{255, 255, 255}));
}

TEST_F(Contacts, TheTankIsPushedBackAndScoresTakeTheKnife) {
    MonsterSprite* tank = place(11, Vec2(790, 200));
    tank->curTouchEffect();
    EXPECT_FLOAT_EQ(tank->getPositionX(), 760);
    // From 790 the touch moved the tank to 760, but at 700 it must stay where it is: the push
    // depends on the position.
    tank->setPositionX(700);
    tank->curTouchEffect();
    EXPECT_FLOAT_EQ(tank->getPositionX(), 700);

    MonsterSprite* bomb = place(0, aside());  // score 10
    // The score does not follow the cut's damage. Knife 6 doubles the damage but raises 10 points
    // only to 15, and knife 4 scores the same 11 as knife 1.
    for (auto [knife, score] : {std::pair{0, 10}, {1, 11}, {4, 11}, {6, 15}}) {
        profile()->knife = knife;
        EXPECT_EQ(bomb->getScore(), score) << knife;
    }
}

TEST_F(Contacts, TheLevelZeroBossStopsAtNineAndFliesOverTheHero) {
    profile()->currentLevel = 0;
    MonsterSprite* boss = spawnAt(20, info(20, 0, 100), Vec2(600, 300));
    ASSERT_NE(boss, nullptr);
    boss->subHp(5000);
    // However large the hit, this boss keeps 9 hit points on level 0, so it cannot die before the
    // story scene.
    EXPECT_EQ(boss->getHp(), 9);
    EXPECT_FALSE(boss->getDectCollision());
    // The jump to about (653.66, 366.85) happens inside subHp; no frame has been stepped yet.
    EXPECT_EQ(boss->getPosition(), Vec2(980 * gScaleY, 550 * gScaleY));
    // stepUntil returns -1 on a timeout, so this fails unless the story starts within 120 frames,
    // or two seconds. By then the boss must have reached the hero's x.
    ASSERT_GT(stepUntil([&] { return hooks_.count("showGameStory 0") > 0; }, 120), 0);
    EXPECT_FLOAT_EQ(boss->getPositionX(), hero_->getPositionX());
    EXPECT_EQ(hooks_.count("setGameOverPassState 1"), 1);
    // A cut can no longer touch it.
    manager_->detMonsterWithTouchPos(circleAt(*boss));
    EXPECT_EQ(boss->getHp(), 9);
}

TEST_F(Contacts, BossTwentyFiresByStoryLevel) {
    profile()->currentLevel = 3;
    MonsterSprite* boss = place(20, Vec2(600, 300));
    const size_t before = manager_->getMonsterSpriteList().size();
    boss->shootMonsterById(12);
    EXPECT_EQ(manager_->getMonsterSpriteList().size(), before + 1);

    profile()->currentLevel = 5;
    int obstacles = 0;
    // The attack counter must stand at 0 here: had the level 3 shot counted, the extra monster
    // would come at attack 5 instead of 6.
    for (int attack = 1; attack <= 12; ++attack) {
        const size_t n = manager_->getMonsterSpriteList().size();
        boss->shootMonsterById(12);
        const size_t added = manager_->getMonsterSpriteList().size() - n;
        EXPECT_EQ(added, attack % 6 == 0 ? 4u : 3u) << attack;
        if (added == 4) {
            // New monsters are appended, so the obstacle, fired last, is at the back of the list.
            EXPECT_EQ(manager_->getMonsterSpriteList().back()->getMonsterId(), 5);
            ++obstacles;
        }
    }
    EXPECT_EQ(obstacles, 2);
    // The counter is asked by monster id rather than through the boss, and it is back at 0 after
    // the twelfth attack.
    EXPECT_EQ(MonsterSprite::attackCounter(20), 0);
}

TEST_F(Contacts, AircraftDropTheirProjectilesOnSchedule) {
    MonsterSprite* bomber = spawnAt(10, info(10, 0, 100), aside());
    ASSERT_NE(bomber, nullptr);
    // Stops the flight but must not stop the drops, so those cannot depend on one of the bomber's
    // actions.
    bomber->stopAllActions();  // hold it in place
    const size_t before = manager_->getMonsterSpriteList().size();
    // 61 steps of 1/60 s run just past one second, which must give exactly one drop.
    frames(61);
    ASSERT_EQ(manager_->getMonsterSpriteList().size(), before + 1);
    EXPECT_EQ(manager_->getMonsterSpriteList().back()->getMonsterId(), 8);
}

TEST_F(Contacts, TheThreadMarksOncePerFrameAndHoldsAndStops) {
    MonsterSprite* gone = place(7, Vec2(400, 2000));
    manager_->spriteCollisiion();
    EXPECT_TRUE(manager_->getThreadStarted());
    EXPECT_EQ(manager_->getThreadState(), THREAD_RUN);
    frames(1);
    EXPECT_EQ(manager_->getPassCount(), 1u);
    EXPECT_TRUE(gone->getDeadState());
    manager_->detMonsterWithHero();

    manager_->setThreadState(THREAD_HOLD);
    MonsterSprite* held = place(7, Vec2(400, 2000));
    frames(2);
    // Holding does not stop the passes: one earlier pass and two held frames make 3, although
    // nothing was marked.
    EXPECT_EQ(manager_->getPassCount(), 3u);
    EXPECT_FALSE(held->getDeadState());

    // Pause and resume: the stopped thread is joined, a fresh one starts.
    manager_->setThreadState(THREAD_STOP);
    EXPECT_FALSE(manager_->getThreadStarted());
    frames(2);
    EXPECT_FALSE(held->getDeadState());
    // The held monster is still outside the play area, so the first pass after the restart has to
    // mark it.
    manager_->spriteCollisiion();
    frames(1);
    EXPECT_TRUE(held->getDeadState());
    // The two stopped frames added nothing and the restart does not reset the count, so 3 becomes
    // 4.
    EXPECT_EQ(manager_->getPassCount(), 4u);
    // The manager goes with the thread running: its destructor ends it first.
    manager_.reset();
    // Steps the director with the manager gone, so nothing that runs in a frame may still reach
    // it.
    frames(1);
}

TEST_F(Contacts, TheKnifeSetsTheCutAndTheHerosDeathIsReportedOnce) {
    // The damage is 1.1 at knife 1 and 1.5 at knife 5, but knife 6 jumps to 2.0 rather than 1.6.
    for (auto [knife, damage] : {std::pair{0, 1.0f}, {1, 1.1f}, {5, 1.5f}, {6, 2.0f}}) {
        profile()->knife = knife;
        EXPECT_FLOAT_EQ(hero_->getAddDamage(), damage) << knife;
    }
    profile()->knife = 1;
    MonsterSprite* m = place(7, aside());
    m->setHp(10);
    manager_->detMonsterWithTouchPos(circleAt(*m));
    EXPECT_EQ(m->getHp(), 8);  // 8.9 truncated

    // The last hit point: dead state, one death report, the killer recorded.
    hero_->setHp(1);
    place(7, hero_->getPosition());
    manager_->collisionPass();
    manager_->detMonsterWithHero();
    EXPECT_TRUE(hero_->getDeadState());
    EXPECT_TRUE(hero_->getGameDelay());
    EXPECT_EQ(hero_->getDeadMonsterId(), 7);
    // The hit's hurt sound and the death report's.
    EXPECT_EQ(soundCount("music/deadLoli.mp3"), 2);
    // A repeated report must do nothing: the sound count stays at 2.
    hero_->heroDeadEffect();
    EXPECT_EQ(soundCount("music/deadLoli.mp3"), 2);
    // A dead hero meets nothing more.
    MonsterSprite* late = place(7, hero_->getPosition());
    // The monster stands on the hero, but monsterMeetsHero gives up on a dead hero who is not
    // sprinting, and the place is inside the play area, so neither mark applies.
    manager_->collisionPass();
    EXPECT_FALSE(late->getDeadState());
}

TEST_F(Contacts, ArmatureBossesAttackAtTheEndOfTheirMovements) {
    profile()->currentLevel = 3;
    MonsterSprite* boss = place(21, Vec2(600, 300));
    // Counts the monsters with this id on the manager's list, which is where the boss's shots
    // appear.
    auto fired = [&](int id) {
        int n = 0;
        for (const MonsterSprite* m : manager_->getMonsterSpriteList()) n += m->getMonsterId() == id;
        return n;
    };
    // "yidong", then "gongji1" ends with a 16, then "gongji2" with a 15.
    ASSERT_GT(stepUntil([&] { return fired(16) > 0; }, 400), 0);
    // At the first 16 no 15 may exist yet, and the boss must already be in "gongji2": the shot
    // comes as one movement ends and the next begins.
    EXPECT_EQ(fired(15), 0);
    EXPECT_EQ(boss->getArmature()->getAnimation()->getCurrentMovementID(), "gongji2");
    ASSERT_GT(stepUntil([&] { return fired(15) > 0; }, 400), 0);
    // After the second attack the boss is back in the movement it began with, so the sequence
    // repeats.
    EXPECT_EQ(boss->getArmature()->getAnimation()->getCurrentMovementID(), "yidong");
}
