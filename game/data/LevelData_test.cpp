#include "game/data/LevelData.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/data/DataInitial.h"
#include "game/data/DataTestSupport.h"

TEST(LevelData, OrderFileRecords) {
    LevelData d(false);
    ASSERT_TRUE(d.parseLevelInf(2, R"(<?xml version="1.0" ?>
<!--levelDataInf-->
<levelDataConfig>
  <createMonsters order="3">
    <monster mId="9" aId="13" pId="1" pAId="2" posX="120" posY="-40" mType="1" explodeE="1"
             data8="8" data9="9" data10="10" data11="11" extra="5"/>
    <monster aId="1"/>
  </createMonsters>
  <createItems number="6"/>
  <createMonsters/>
</levelDataConfig>)", "hard fixture"));
    auto* hard = d.getHardLevelDataInf();
    ASSERT_EQ(hard->size(), 3u);
    const MonsterOrder* o = (*hard)[0];
    EXPECT_EQ(o->order, 3);
    EXPECT_EQ(o->name, "createMonsters");
    ASSERT_EQ(o->spawns.size(), 2u);
    const CreateMInf& a = *o->spawns[0];
    EXPECT_EQ(a.mId, 9);
    EXPECT_EQ(a.aId, 13);
    EXPECT_EQ(a.pId, 1);
    EXPECT_EQ(a.pAId, 2);
    EXPECT_FLOAT_EQ(a.posX, 120.f);
    EXPECT_FLOAT_EQ(a.posY, -40.f);
    EXPECT_EQ(a.mType, 1);
    EXPECT_EQ(a.explodeE, 1);
    EXPECT_EQ(a.data8, 8);
    EXPECT_EQ(a.data11, 11);
    const CreateMInf& b = *o->spawns[1];  // absent attributes are 0
    EXPECT_EQ(b.mId, 0);
    EXPECT_EQ(b.aId, 1);
    EXPECT_FLOAT_EQ(b.posX, 0.f);

    EXPECT_EQ((*hard)[1]->name, "createItems");
    EXPECT_EQ((*hard)[1]->order, 6);  // first attribute, whatever its name
    EXPECT_TRUE((*hard)[1]->spawns.empty());
    EXPECT_EQ((*hard)[2]->order, 0);
    EXPECT_TRUE(d.getEasyLevelDataInf()->empty());
    EXPECT_EQ(CreateMInf().mId, -1);

    // A repeated attribute: the first value counts (logged), and the rest of the file still does.
    eng::resetLogErrorCount();
    ASSERT_TRUE(d.parseLevelInf(0, "<c><createMonsters order=\"1\"><monster mId=\"1\" aId=\"4\" mId = '2'/>"
                                   "</createMonsters><createItems order=\"2\" order=\"5\"><monster mId=\"7\"/>"
                                   "</createItems></c>", "dup"));
    EXPECT_EQ(eng::logErrorCount(), 2);
    auto* easy = d.getEasyLevelDataInf();
    ASSERT_EQ(easy->size(), 2u);
    ASSERT_EQ((*easy)[0]->spawns.size(), 1u);
    EXPECT_EQ((*easy)[0]->spawns[0]->mId, 1);
    EXPECT_EQ((*easy)[0]->spawns[0]->aId, 4);
    EXPECT_EQ((*easy)[1]->order, 2);
    ASSERT_EQ((*easy)[1]->spawns.size(), 1u);
    EXPECT_EQ((*easy)[1]->spawns[0]->mId, 7);
}

TEST(LevelData, SequenceAndRoleBeginIndex) {
    ScopedDataDir dir;
    dir.useAsAssetRoot();
    dir.write("levelData/level1.xml", "<s><w><t>0</t><t>1</t></w></s>");
    dir.write("levelData/level2.xml", "<s/>");
    dir.write("levelData/level3.xml", "<s><w/></s>");
    dir.write("levelData/level4.xml", "<s></s>");
    dir.write("levelData/level5.xml", "<s><a><t>2</t></a><b><t> 4 </t></b></s>");
    LevelData d(false);
    d.getSpriteType() = {7, 7, 7};  // reading file 1 starts the sequence afresh
    for (int n = 1; n <= 5; ++n) d.reSetLevelData(n);
    EXPECT_EQ(d.getSpriteType(), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(d.getRoleBeginIndex(), 2);

    // An empty fifth file: the index is the sequence length.
    LevelData e(false);
    ASSERT_TRUE(e.parseSpriteType(1, "<s><w><t>3</t><t>x</t><t>5</t></w></s>", "one"));
    ASSERT_TRUE(e.parseSpriteType(5, "<s><w/></s>", "five"));
    EXPECT_EQ(e.getSpriteType(), (std::vector<int>{3, 0, 5}));
    EXPECT_EQ(e.getRoleBeginIndex(), 3);
}

TEST(LevelData, MissingAndMalformedFilesLeaveEmptyLists) {
    ScopedDataDir dir;
    dir.useAsAssetRoot();
    dir.write("levelData/easyLevel.xml", "<levelDataConfig><createMonsters order=\"1\"><monster mId=");
    dir.write("levelData/level1.xml", "\xff\xfe<s/>");
    eng::resetLogErrorCount();
    LevelData d(true);
    EXPECT_GT(eng::logErrorCount(), 12);  // every file, plus every empty list
    EXPECT_TRUE(d.getEasyLevelDataInf()->empty());
    EXPECT_TRUE(d.getFenceDataInf()->empty());
    EXPECT_TRUE(d.getSpriteType().empty());
    EXPECT_EQ(d.getRoleBeginIndex(), 0);
    EXPECT_FALSE(d.parseLevelInf(7, "<a/>", "bad index"));
}

// Every table must hold groups (the spawner picks one at random), every id a group names must be
// defined, and easy groups may be spawned as items by a "createItems" event, so their monster ids
// must also be item ids.
TEST(LevelData, RealLevelFilesAreCompleteAndConsistent) {
    ScopedDataDir dir;
    useRealAssets();
    eng::resetLogErrorCount();
    LevelData d(true);
    DataInitial defs(true);
    EXPECT_EQ(eng::logErrorCount(), 0);
    std::vector<MonsterOrder*>* lists[] = {
        d.getEasyLevelDataInf(), d.getMiddleLevelDataInf(),   d.getHardLevelDataInf(),
        d.getTankPlaneLevelDataInf(), d.getTeachingLevelDataInf(), d.getSolderM6DataInf(),
        d.getFenceDataInf()};
    for (int i = 0; i < LevelData::kOrderFileCount; ++i) {
        ASSERT_FALSE(lists[i]->empty()) << LevelData::kOrderFiles[i];
        for (const MonsterOrder* o : *lists[i]) {
            ASSERT_TRUE(o->name == "createMonsters" || o->name == "createItems") << o->name;
            EXPECT_FALSE(o->spawns.empty()) << LevelData::kOrderFiles[i] << " order " << o->order;
            for (const CreateMInf* s : o->spawns) {
                if (o->name == "createItems" || i == 0) {
                    EXPECT_TRUE(defs.getItemDataById(s->mId)) << LevelData::kOrderFiles[i] << " " << s->mId;
                }
                if (o->name == "createMonsters") {
                    EXPECT_TRUE(defs.getMDataById(s->mId)) << LevelData::kOrderFiles[i] << " " << s->mId;
                }
            }
        }
    }
    const auto& seq = d.getSpriteType();
    ASSERT_FALSE(seq.empty());
    EXPECT_LT(d.getRoleBeginIndex(), int(seq.size()));  // the repeating part is not empty
    // Endless mode opens gently: only easy and fence groups in the first entries.
    for (size_t i = 0; i < 8 && i < seq.size(); ++i) EXPECT_TRUE(seq[i] == 0 || seq[i] == 3 || seq[i] == 6) << i;
}
