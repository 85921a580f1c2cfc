// The level's events on a real level controller (null render device, the generated asset tree):
// what each event creates and where, the monster z-order counter, item columns and power-ups,
// group tables and the endless walk, speed steps, boss warnings, and the track the map drives.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Scene.h"
#include "engine/effects/TMXTiledMap.h"
#include "game/level/LevelTestSupport.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/data/LevelData.h"
#include "game/frame/GlobalState.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapEvents.h"
#include "game/level/MapNode.h"

namespace {

using Props = std::initializer_list<std::pair<const char*, const char*>>;

LevelEvent event(const std::string& name, Props props) {
    LevelEvent e;
    e.name = name;
    for (const auto& [k, v] : props) e.properties.push_back({k, v});
    return e;
}

// A level run built the way the loading screen builds it (story level 2 unless a test says
// otherwise), its track held still so that only the events a test hands over spawn anything.
class Spawn : public LevelStage {
public:
    void SetUp() override {
        LevelStage::SetUp();
        eng::resetAssertCount();
        profile()->currentLevel = 2;
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/mainUi/maniUi.plist");
    }

    LevelLayer* start(bool holdTrack = true) { return startLevel(holdTrack); }
    const std::vector<MonsterSprite*>& monsters() const { return level_->getSpriteManager()->getMonsterSpriteList(); }
    const std::vector<ItemSprite*>& items() const { return level_->getSpriteManager()->getItemSpriteList(); }
    void monster(const char* id, Props more = {}) {
        LevelEvent e = event("createMonster", {{"mId", id}, {"mType", "1"}, {"aId", "1"}, {"posY", "300"}});
        for (const auto& [k, v] : more) e.properties.push_back({k, v});
        level_->parseEvent(e);
    }
};

// --- event names --------------------------------------------------------------------------------

TEST_F(Spawn, MonsterEventsMatchByTheirFirstThirteenCharactersAndOthersAreIgnored) {
    start();
    struct Case {
        const char* name;
        bool creates;
    };
    for (const Case& c : {Case{"createMonster", true}, Case{"createMonsters", true}, Case{"createMonsterXYZ", true},
                          Case{"createMonste", false}, Case{"CreateMonster", false}, Case{"", false},
                          Case{"somethingElse", false}}) {
        const size_t before = monsters().size();
        level_->parseEvent(event(c.name, {{"mId", "7"}, {"mType", "1"}, {"aId", "1"}, {"posY", "200"}}));
        EXPECT_EQ(monsters().size(), before + (c.creates ? 1 : 0)) << '"' << c.name << '"';
    }
    // What the event says reaches the monster: id, pattern and side; pAId and explodeE do not.
    level_->parseEvent(event("createMonster", {{"mId", "12"}, {"aId", "3"}, {"mType", "0"}, {"posX", "40"},
                                               {"posY", "150"}, {"pAId", "9"}, {"explodeE", "1"}, {"data8", "4"}}));
    const MonsterSprite* m = monsters().back();
    EXPECT_EQ(m->getMonsterId(), 12);
    EXPECT_EQ(m->getMInf()->aId, 3);
    EXPECT_EQ(m->getMInf()->mType, 0);
    EXPECT_EQ(m->getMInf()->data8, 4);
    EXPECT_EQ(m->getMInf()->pAId, 0);
    EXPECT_EQ(m->getMInf()->explodeE, 0);
    EXPECT_EQ(m->getParent(), level_->getMapNode());
}

TEST_F(Spawn, UnknownMonsterIdsAreReportedAndSkippedAndTheLevelGoesOn) {
    start();
    std::vector<std::string> logged;
    eng::setLogSink([&](eng::LogLevel, const std::string& line) { logged.push_back(line); });
    monster("99");
    level_->parseEvent(event("createMonster", {{"mType", "1"}}));  // no mId at all
    eng::resetLogSink();
    EXPECT_TRUE(monsters().empty());
    EXPECT_EQ(eng::assertCount(), 2);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Assert failed: data get error!"), logged.end());
    // The z-order counter is untouched by what was never created.
    EXPECT_EQ(LevelLayer::getMonsterZOrder(), 2000);
    eng::resetLogErrorCount();
    monster("7");
    frames(2);
    EXPECT_EQ(monsters().size(), 1u);
}

TEST_F(Spawn, TheLevelSixBossComesOnlyAfterExactlySixJets) {
    start();
    const LevelEvent boss = event("createLevel6Boss", {{"mId", "20"}, {"aId", "16"}, {"mType", "1"}, {"posY", "250"}});
    for (int jets : {0, 5, 7}) {
        while (level_->getCountKillJet() < jets) level_->addOneCountKillJet();
        level_->parseEvent(boss);
        EXPECT_TRUE(monsters().empty()) << jets << " jets";
        if (jets == 5) {
            level_->addOneCountKillJet();
            level_->parseEvent(boss);
            ASSERT_EQ(monsters().size(), 1u);
            EXPECT_EQ(monsters().back()->getMonsterId(), 20);
            level_->getSpriteManager()->removeMonster(monsters().back());
        }
    }
}

TEST_F(Spawn, TheSprintOfferEventShowsTheOfferAndATipShowsItsScreen) {
    profile()->sprint = 1;
    start();
    level_->parseEvent(event("showUseSpeedUPUI", {}));
    EXPECT_TRUE(level_->sprintOfferShown());
    // The tip screen itself is tested with the end-of-run screens.
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("tips/gameTips.plist");
    level_->parseEvent(event("addTips", {{"tipsId", "3"}}));
    EXPECT_EQ(level_->getTipShown(), 3);
    EXPECT_TRUE(monsters().empty());
    EXPECT_TRUE(items().empty());
}

// --- monsters -----------------------------------------------------------------------------------

TEST_F(Spawn, GroundUnitsStackBehindEachOtherAndAnythingElseResetsTheCounter) {
    start();
    struct Step {
        const char* id;
        int z;
    };
    // Three ground units (3) stack; a drone (7) resets; 2 and 5 stack like 3; the dive bomber (8)
    // takes 2001, the mine (14) 2003, the giant bomber (23) 2000.
    const Step steps[] = {{"3", 1999}, {"3", 1998}, {"3", 1997}, {"7", 2000}, {"3", 1999},
                          {"2", 1998}, {"5", 1997}, {"8", 2001}, {"4", 2000}, {"14", 2003}, {"23", 2000}};
    for (const Step& s : steps) {
        monster(s.id);
        ASSERT_FALSE(monsters().empty());
        EXPECT_EQ(monsters().back()->getZOrder(), s.z) << "monster " << s.id;
        EXPECT_EQ(LevelLayer::getMonsterZOrder(), s.z);
    }
    // The counter never reaches 0: from 1 a ground unit gets 2.
    LevelLayer::setMonsterZOrder(1);
    EXPECT_EQ(LevelLayer::nextMonsterZOrder(3), 2);
    EXPECT_EQ(LevelLayer::nextMonsterZOrder(4), 1);
    EXPECT_EQ(LevelLayer::nextMonsterZOrder(2), 2);
}

TEST_F(Spawn, FenceDisabledHeroesMeetNoFences) {
    start();
    level_->getHeroSprite()->setFenceDisabled(true);
    monster("2");
    monster("5");
    CreateMInf inf;
    inf.mId = 5;
    level_->createMonstersById(inf);
    EXPECT_TRUE(monsters().empty());
    monster("3");
    EXPECT_EQ(monsters().size(), 1u);
}

TEST_F(Spawn, ABossEventHoldsTheGroupsAndShowsItsWarningForTwoSeconds) {
    start();
    level_->parseEvent(event("createMonster", {{"mId", "9"}, {"mType", "1"}, {"aId", "1"}, {"posY", "320"}}));
    // Held where it entered, its bombing off: it neither reaches the hero, nor leaves, nor adds
    // monsters while the test counts them.
    ASSERT_EQ(monsters().size(), 1u);
    monsters()[0]->stopAllActions();
    monsters()[0]->unscheduleAllSelectors();
    EXPECT_TRUE(level_->getAddMPause());
    EXPECT_EQ(soundCount("music/alert.mp3"), 1);
    auto warning = [&]() -> eng::Node* {
        for (eng::Node* c : level_->getMapNode()->getChildren())
            if (c->getZOrder() == 5555) return c;
        return nullptr;
    };
    ASSERT_NE(warning(), nullptr);
    EXPECT_EQ(warning()->getPosition(), eng::Vec2(700, 320));  // from the right: (W - 100, posY)
    frames(110);
    EXPECT_NE(warning(), nullptr);
    frames(15);
    EXPECT_EQ(warning(), nullptr);
    // Held: groups of monsters wait, monsters named by an event still come, item groups too.
    LevelData data(false);
    ASSERT_TRUE(data.parseLevelInf(0, "<c><createMonsters order='1'><monster mId='7' aId='1' mType='1' posY='200'/>"
                                      "</createMonsters></c>", "easy"));
    ASSERT_TRUE(data.parseLevelInf(1, "<c><createItems order='1'><monster mId='0' mType='1' posX='10' posY='90'/>"
                                      "</createItems></c>", "middle"));
    level_->useLevelData(&data);
    level_->spawnGroup(level_->getMonsterDataByType(0));
    EXPECT_EQ(monsters().size(), 1u);
    monster("7");
    EXPECT_EQ(monsters().size(), 2u);
    level_->spawnGroup(level_->getMonsterDataByType(1));
    EXPECT_EQ(items().size(), 1u);
    EXPECT_EQ(level_->getAllOrders(), 1);
    // A sprinting hero keeps the hold on; after the sprint it can be lifted.
    level_->getHeroSprite()->setSpeedUpState(true);
    level_->setAddMPause(false);
    EXPECT_TRUE(level_->getAddMPause());
    level_->getHeroSprite()->setSpeedUpState(false);
    level_->setAddMPause(false);
    level_->spawnGroup(level_->getMonsterDataByType(0));
    EXPECT_EQ(monsters().size(), 3u);
    EXPECT_EQ(level_->getAllOrders(), 2);
    level_->useLevelData(LevelData::sharedLevelData());
}

TEST_F(Spawn, GroupBossesAreAnnouncedOverTheLevelAtTheirTipPositions) {
    start();
    LevelData data(false);
    ASSERT_TRUE(data.parseLevelInf(2, "<c><createMonsters order='1'>"
                                      "<monster mId='10' aId='1' mType='0' posX='30' posY='260'/>"
                                      "<monster mId='7' aId='1' mType='1' posY='200'/></createMonsters></c>", "hard"));
    level_->useLevelData(&data);
    level_->spawnGroup(level_->getMonsterDataByType(2));
    EXPECT_TRUE(level_->getAddMPause());
    EXPECT_EQ(monsters().size(), 2u);
    EXPECT_EQ(monsters()[0]->getZOrder(), 2);  // groups put monsters at z 2 (4 for id 0)
    std::vector<eng::Node*> signs;
    for (eng::Node* c : level_->getChildren())
        if (c->getZOrder() == 555555) signs.push_back(c);
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0]->getPosition(), eng::Vec2(62, 260));  // from the left: (int(800 × 100 / 1280), posY)
    level_->useLevelData(LevelData::sharedLevelData());
}

TEST_F(Spawn, TipPositionsBySideAndTheSlantedEntry) {
    start();
    struct Case {
        int mType, aId;
        float posX, posY;
        int data8, data9;
        eng::Vec2 want;
    };
    const Case cases[] = {
        {0, 1, 30, 260, 0, 0, {62, 260}},
        {1, 1, 30, 260, 0, 0, {700, 260}},
        {2, 1, 300, 50, 0, 0, {300, float(int(0.667f * 520))}},
        {3, 1, 300, 50, 0, 0, {300, 100}},
        {7, 1, 300, 50, 0, 0, {0, 0}},
        // Slanted from the right, from (840, 300) towards (640 × 800 / 1280, 100) = (400, 100):
        // y = posY + tan(angle of (-440, -200)) × posX.
        {1, 5, 40, 300, 640, 100, {700, 300 + 40 * 200.0f / 440}},
    };
    for (const Case& c : cases) {
        CreateMInf inf;
        inf.mType = c.mType;
        inf.aId = c.aId;
        inf.posX = c.posX;
        inf.posY = c.posY;
        inf.data8 = c.data8;
        inf.data9 = c.data9;
        const eng::Vec2 p = level_->getTipPos(inf, 100, 100);
        EXPECT_NEAR(p.x, c.want.x, 1e-3) << "mType " << c.mType << " aId " << c.aId;
        EXPECT_NEAR(p.y, c.want.y, 1e-2) << "mType " << c.mType << " aId " << c.aId;
    }
}

// --- items --------------------------------------------------------------------------------------

TEST_F(Spawn, AnItemEventMakesAColumnFiftyApartAndPowerUpsDropInFromTheTopRight) {
    start();
    level_->parseEvent(event("createItem", {{"mId", "0"}, {"data8", "3"}, {"mType", "1"}, {"posX", "40"}, {"posY", "100"}}));
    ASSERT_EQ(items().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items()[size_t(i)]->getPosition(), eng::Vec2(840, 100 + 50.0f * float(i)));
        EXPECT_EQ(items()[size_t(i)]->getMoveType(), 1);  // coins scroll with the ground
        EXPECT_EQ(items()[size_t(i)]->getParent(), level_->getMapNode()->getItemBatch());
    }
    // The coins move with the map: 7 points a frame at 420 points per second.
    frames(1);
    EXPECT_NEAR(items()[0]->getPositionX(), 833, 1e-3);

    level_->parseEvent(event("createItem", {{"mId", "2"}, {"data8", "3"}, {"mType", "1"}, {"posX", "40"}, {"posY", "100"}}));
    ASSERT_EQ(items().size(), 6u);
    for (size_t i = 3; i < 6; ++i) {
        const ItemSprite* cover = items()[i];
        EXPECT_GE(cover->getPositionX(), 800);
        EXPECT_LT(cover->getPositionX(), 1000);
        EXPECT_EQ(cover->getPositionY(), 480);
        EXPECT_EQ(cover->getMoveType(), -1);
        EXPECT_EQ(cover->getParent(), level_->getMapNode());
        EXPECT_EQ(cover->getZOrder(), 2);
        EXPECT_NE(cover->getStreak(), nullptr);
    }
    // The power-up drifts 800 points left in 2 s, bobbing up to 200 points.
    const float x0 = items()[3]->getPositionX();
    float top = 0;
    for (int f = 0; f < 60; ++f) {
        frames(1);
        top = std::max(top, items()[3]->getPositionY());
    }
    EXPECT_NEAR(items()[3]->getPositionX(), x0 - 400, 15);
    EXPECT_NEAR(top, 680, 2);

    // Ids above 30 and empty columns make nothing; over-long columns are held to 20.
    level_->createItem(31, 1, {400, 200});
    level_->parseEvent(event("createItem", {{"mId", "0"}, {"data8", "0"}}));
    EXPECT_EQ(items().size(), 6u);
    level_->parseEvent(event("createItem", {{"mId", "0"}, {"data8", "500"}, {"mType", "1"}}));
    EXPECT_EQ(items().size(), 26u);
}

TEST_F(Spawn, MagnetsSendNewItemsStraightToTheHero) {
    start();
    HeroSprite* hero = level_->getHeroSprite();
    hero->setMoneyMagnetState(true);
    level_->createItem(0, 1, {500, 200});
    EXPECT_EQ(items().back()->getMoveType(), 0);
    hero->setMoneyMagnetState(false);
    level_->createItem(0, 2, {500, 200});  // action 2 always homes
    EXPECT_EQ(items().back()->getMoveType(), 0);
    level_->createItem(0, 5, {500, 200});  // any other action: left alone
    EXPECT_EQ(items().back()->getMoveType(), 1);
    hero->setItemMagnetState(true);
    level_->createItem(3, 1, {500, 200});
    EXPECT_EQ(items().back()->getMoveType(), 0);
}

TEST_F(Spawn, CoinShowersByMonsterType) {
    struct Case {
        int type, r, q, coins;
    };
    for (const Case& c : {Case{0, 3, 0, 0}, Case{9, 4, 0, 59}, Case{9, 5, 0, 55}, Case{9, 9, 0, 59},
                          Case{10, 0, 0, 57}, Case{10, 6, 0, 63}, Case{10, 7, 0, 57}, Case{11, 7, 0, 15},
                          Case{11, 8, 0, 8}, Case{11, 0, 0, 8}, Case{3, 0, 19, 6}, Case{3, 0, 20, 4},
                          Case{3, 0, 49, 4}, Case{3, 0, 50, 3}})
        EXPECT_EQ(LevelLayer::moneyCountOf(c.type, c.r, c.q), c.coins) << c.type << " " << c.r << " " << c.q;

    start();
    level_->shootMoney(9, {400, 200});
    const size_t n = items().size();
    EXPECT_GE(n, 55u);
    EXPECT_LE(n, 59u);
    for (const ItemSprite* coin : items()) {
        EXPECT_EQ(coin->getItemId(), 0);
        EXPECT_EQ(coin->getMoveType(), -2);
    }
    // Up first; then those within the hero's magnet reach home in on it (where the pick-up
    // takes them), the rest fall off the screen and are taken out.
    frames(18);
    EXPECT_GT(items().front()->getPositionY(), 350);
    frames(240);
    for (const ItemSprite* coin : items()) EXPECT_EQ(coin->getPosition(), level_->getPlayerPos());
    const size_t left = items().size();
    level_->shootMoneyByType(1, 10, {400, 200});  // only kind 0 shoots
    EXPECT_EQ(items().size(), left);
}

// --- groups, the endless walk and speed steps ---------------------------------------------------

// One group per table, each with a monster of its own id, so the monster tells the table.
constexpr int kTableMonster[7] = {1, 7, 12, 13, 15, 6, 2};

void fillTables(LevelData& data) {
    for (int t = 0; t < 7; ++t) {
        const std::string text = "<c><createMonsters order='1'><monster mId='" + std::to_string(kTableMonster[t]) +
                                 "' aId='1' mType='1' posY='250'/></createMonsters></c>";
        ASSERT_TRUE(data.parseLevelInf(t, text, "table " + std::to_string(t)));
    }
}

TEST_F(Spawn, GroupTypesSelectTheirTables) {
    const int tables[] = {0, 1, 2, 0, 3, 5, 6, 6, 6};
    for (int type = 0; type < 9; ++type) EXPECT_EQ(LevelLayer::orderTableOf(type), tables[type]) << type;
    EXPECT_EQ(LevelLayer::orderTableOf(-1), 6);

    start();
    LevelData data(false);
    fillTables(data);
    level_->useLevelData(&data);
    level_->spawnGroup(level_->getMonsterDataByType(7));
    ASSERT_EQ(monsters().size(), 1u);
    EXPECT_EQ(monsters().back()->getMonsterId(), 2);  // type 7: the fence table
    // An empty table is reported and spawns nothing.
    LevelData empty(false);
    level_->useLevelData(&empty);
    EXPECT_EQ(level_->getMonsterDataByType(1), nullptr);
    EXPECT_EQ(eng::logErrorCount(), 1);
    eng::resetLogErrorCount();
    level_->useLevelData(LevelData::sharedLevelData());
}

TEST_F(Spawn, TheEndlessWalkRestartsAfterTheRoleBeginIndexEveryTwoSeconds) {
    profile()->gameMode = 2;
    start();
    LevelData data(false);
    fillTables(data);
    ASSERT_TRUE(data.parseSpriteType(1, "<s><w><t>0</t><t>1</t><t>2</t></w></s>", "one"));
    ASSERT_TRUE(data.parseSpriteType(5, "<s><w><t>3</t><t>4</t><t>7</t></w></s>", "five"));
    ASSERT_EQ(data.getRoleBeginIndex(), 3);
    level_->useLevelData(&data);
    EXPECT_EQ(level_->getMapNode()->getTrack(), nullptr);
    // Nothing may end the walk: a hero brought down would open the revive offer.
    level_->getHeroSprite()->setInvincible(true);

    // Which table each 2 s step drew from (-1: an empty step).
    std::vector<int> used;
    int index = level_->getSpawnIndex();
    int appeared = level_->getCountMonsterAppear();
    int lastFrame = 0;
    for (int f = 1; f <= 130 * 12 && used.size() < 12; ++f) {
        frames(1);
        if (level_->getSpawnIndex() == index) continue;
        EXPECT_EQ(level_->getSpawnIndex(), used.size() == 6 || used.size() == 9 ? 4 : index + 1);
        if (lastFrame) {
            EXPECT_NEAR(f - lastFrame, 121, 1);  // every 2 s
        }
        lastFrame = f;
        index = level_->getSpawnIndex();
        int table = -1;
        if (level_->getCountMonsterAppear() > appeared) {
            const int id = monsters().back()->getMonsterId();
            table = int(std::find(std::begin(kTableMonster), std::end(kTableMonster), id) - std::begin(kTableMonster));
        }
        appeared = level_->getCountMonsterAppear();
        used.push_back(table);
    }
    // Types 0 1 2 3 4 7 → easy, middle, hard, easy, tank-and-plane, fence; then one empty step
    // and entries 4 and 5 (after the role-begin index 3), again and again.
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0, 3, 6, -1, 3, 6, -1, 3, 6}));
    level_->useLevelData(LevelData::sharedLevelData());
}

TEST_F(Spawn, EveryThirtySixthGroupSpeedsTheLevelUp) {
    start();
    MapNode* map = level_->getMapNode();
    const float actionTime = ToolsFun::sharedTools()->getActionTime();
    for (int i = 0; i < 35; ++i) level_->addAllOrders(1);
    EXPECT_EQ(level_->getAllOrders(), 35);
    EXPECT_EQ(map->getLayer(MapNode::kGroundLayer).baseSpeed, 420);
    level_->addAllOrders(1);
    EXPECT_EQ(level_->getAllOrders(), 0);
    EXPECT_EQ(map->getLayer(MapNode::kGroundLayer).baseSpeed, 435);
    EXPECT_NEAR(ToolsFun::sharedTools()->getActionTime(), actionTime - 0.06f, 1e-5);
}

// --- the track the map drives -------------------------------------------------------------------

TEST_F(Spawn, TheMapStartsItsTrackAndAPauseStretchesTheRest) {
    start(false);
    MapNode* map = level_->getMapNode();
    MapEvents* track = map->getTrack();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getFileName(), "levelData/level2.tmx");
    EXPECT_EQ(track->getMap()->getParent(), map);
    EXPECT_FALSE(track->getTrackFailed());
    const float w = track->getMapLength();
    // The first run covers 800 + W points in W / 90 s.
    const float firstSpeed = (800 + w) / (w / 90);
    frames(119);
    EXPECT_NEAR(track->getMapPositionX(), 800 - firstSpeed * 2, 2);
    EXPECT_NEAR(map->getMapEventParsePercent(), (800 - track->getMap()->getPositionX()) / track->getLastX(), 1e-4);
    // Paused, it stands; resumed, the remaining x + W points take the full W / 90 s.
    map->pauseMapEventMove();
    const int x = track->getMapPositionX();
    frames(60);
    EXPECT_EQ(track->getMapPositionX(), x);
    map->resumeMapEventMove();
    frames(600);
    const float speed = (float(x) + w) / (w / 90);
    EXPECT_NEAR(track->getMapPositionX(), float(x) - speed * 10, 3);
    EXPECT_FALSE(map->eventParseOver());
    // Events have been turned into monsters and coins meanwhile.
    EXPECT_GT(track->getNextIndex(), 0);
    EXPECT_GT(monsters().size() + items().size(), 0u);
}

TEST_F(Spawn, EndlessRunsHaveNoTrack) {
    profile()->gameMode = 2;
    start(false);
    MapNode* map = level_->getMapNode();
    EXPECT_EQ(map->getTrack(), nullptr);
    EXPECT_EQ(map->getMapEvent(), nullptr);
    EXPECT_TRUE(map->eventParseOver());
    EXPECT_EQ(map->getMapEventParsePercent(), 0);
    EXPECT_FALSE(map->getTrackFailed());
    map->pauseMapEventMove();
    map->resumeMapEventMove();
    frames(10);
    EXPECT_FALSE(level_->getGameOverPassState());
}

TEST_F(Spawn, AMissingTrackRunsButIsNeverPassed) {
    profile()->currentLevel = 8;  // there is no levelData/level8.tmx
    start(false);
    EXPECT_EQ(eng::logErrorCount(), 1);
    eng::resetLogErrorCount();
    MapNode* map = level_->getMapNode();
    ASSERT_NE(map->getTrack(), nullptr);
    EXPECT_TRUE(map->getTrackFailed());
    frames(120);
    EXPECT_TRUE(map->eventParseOver());
    EXPECT_TRUE(monsters().empty());
    EXPECT_FALSE(level_->getGameOverPassState());
    EXPECT_EQ(level_->getRunState(), LevelLayer::RunState::Running);
}

}  // namespace
