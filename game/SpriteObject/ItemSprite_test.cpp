// Items and the sprite manager on a map node: definitions, the homing step, the map scroll, the
// trail and its leaving hook, creation into the lists, the play areas and the state dump.
#include <cmath>
#include <string>

#include "engine/base/Assert.h"
#include "engine/core/Director.h"
#include "game/SpriteObject/SpriteTestSupport.h"

namespace {

using eng::Vec2;
// Vertical scale behind the expected heights: the fence of the dump test stands at 168 * 0.667 =
// 112.056.
constexpr float kItemSy = 0.667f;

}  // namespace

// One definition is loaded under two ids. As id 0 its value 5 is ignored and reads back as 1, and
// the sprite is scaled to 1.2; the contact circle keeps radius 20 and centre (20, 20) in spite of
// that scale.
TEST_F(SpriteStage, CoinsAreWorthOneAndItemCirclesStayUnscaled) {
    ItemData def;
    def.id = 0;
    def.itemValue = 5;
    def.itemEffect = 7;
    def.itemType = 2;
    def.child8 = 9;
    def.boundRadius = {BoundRadius(Vec2(20, 20), 20)};
    eng::RefPtr<ItemSprite> coin(new ItemSprite());
    // The RefPtr holds its own reference, so the one that came with new is dropped here; otherwise
    // the item would outlive the test.
    coin->release();
    coin->initItemData(&def);
    EXPECT_EQ(coin->getItemValue(), 1);
    EXPECT_FLOAT_EQ(coin->getScale(), 1.2f);
    EXPECT_EQ(coin->getItemEffectId(), 7);
    EXPECT_EQ(coin->getItemType(), 2);
    // Index 0 is child6, so index 2 reads the 9 stored in child8.
    EXPECT_EQ(coin->getChildValue(2), 9);
    ASSERT_EQ(coin->getBoundRadius().size(), 1u);
    EXPECT_FLOAT_EQ(coin->getBoundRadius()[0].radius, 20);
    EXPECT_EQ(coin->getBoundRadius()[0].centre, Vec2(20, 20));
    EXPECT_EQ(coin->getMoveType(), 1);
    EXPECT_EQ(coin->getActionId(), -1);

    // Only the id changes, so the differences checked below (value 5 kept, scale 1) come from the
    // id alone.
    def.id = 2;
    eng::RefPtr<ItemSprite> cover(new ItemSprite());
    cover->release();
    cover->initItemData(&def);
    EXPECT_EQ(cover->getItemValue(), 5);
    EXPECT_FLOAT_EQ(cover->getScale(), 1);
    EXPECT_EQ(cover->getContentSize(), eng::Size(40, 40));
}

// Homing: beyond the magnet reach the item waits (neither homing nor scrolling), within 85
// points it lands on the hero, in between it flies at 2000–2299 points per second, nose first.
TEST_F(SpriteStage, HomingItemsWaitLandOrFlyByDistance) {
    // At 300 points per second a scrolling item would shift 5 points in one frame, so an item that
    // stands still is shown not to scroll.
    hooks_.mapSpeed = 300;
    const float reach = hero_->getMoneyMangeticLength();
    // With a reach above 150 the middle item starts more than 140 points away. Even after one step
    // of at most 38.3 points it is still outside the 85 point landing distance.
    ASSERT_GT(reach, 150);
    const Vec2 h = hero_->getPosition();

    ItemSprite* far = manager_->createItemById(0);
    map_->addChild(far, 2);
    far->setPosition(h + Vec2(reach + 1, 0));
    far->startMoveToPlayer();
    ItemSprite* near = manager_->createItemById(0);
    map_->addChild(near, 2);
    near->setPosition(h + Vec2(60, 50));  // 78 points away
    near->startMoveToPlayer();
    ItemSprite* mid = manager_->createItemById(1);
    map_->addChild(mid, 2);
    const Vec2 midStart = h + Vec2(0, reach - 10);
    mid->setPosition(midStart);
    mid->startMoveToPlayer();

    run(1);
    EXPECT_EQ(far->getPosition(), h + Vec2(reach + 1, 0));
    EXPECT_EQ(far->getMoveType(), 0);
    EXPECT_EQ(near->getPosition(), h);
    // One frame covers a sixtieth of the speed: 2000 / 60 = 33.3 points at the least and 2299 / 60
    // = 38.3 at the most. The subtraction is positive because the item flies down.
    const float flown = midStart.y - mid->getPositionY();
    EXPECT_GE(flown, 2000.0f / 60 - 1e-3);
    EXPECT_LT(flown, 2300.0f / 60);
    EXPECT_NEAR(mid->getPositionX(), h.x, 1e-3);
    // The rotation is 270 minus the flight angle. Straight down is -90 degrees, which gives 360.
    EXPECT_NEAR(mid->getRotation(), 270 - (-90), 1e-3);  // flying straight down

    // The hero comes within reach: the waiting item starts to fly.
    hero_->setPositionX(h.x + 100);
    // The distance is now reach - 99. Whether that means landing or flying, the item ends left of
    // where it waited.
    run(1);
    EXPECT_LT(far->getPositionX(), h.x + reach + 1);
    // Exact equality can be reached because the last step puts the item on the hero's position
    // instead of stopping near it.
    EXPECT_GT(stepUntil([&] { return mid->getPosition() == hero_->getPosition(); }, 60), 0);
}

// At 240 points per second one frame scrolls 240 / 60 = 4 points to the left, and only move type 1
// may show that shift.
TEST_F(SpriteStage, ItemsScrollOnlyWhenTheirMoveTypeIsOne) {
    hooks_.mapSpeed = 240;
    struct Case {
        int moveType;
        float dx;
    };
    for (const Case& c : {Case{1, -4}, Case{-1, 0}, Case{-2, 0}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "move type " << c.moveType);
        ItemSprite* item = manager_->createItemById(4);
        map_->addChild(item, 2);
        item->setPosition(700, 400);  // far from the hero: a homing one waits
        item->setMoveType(c.moveType);
        run(1);
        EXPECT_NEAR(item->getPositionX(), 700 + c.dx, 1e-3);
        EXPECT_FLOAT_EQ(item->getPositionY(), 400);
    }
}

// A step of any move type other than 0 (the level has taken the item over) drifts toward the
// hero at 200–399 points per second without turning.
TEST_F(SpriteStage, ScriptedItemsDriftSlowlyWhenStepped) {
    ItemSprite* item = manager_->createItemById(0);
    map_->addChild(item, 2);
    const Vec2 start = hero_->getPosition() + Vec2(100, 0);
    item->setPosition(start);
    item->setMoveType(-2);
    // The step is called directly with a full second, so the distance flown equals the speed. It
    // is not cut short at the hero: from 100 points away the item ends at least 100 points past
    // it.
    item->moveToPlayer(1);
    const float flown = start.x - item->getPositionX();
    EXPECT_GE(flown, 200);
    EXPECT_LT(flown, 400);
    EXPECT_FLOAT_EQ(item->getRotation(), 0);
}

TEST_F(SpriteStage, TrailFollowsTheItemAndIsHiddenWhenItLeaves) {
    ItemSprite* item = manager_->createItemById(2);
    map_->addChild(item, 2);
    item->setPosition(600, 300);
    item->startStreak();
    eng::MotionStreak* streak = item->getStreak();
    ASSERT_NE(streak, nullptr);
    // The trail is a sibling of the item, not its child, so its position is in map coordinates and
    // can be compared directly with the item's.
    EXPECT_EQ(streak->getParent(), map_);
    EXPECT_EQ(streak->getZOrder(), 1);
    // The image of id 2 is 40 wide, so the stroke is 40 - 10 = 30.
    EXPECT_FLOAT_EQ(streak->getStroke(), item->getContentSize().width - 10);
    EXPECT_FLOAT_EQ(streak->getFadeTime(), 1.8f);
    EXPECT_FALSE(streak->isFastMode());
    EXPECT_EQ(streak->getPosition(), Vec2(600, 300));
    item->setPosition(500, 320);
    // Four frames last 0.067 s, just enough for one 0.05 s update to fall inside them.
    frames(4);  // the trail catches up every 0.05 s
    EXPECT_EQ(streak->getPosition(), Vec2(500, 320));

    // A reference of the test's own keeps the trail valid for the checks after the item has gone.
    eng::RefPtr<eng::MotionStreak> keep(streak);
    // Removal takes the item out of the scene, which triggers its leaving hook: the trail is
    // hidden but stays on the map.
    EXPECT_TRUE(manager_->removeItem(item));
    EXPECT_FALSE(keep->isVisible());
    EXPECT_EQ(keep->getParent(), map_);
    EXPECT_TRUE(manager_->getItemSpriteList().empty());
}

TEST_F(SpriteStage, ManagerCreatesIntoItsListsAndMovesGroundAndScrollingItems) {
    hooks_.mapSpeed = 120;
    MonsterSprite* fence = spawn(2, info(2, 0, 0, 10, 0));
    MonsterSprite* drone = spawn(7, info(7, 4, 1, 10, 200));
    ItemSprite* coin = manager_->createItemById(0);
    map_->addChild(coin, 2);
    coin->setPosition(700, 100);
    // The count covers the two monsters only; creating the coin does not raise it.
    EXPECT_EQ(hooks_.appeared, 2);
    ASSERT_EQ(manager_->getMonsterSpriteList().size(), 2u);
    EXPECT_EQ(manager_->getMonsterSpriteList()[0], fence);
    EXPECT_EQ(manager_->getMonsterSpriteList()[1], drone);
    ASSERT_EQ(manager_->getItemSpriteList().size(), 1u);

    const float fx = fence->getPositionX(), dx = drone->getPositionX();
    // Half a second at 120 points per second is a scroll of 60. It moves the fence and takes the
    // coin from 700 to 640, while the drone keeps its x.
    manager_->updateMySprite(0.5f);
    EXPECT_FLOAT_EQ(fence->getPositionX(), fx - 60);
    EXPECT_FLOAT_EQ(drone->getPositionX(), dx);
    EXPECT_FLOAT_EQ(coin->getPositionX(), 640);

    // The dump, in list order, in scene points.
    const auto monsters = manager_->dumpMonsters();
    ASSERT_EQ(monsters.size(), 2u);
    // The text of ordered objects is compared, so the order of the keys and the number format are
    // checked along with the values.
    EXPECT_EQ(monsters[0].dump(), nlohmann::ordered_json({{"id", 2},
                                                          {"x", fence->getPositionX()},
                                                          {"y", 168 * kItemSy},
                                                          {"hp", static_cast<int>(fence->getHp())},
                                                          {"dead", false},
                                                          {"dead_type", -1},
                                                          {"action", 4},
                                                          {"side", 1},
                                                          {"z", 2},
                                                          {"collision", true}})
                                          .dump());
    const auto items = manager_->dumpItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].dump(), nlohmann::ordered_json({{"id", 0},
                                                       {"x", 640.0f},
                                                       {"y", 100.0f},
                                                       {"hp", 0},
                                                       {"dead", false},
                                                       {"dead_type", -1},
                                                       {"move_type", 1}})
                                       .dump());

    // The second removal no longer finds the fence in the list and reports false, and the drone's
    // entry is untouched.
    EXPECT_TRUE(manager_->removeMonster(fence));
    EXPECT_FALSE(manager_->removeMonster(fence));
    EXPECT_EQ(manager_->getMonsterSpriteList().size(), 1u);
    // The manager's end takes what is left out of the scene.
    eng::RefPtr<MonsterSprite> watch(drone);
    // The extra reference keeps the drone alive past the manager's end, so its parent can still be
    // asked for.
    manager_.reset();
    EXPECT_EQ(watch->getParent(), nullptr);
}

TEST_F(SpriteStage, UnknownIdsAreReportedAndNothingIsCreated) {
    const int asserts = eng::assertCount();
    EXPECT_EQ(manager_->createMonsterById(18), nullptr);
    EXPECT_EQ(manager_->createMonsterById(-3), nullptr);
    EXPECT_EQ(manager_->createItemById(99), nullptr);
    // Each of the three failed creations must raise exactly one assertion, besides returning null.
    EXPECT_EQ(eng::assertCount(), asserts + 3);
    EXPECT_TRUE(manager_->getMonsterSpriteList().empty());
    EXPECT_TRUE(manager_->getItemSpriteList().empty());
    EXPECT_EQ(hooks_.appeared, 0);
    // Clears the errors this test provoked on purpose, so they do not stay in the shared counter.
    eng::resetLogErrorCount();
}

// x from −53.36 to 1053.38 and y from −186.76 to 906.64 for monsters; 1160 × 786 from
// (−40.02, −40.02) for items. A box that only touches the area is still inside.
TEST_F(SpriteStage, PlayAreasBoundWhereActorsHaveLeft) {
    const eng::Rect m = MySpriteManager::monsterKeepArea();
    // The bounds are scaled by 0.667: 80 * 0.667 = 53.36 on the left, 280 * 0.667 = 186.76 at the
    // bottom, and 60 * 0.667 = 40.02 for items.
    EXPECT_NEAR(m.minX(), -53.36, 1e-3);
    EXPECT_NEAR(m.maxX(), 1053.38, 1e-3);
    EXPECT_NEAR(m.minY(), -186.76, 1e-3);
    EXPECT_NEAR(m.maxY(), 906.64, 1e-3);
    const eng::Rect i = MySpriteManager::itemKeepArea();
    EXPECT_NEAR(i.minX(), -40.02, 1e-3);
    EXPECT_FLOAT_EQ(i.size.width, 1160);
    EXPECT_FLOAT_EQ(i.size.height, 786);

    MonsterSprite* drone = spawn(7, info(7, 4, 100));  // 70 × 44
    struct Case {
        Vec2 at;
        bool outside;
    };
    // The drone's box reaches 35 points sideways and 22 up and down from its position. Each offset
    // lies 0.1 to either side of that: at 906.64 + 21.9 the lower edge is still 0.1 inside, at
    // 906.64 + 22.1 it is 0.1 outside.
    const Case cases[] = {{{400, 240}, false},
                          {{400, 906.64f + 21.9f}, false},
                          {{400, 906.64f + 22.1f}, true},
                          {{-53.36f - 35.1f, 240}, true},
                          {{-53.36f - 34.9f, 240}, false},
                          {{1053.38f + 35.1f, 240}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        drone->setPosition(c.at);
        EXPECT_EQ(MySpriteManager::outsideMonsterKeepArea(*drone), c.outside);
    }
    ItemSprite* coin = manager_->createItemById(0);  // 40 × 40 at 1.2: 48 wide
    map_->addChild(coin, 2);
    // The scaled coin reaches 24 points from its centre, so 23.9 leaves an overlap of 0.1 and 24.1
    // a gap of 0.1.
    coin->setPosition(i.maxX() + 23.9f, 100);
    EXPECT_FALSE(MySpriteManager::outsideItemKeepArea(*coin));
    coin->setPosition(i.maxX() + 24.1f, 100);
    EXPECT_TRUE(MySpriteManager::outsideItemKeepArea(*coin));
}

// Same seed, same spawns: the same positions frame for frame (random entry sides, drifting and
// thrown monsters, homing coins).
TEST_F(SpriteStage, SameSeedSameMovement) {
    // Each call starts from the same state: it seeds the generator before the first spawn, because
    // spawning already draws numbers, and replaces the manager, whose end clears the previous
    // run's sprites off the map.
    auto play = [&] {
        eng::seedRandom(1234);
        manager_ = std::make_unique<MySpriteManager>(&hooks_);
        hooks_.mapSpeed = 200;
        spawn(7, info(7, 3, 9));
        spawnAt(13, info(13, 7, 100), Vec2(700, 300));
        spawnAt(0, info(0, 12, 100), Vec2(600, 200));
        spawn(3, info(3, 0, 0, 20));
        for (int k = 0; k < 5; ++k) {
            ItemSprite* coin = manager_->createItemById(0);
            map_->addChild(coin, 2);
            coin->setPosition(hero_->getPosition() + Vec2(100 + 20 * k, 30));
            // The nearest coin starts about 104 points from the hero, outside the landing
            // distance, so the random flight speed matters to the trace.
            coin->startMoveToPlayer();
        }
        std::string trace;
        for (int f = 0; f < 90; ++f) {
            run(1);
            // Samples frames 0, 15, 30, 45, 60 and 75, six dumps of both lists.
            if (f % 15 == 0) trace += manager_->dumpMonsters().dump() + manager_->dumpItems().dump();
        }
        return trace;
    };
    const std::string first = play();
    EXPECT_EQ(play(), first);
}
