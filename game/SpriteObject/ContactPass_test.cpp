// The contact pass as values: which mark the pure pass gives each actor of a snapshot, actor ids
// that never find an actor after it has gone, and the manager's per-frame hand-over giving the
// same marks on the collision thread and inline.
#include <chrono>
#include <thread>

#include "game/SpriteObject/ContactSnapshot.h"
#include "game/SpriteObject/SpriteTestSupport.h"

using eng::Rect;
using eng::Vec2;

namespace {

// A hero at (200, 100) with one circle of radius 20, in a snapshot with the game's areas.
ContactSnapshot stage() {
    ContactSnapshot s;
    s.sprintArea = Rect(100, 100, 600, 280);
    s.monsterKeepArea = MySpriteManager::monsterKeepArea();
    s.itemKeepArea = MySpriteManager::itemKeepArea();
    s.hero.present = true;
    s.hero.position = Vec2(200, 100);
    s.hero.diagonal = 80;
    s.hero.circles = {0, 1};
    s.circles.push_back({Vec2(200, 100), 20});
    return s;
}

// A 40 × 40 monster centred at `at` with one circle of radius 10 there.
MonsterShape& addMonster(ContactSnapshot& s, std::uint32_t slot, Vec2 at, bool collides = true, bool dead = false) {
    MonsterShape m;
    m.id = {slot, 0};
    m.position = at;
    m.diagonal = 56.57f;
    m.box = Rect(at.x - 20, at.y - 20, 40, 40);
    m.circles = {static_cast<std::uint32_t>(s.circles.size()), 1};
    m.collides = collides;
    m.dead = dead;
    s.circles.push_back({at, 10});
    s.monsters.push_back(m);
    return s.monsters.back();
}

void addItem(ContactSnapshot& s, std::uint32_t slot, int itemId, Vec2 at) {
    ItemShape i;
    i.id = {slot, 0};
    i.itemId = itemId;
    i.box = Rect(at.x - 10, at.y - 10, 20, 20);
    i.circles = {static_cast<std::uint32_t>(s.itemCircles.size()), 1};
    s.itemCircles.push_back({at, 10});
    s.items.push_back(i);
}

constexpr Vec2 kOnHero(205, 100);
constexpr Vec2 kInside(600, 380);    // far from the hero, in every area
constexpr Vec2 kOutside(-500, 200);  // left of every area

}  // namespace

TEST(ContactMarking, MonstersAreMetOnlyWhenLiveAndCollidingAndLeaveWhateverTheirState) {
    enum Want { None, Met, Left };
    struct Case {
        const char* what;
        Vec2 at;
        bool collides, dead, sprinting, heroPresent;
        Want want;
    } cases[] = {
        {"touching the hero", kOnHero, true, false, false, true, Met},
        {"touching, collision off", kOnHero, false, false, false, true, None},
        {"touching, already dead", kOnHero, true, true, false, true, None},
        {"far inside", kInside, true, false, false, true, None},
        {"outside", kOutside, true, false, false, true, Left},
        {"outside, collision off", kOutside, false, false, false, true, Left},
        {"outside, already dead (the type becomes 0)", kOutside, true, true, false, true, Left},
        {"far inside, sprinting hero", kInside, true, false, true, true, Met},
        {"no hero: touching its place", kOnHero, true, false, false, false, None},
        {"no hero: outside", kOutside, true, false, false, false, Left},
    };
    for (const Case& c : cases) {
        ContactSnapshot s = stage();
        s.hero.present = c.heroPresent;
        s.hero.speedUp = c.sprinting;
        addMonster(s, 7, c.at, c.collides, c.dead);
        ContactMarks marks;
        contactPass(s, marks);
        EXPECT_TRUE(marks.items.empty());
        if (c.want == None) {
            EXPECT_TRUE(marks.monsters.empty()) << c.what;
        } else {
            ASSERT_EQ(marks.monsters.size(), 1u) << c.what;
            EXPECT_EQ(marks.monsters[0], (MarkedActor{{7, 0}, c.want == Met ? ContactMark::Met : ContactMark::Left}))
                << c.what;
        }
    }
}

TEST(ContactMarking, ItemsAreCollectedNearTheHeroAndLeaveUnlessAMagnetDrawsThem) {
    enum Want { None, Met, Left };
    struct Case {
        const char* what;
        int itemId;
        Vec2 at;
        bool coinMagnet, itemMagnet;
        Want want;
    } cases[] = {
        {"coin at the hero", 0, kOnHero, false, false, Met},
        {"coin far inside", 0, kInside, false, false, None},
        {"coin outside", 0, kOutside, false, false, Left},
        {"coin outside, coin magnet", 0, kOutside, true, false, None},
        {"coin outside, item magnet", 0, kOutside, false, true, Left},
        {"sprint outside, item magnet", 1, kOutside, false, true, None},
        {"sprint outside, coin magnet", 1, kOutside, true, false, Left},
    };
    for (const Case& c : cases) {
        ContactSnapshot s = stage();
        s.hero.coinMagnet = c.coinMagnet;
        s.hero.itemMagnet = c.itemMagnet;
        addItem(s, 3, c.itemId, c.at);
        ContactMarks marks;
        contactPass(s, marks);
        if (c.want == None) {
            EXPECT_TRUE(marks.items.empty()) << c.what;
        } else {
            ASSERT_EQ(marks.items.size(), 1u) << c.what;
            EXPECT_EQ(marks.items[0].mark, c.want == Met ? ContactMark::Met : ContactMark::Left) << c.what;
        }
    }
}

TEST(ContactMarking, MarksFollowListOrderAndTheOutputIsClearedFirst) {
    ContactSnapshot s = stage();
    addMonster(s, 4, kOutside);
    addMonster(s, 2, kInside);
    addMonster(s, 9, kOnHero);
    ContactMarks marks;
    marks.items.push_back({{1, 1}, ContactMark::Met});  // a previous pass's
    contactPass(s, marks);
    ASSERT_EQ(marks.monsters.size(), 2u);
    EXPECT_EQ(marks.monsters[0].id, (ActorId{4, 0}));
    EXPECT_EQ(marks.monsters[1].id, (ActorId{9, 0}));
    EXPECT_TRUE(marks.items.empty());
}

TEST(ActorIds, AnIdFindsItsActorOnlyWhileItLives) {
    ActorTable<int> table;
    int a = 1, b = 2, c = 3;
    const ActorId ia = table.add(&a);
    const ActorId ib = table.add(&b);
    EXPECT_EQ(table.find(ia), &a);
    table.remove(ia);
    EXPECT_EQ(table.find(ia), nullptr);
    // The slot is reused with the next generation: the old id does not find the new actor.
    const ActorId ic = table.add(&c);
    EXPECT_EQ(ic.index, ia.index);
    EXPECT_NE(ic.generation, ia.generation);
    EXPECT_EQ(table.find(ia), nullptr);
    EXPECT_EQ(table.find(ic), &c);
    // A stale or unknown id changes nothing.
    table.remove(ia);
    table.remove(ActorId{99, 0});
    EXPECT_EQ(table.find(ic), &c);
    EXPECT_EQ(table.find(ib), &b);
    EXPECT_EQ(table.find(ActorId{99, 0}), nullptr);
}

namespace {

// Sets where the passes run for one test and puts the process-wide default back afterwards.
class ContactPassModes : public SpriteStage, public ::testing::WithParamInterface<ContactPass> {
public:
    void SetUp() override {
        saved_ = MySpriteManager::defaultContactPass();
        MySpriteManager::setDefaultContactPass(GetParam());
        SpriteStage::SetUp();
    }
    void TearDown() override {
        SpriteStage::TearDown();
        MySpriteManager::setDefaultContactPass(saved_);
    }
    MonsterSprite* place(int id, Vec2 at) {
        MonsterSprite* m = manager_->createMonsterById(id);
        map_->addChild(m, 2);
        m->setPosition(at);
        return m;
    }

private:
    ContactPass saved_ = ContactPass::Thread;
};

}  // namespace

TEST_P(ContactPassModes, MarksLandAfterDrawingEvenWhenThePassFinishedLongBefore) {
    MonsterSprite* gone = place(7, Vec2(400, 2000));
    MonsterSprite* met = place(7, hero_->getPosition());
    manager_->spriteCollisiion();
    EXPECT_EQ(manager_->getContactPass(), GetParam());
    manager_->beginCollisionPass();
    // Nothing lands before the engine thread applies the marks.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(gone->getDeadState() || met->getDeadState());
    manager_->finishCollisionPass();
    EXPECT_TRUE(gone->getDeadState());
    EXPECT_EQ(gone->getDeadType(), 0);
    EXPECT_TRUE(met->getDeadState());
    EXPECT_EQ(met->getDeadType(), -1);
    EXPECT_EQ(manager_->getPassCount(), 1u);
}

TEST_P(ContactPassModes, AMarkForAnActorThatWentMeanwhileIsDropped) {
    MonsterSprite* gone = place(7, Vec2(400, 2000));
    MonsterSprite* also = place(7, Vec2(300, 2000));
    manager_->spriteCollisiion();
    manager_->beginCollisionPass();
    // The marked monster goes and a new one takes its slot, far from every edge.
    manager_->removeMonster(gone);
    MonsterSprite* newcomer = place(7, Vec2(600, 380));
    EXPECT_EQ(newcomer->getActorId().index, 0u);
    manager_->finishCollisionPass();
    EXPECT_FALSE(newcomer->getDeadState());
    EXPECT_TRUE(also->getDeadState());
    // Held: passes are made and mark nothing; stopped: none are made.
    manager_->setThreadState(THREAD_HOLD);
    MonsterSprite* held = place(7, Vec2(400, 2000));
    frames(2);
    EXPECT_FALSE(held->getDeadState());
    EXPECT_EQ(manager_->getPassCount(), 3u);
    manager_->setThreadState(THREAD_STOP);
    EXPECT_FALSE(manager_->getThreadStarted());
    frames(1);
    EXPECT_EQ(manager_->getPassCount(), 3u);
}

INSTANTIATE_TEST_SUITE_P(BothPlaces, ContactPassModes, ::testing::Values(ContactPass::Thread, ContactPass::Inline),
                         [](const auto& p) { return p.param == ContactPass::Thread ? "Thread" : "Inline"; });
