/*
 * Checks how DataInitial turns definition XML into monster, hero and item tables. Built with
 * false, the object reads no files and gets its text through a parse call, or stays empty; built
 * with true, it loads the definition files found under the asset root. Either way the records are
 * then fetched by id and compared field by field. The log and assert counters are shared by the
 * whole process, so a test resets the one it will check before the step that raises it.
 */
#include "game/data/DataInitial.h"

#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "game/data/DataTestSupport.h"

namespace {

// One list packs several layout cases together: a repeated id, a repeated property, swapped
// attributes, a record without attributes, text that is not a number, and more circles than a
// record may hold. The tests below depend on the order of these elements, so add new cases with
// care.
const char* kMonsters = R"(<?xml version="1.0" ?>
<!--enemyList-->
<enemyDataNodes>
  <monste0 ID="7" enemyDescribe="first">
    <hp>5</hp><scroe>30</scroe><money>2</money><child9>9</child9><hp>99</hp>
    <boundRidus posX="10" posY="20" radius="30"/>
    <boundRidus posX="1" posY="2" radius="3"/>
    <ring a="4" b="5" c="6"/>
    <hp>77</hp>
    <boundRidus posX="5" posY="5" radius="5"/>
    <boundRidus posX="6" posY="6" radius="6"/>
    <boundRidus posX="7" posY="7" radius="7"/>
  </monste0>
  <x enemyDescribe="reordered" ID="8"><hp>1</hp></x>
  <monste2 ID="7" enemyDescribe="second"><hp>1</hp></monste2>
  <monste3><hp>1</hp></monste3>
  <monste4 ID="3" enemyDescribe="no circles"><hp> 12 </hp><speed>abc</speed></monste4>
</enemyDataNodes>)";

}  // namespace

TEST(DataInitial, MonsterRecordsFollowTheFileLayout) {
    eng::resetLogErrorCount();
    DataInitial d(false);
    ASSERT_TRUE(d.parseMonsterData(kMonsters));
    EXPECT_EQ(eng::logErrorCount(), 1);  // the record without attributes
    // Five elements give four records: <monste3> has no attributes and is left out, while the
    // second record with id 7 still takes a place in the list.
    ASSERT_EQ(d.monsterList().size(), 4u);

    const MonsterData* m = d.getMDataById(7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "first");  // duplicate id: the earlier record wins
    EXPECT_EQ(m->hp, 5);          // a repeated property keeps its first value
    EXPECT_EQ(m->scroe, 30);
    EXPECT_EQ(m->money, 2);
    EXPECT_EQ(m->speed, 0);  // missing property
    EXPECT_EQ(m->child9, 9);
    // Five circles at most; everything from the first "boundRidus" on is a circle, whatever its
    // name, including a property element placed there.
    ASSERT_EQ(m->boundRadius.size(), 5u);
    EXPECT_EQ(m->boundRadius[0].centre, eng::Vec2(10, 20));
    EXPECT_EQ(m->boundRadius[0].radius, 30);
    // Circle 2 is the <ring> element: its a, b and c are taken as x, y and radius by position.
    EXPECT_EQ(m->boundRadius[2].centre, eng::Vec2(4, 5));
    EXPECT_EQ(m->boundRadius[2].radius, 6);
    EXPECT_EQ(m->boundRadius[3].centre, eng::Vec2(0, 0));  // <hp>77</hp>: no attributes
    // The fifth circle is the one with radius 5; those with radius 6 and 7 come after the limit
    // and are dropped.
    EXPECT_EQ(m->boundRadius[4].radius, 5);

    const MonsterData* r = d.getMDataById(0);  // "enemyDescribe" came first: its text is the id
    ASSERT_NE(r, nullptr);
    // Attributes are read by position too: "reordered" stands first and converts to id 0, and the
    // "8" behind it lands in the name.
    EXPECT_EQ(r->name, "8");

    const MonsterData* n = d.getMDataById(3);
    ASSERT_NE(n, nullptr);
    // The text is " 12 ": white space around the digits does not disturb the number.
    EXPECT_EQ(n->hp, 12);
    EXPECT_TRUE(n->boundRadius.empty());
}

TEST(DataInitial, HeroAndItemRecords) {
    DataInitial d(false);
    ASSERT_TRUE(d.parseHeroData(R"(<heroes><h ID="2" d="Mira"><maxHp>4</maxHp><minHeight>210</minHeight>
        <maxHeight>576</maxHeight><firstJumpH>255</firstJumpH><secondJumpH>165</secondJumpH><child7>3</child7>
        <boundRidus posX="45" posY="37" radius="33"/></h></heroes>)"));
    const HeroData* h = d.getHDataById(2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->name, "Mira");
    EXPECT_EQ(h->maxHp, 4);
    EXPECT_FLOAT_EQ(h->minHeight, 210.f);
    EXPECT_FLOAT_EQ(h->maxHeight, 576.f);
    EXPECT_FLOAT_EQ(h->secondJumpH, 165.f);
    EXPECT_EQ(h->child7, 3);
    ASSERT_EQ(h->boundRadius.size(), 1u);

    ASSERT_TRUE(d.parseItemData(R"(<items><i itemId="1" itemName="sprint" itemDesc="go fast">
        <itemValue>2</itemValue><itemEffect>1</itemEffect><itemType>1</itemType><child10>8</child10>
        </i><i itemId="4" itemName="star"/></items>)"));
    const ItemData* it = d.getItemDataById(1);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->itemName, "sprint");
    EXPECT_EQ(it->itemDesc, "go fast");
    EXPECT_EQ(it->itemValue, 2);
    EXPECT_EQ(it->itemEffect, 1);
    EXPECT_EQ(it->itemType, 1);
    EXPECT_EQ(it->child10, 8);
    EXPECT_TRUE(it->boundRadius.empty());
    // An element with attributes but no children is still a record; the itemDesc it lacks stays an
    // empty text.
    ASSERT_NE(d.getItemDataById(4), nullptr);
    EXPECT_EQ(d.getItemDataById(4)->itemDesc, "");
}

TEST(DataInitial, UnknownIdAssertsAndReturnsNull) {
    DataInitial d(false);
    std::vector<std::string> lines;
    // The sink captures the local vector by reference, so it has to be removed before this test
    // returns.
    eng::setLogSink([&](eng::LogLevel, const std::string& l) { lines.push_back(l); });
    eng::resetAssertCount();
    EXPECT_EQ(d.getMDataById(42), nullptr);
    EXPECT_EQ(d.getHDataById(1), nullptr);
    EXPECT_EQ(d.getItemDataById(0), nullptr);
    // Restored ahead of the checks, because a failing ASSERT leaves the test at once and would
    // leave the sink pointing at a dead vector.
    eng::resetLogSink();
    // One assert for each of the three lookups, none of which stops the program.
    EXPECT_EQ(eng::assertCount(), 3);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Assert failed: data get error!");
}

TEST(DataInitial, MissingAndMalformedFilesLeaveEmptyTables) {
    ScopedDataDir dir;
    dir.useAsAssetRoot();
    // The hp element is complete, but the root is never closed: the file has to be refused as a
    // whole, not read up to the break.
    dir.write("dataXml/enemyList.xml", "<enemyDataNodes><monste0 ID=\"0\"><hp>1</hp>");  // truncated
    dir.write("dataXml/itemList.xml", "");
    eng::resetLogErrorCount();
    DataInitial d(true);
    // At least one error for each table: a truncated monster file, an empty item file and a hero
    // file that was not written.
    EXPECT_GE(eng::logErrorCount(), 3);
    EXPECT_TRUE(d.monsterList().empty());
    EXPECT_TRUE(d.heroList().empty());
    EXPECT_TRUE(d.itemList().empty());
    // Id 0 does occur in the truncated text, so a record here would mean that part of a refused
    // file was kept.
    EXPECT_EQ(d.getMDataById(0), nullptr);
}

TEST(DataInitial, RealDefinitionFilesLoadCleanly) {
    // Must come before useRealAssets(): it remembers the present asset root and puts it back when
    // the test ends.
    ScopedDataDir dir;
    useRealAssets();
    eng::resetLogErrorCount();
    DataInitial d(true);
    EXPECT_EQ(eng::logErrorCount(), 0);
    std::vector<int> monsterIds;
    for (int i = 0; i <= 17; ++i) monsterIds.push_back(i);
    // Ids 18 and 19 are not expected. 0..17 and 20..24 make 18 + 5 = 23 records, the size the
    // concurrency test below checks.
    for (int i = 20; i <= 24; ++i) monsterIds.push_back(i);
    for (int id : monsterIds) {
        const MonsterData* m = d.getMDataById(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_GT(m->hp, 0) << id;
        EXPECT_FALSE(m->boundRadius.empty()) << id;
        for (const BoundRadius& b : m->boundRadius) EXPECT_GT(b.radius, 0) << id;
    }
    for (int id = 1; id <= 5; ++id) {
        const HeroData* h = d.getHDataById(id);
        ASSERT_NE(h, nullptr) << id;
        EXPECT_FLOAT_EQ(h->minHeight, 210.f);  // the ground line every position is measured from
        EXPECT_FALSE(h->boundRadius.empty());
    }
    for (int id = 0; id <= 4; ++id) {
        const ItemData* it = d.getItemDataById(id);
        ASSERT_NE(it, nullptr) << id;
        EXPECT_FALSE(it->boundRadius.empty());
    }
    EXPECT_EQ(d.getItemDataById(0)->itemValue, 1);
}

// The loading thread makes the first call; every thread must get the one, complete instance.
TEST(DataInitial, ConcurrentFirstCallsShareOneCompleteInstance) {
    ScopedDataDir dir;
    useRealAssets();
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes only its own slot and no vector
    // reallocates under another thread.
    std::vector<DataInitial*> seen(8, nullptr);
    std::vector<size_t> sizes(8, 0);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            seen[size_t(i)] = DataInitial::initialDataSource();
            // Measured inside the thread, right after the call returns: a pointer handed out
            // before loading had finished would show up as a smaller table.
            sizes[size_t(i)] = seen[size_t(i)]->monsterList().size();
        });
    // The slots are read only after every thread has been joined, which is what makes reading them
    // without a lock valid.
    for (auto& t : threads) t.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(seen[size_t(i)], seen[0]);
        EXPECT_EQ(sizes[size_t(i)], 23u);
    }
}
