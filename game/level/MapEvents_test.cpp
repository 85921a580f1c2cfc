/*
 * Tests the event track by writing small TMX files into a scratch asset folder, loading them
 * through MapEvents and stepping the director frame by frame. The text helpers build a map from
 * object and property fragments, and the fixture supplies the scene and a tiny set of monster and
 * item tables. The cases cover sorting, due times, pauses, progress, rejected objects and unusable
 * files. Many expectations rest on the logged error count, so loops over several cases reset it
 * before each load.
 */
#include "game/level/MapEvents.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/TMXTiledMap.h"
#include "game/data/DataInitial.h"
#include "game/data/DataTestSupport.h"
#include "game/frame/GlobalState.h"

namespace {

// At this step length 60 frames make one second, so step(300) stands for 5 s.
constexpr float kFrame = 1.0f / 60.0f;

// A track of `widthTiles` 30-pixel tiles, 16 rows (480 pixels), holding `objects` as written.
std::string track(int widthTiles, const std::string& objects) {
    // With 16 rows of 30 pixels the map is 480 high, so an object written at y 0 becomes an event
    // at y 480.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(widthTiles) +
           "\" height=\"16\" tilewidth=\"30\" tileheight=\"30\" infinite=\"0\">\n"
           " <objectgroup id=\"1\" name=\"object1\">\n" +
           objects + " </objectgroup>\n</map>\n";
}

// An empty name leaves the attribute out altogether, which is how the tests make a nameless
// object. props is a run of prop() results and is wrapped in one properties element.
std::string object(const std::string& name, int x, int y, const std::string& props = "") {
    std::string s = " <object";
    if (!name.empty()) s += " name=\"" + name + "\"";
    s += " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\">";
    if (!props.empty()) s += "<properties>" + props + "</properties>";
    return s + "</object>\n";
}

std::string prop(const std::string& k, const std::string& v) {
    return "<property name=\"" + k + "\" value=\"" + v + "\"/>";
}

// Each test gets its own folder, tables and scene. The tables are passed to MapEvents directly, so
// the id checks depend on the few entries parsed in SetUp and not on the game's default source.
class MapEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes the folder the asset root, so that a relative name such as "levelData/t.tmx" finds
        // the file that load() writes.
        dir.useAsAssetRoot();
        // Monster ids 3 and 10 and item id 0 are the only ones known. The cases below use 3 as a
        // valid monster but an invalid item.
        ASSERT_TRUE(tables.parseMonsterData(R"(<r><m ID="3" enemyDescribe="wreck"/><m ID="10" enemyDescribe="jet"/></r>)"));
        ASSERT_TRUE(tables.parseItemData(R"(<r><i itemId="0" itemName="coin" itemDesc="c"/></r>)"));
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        step(1);
    }
    void TearDown() override { resetGameState(); }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) eng::Director::instance().step(kFrame);
    }
    // Writes the text first and then constructs the track from it. A test that needs two tracks
    // side by side gives the second one another file name.
    std::unique_ptr<MapEvents> load(const std::string& text, const std::string& name = "levelData/t.tmx") {
        dir.write(name, text);
        return std::make_unique<MapEvents>(name, scene, &tables);
    }
    // Flattens the events to "name@x,y" in track order, so one comparison checks order, positions
    // and count together.
    std::vector<std::string> names(MapEvents& m) {
        std::vector<std::string> out;
        for (auto& e : m.getEvents()) out.push_back(e->name + "@" + std::to_string(e->x) + "," + std::to_string(e->y));
        return out;
    }

    ScopedDataDir dir;
    DataInitial tables{false};
    eng::Scene* scene = nullptr;
};

TEST_F(MapEventsTest, EventsAreSortedByXThenYAndEqualPositionsKeepFileOrder) {
    // y in the file counts down from the top of the 480-pixel map; the events count up.
    auto m = load(track(40, object("c", 300, 380) + object("b", 300, 100) + object("a", 100, 0) +
                                object("d", 300, 100, prop("mId", "3")) + object("", 50, 470) +
                                object("e", 300, 100)));
    // The written y values are turned over: 380 becomes 480 - 380 = 100, so c comes before b, d
    // and e at 380. Those three share a position and keep the order they were written in.
    EXPECT_EQ(names(*m), (std::vector<std::string>{"@50,10", "a@100,480", "c@300,100", "b@300,380", "d@300,380",
                                                   "e@300,380"}));
    // Five unknown names and one missing name give six messages, yet all six objects stay in the
    // track.
    EXPECT_EQ(eng::logErrorCount(), 6);  // unknown names and the object without one are reported
    EXPECT_FALSE(m->getTrackFailed());
    // Properties come as strings after the object's attributes.
    const LevelEvent& d = *m->getEvents()[4];
    // The four entries are name, x, y and then mId, so the custom property is at index 3.
    ASSERT_EQ(d.properties.size(), 4u);
    EXPECT_EQ(d.properties[3].key, "mId");
    EXPECT_EQ(d.properties[3].value, "3");
    EXPECT_EQ(d.getInt("mId", -1), 3);
    // The key is absent here, so the fallback is returned.
    EXPECT_EQ(d.getInt("aId", -1), -1);
    // The map waits at the right edge of the screen, a child of the scrolling map at z -1.
    EXPECT_EQ(m->getMap()->getParent(), scene);
    EXPECT_EQ(m->getMap()->getZOrder(), -1);
    EXPECT_EQ(m->getMapPositionX(), 800);
    // 40 tiles of 30 pixels.
    EXPECT_FLOAT_EQ(m->getMapLength(), 1200);
    EXPECT_FLOAT_EQ(m->getLastX(), 300);
}

// All three events sit at x 0 and fall due together, which shows that a request still returns one
// at a time.
TEST_F(MapEventsTest, DueEventsComeOutOnePerRequestAndAnEventAtZeroOnlyOnceTheMapMoved) {
    auto m = load(track(40, object("createMonster", 0, 0, prop("mId", "3")) + object("createItems", 0, 10) +
                                object("addTips", 0, 20)));
    // 0 + 800 < 800 is false, so the event has to wait for the map to move.
    EXPECT_EQ(m->getIsAbledEvent(), nullptr);  // x 0 at the right edge is not yet past it
    // Time alone must not move the map before resumeMapAction is called.
    step(5);
    EXPECT_EQ(m->getMapPositionX(), 800);  // not started
    m->resumeMapAction();
    step(1);
    ASSERT_LT(m->getMapPositionX(), 800);
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) {
        LevelEvent* e = m->getIsAbledEvent();
        ASSERT_NE(e, nullptr);
        got.push_back(e->name);
        // Still false after the third event, although none is left: the flag needs one more
        // request that comes back empty.
        EXPECT_FALSE(m->getAllHandedOut());
    }
    // Written at y 0, 10 and 20, they become 480, 470 and 460, so the order is the reverse of the
    // file's.
    EXPECT_EQ(got, (std::vector<std::string>{"addTips", "createItems", "createMonster"}));  // by y, from the bottom
    EXPECT_EQ(m->getIsAbledEvent(), nullptr);
    EXPECT_TRUE(m->getAllHandedOut());
}

TEST_F(MapEventsTest, EveryRestartTakesTheFullTimeSoAPauseStretchesTheRest) {
    // W = 900: the map runs from 800 to -900 in 10 s when nothing stops it.
    auto m = load(track(30, object("createItems", 400, 0)));
    m->resumeMapAction();
    // The full way is 1700 pixels in 10 s, or 170 pixels a second. After 5 s the map has gone 850
    // and stands at 800 - 850 = -50. The tolerance of 3 is about one frame's movement.
    step(300);  // 5 s: half way, at -50
    EXPECT_NEAR(m->getMap()->getPositionX(), -50, 3);
    m->pauseMapAction();
    EXPECT_EQ(m->getMap()->getActionByTag(MapEvents::kMoveActionTag), nullptr);
    // Two seconds of frames while paused must leave the position unchanged.
    step(120);
    EXPECT_NEAR(m->getMap()->getPositionX(), -50, 3);
    m->resumeMapAction();
    ASSERT_NE(m->getMap()->getActionByTag(MapEvents::kMoveActionTag), nullptr);
    // The second leg runs at 85 pixels a second, so 5 s cover 425 pixels, from -50 to -475.
    step(300);  // the remaining 850 pixels take 10 s more, not 5
    EXPECT_NEAR(m->getMap()->getPositionX(), -475, 3);
    step(300);
    EXPECT_NEAR(m->getMap()->getPositionX(), -900, 0.01);
    step(60);
    EXPECT_NEAR(m->getMap()->getPositionX(), -900, 0.01);  // and then stays
}

TEST_F(MapEventsTest, ProgressRunsFromZeroToOneOverTheLastEvent) {
    auto m = load(track(40, object("createItems", 100, 0) + object("createItems", 400, 0)));
    EXPECT_FLOAT_EQ(m->getMovePercent(), 0);
    m->getMap()->setPositionX(600);
    // (800 - 600) / 400 = 0.5, measured against the last event at x 400 and not the first at 100.
    EXPECT_FLOAT_EQ(m->getMovePercent(), 0.5f);
    m->getMap()->setPositionX(-1000);
    // The raw value is 1800 / 400 = 4.5, which the clamp brings down to 1.
    EXPECT_FLOAT_EQ(m->getMovePercent(), 1);

    // Without events (a failed track) the bar stays empty until the track is handed out.
    auto none = load(track(40, ""), "levelData/none.tmx");
    EXPECT_FLOAT_EQ(none->getMovePercent(), 0);
    // This empty request is what sets the handed-out flag and so switches the progress from 0 to
    // 1.
    EXPECT_EQ(none->getIsAbledEvent(), nullptr);
    EXPECT_FLOAT_EQ(none->getMovePercent(), 1);
}

TEST_F(MapEventsTest, BadObjectsAreLoggedAndSkippedTheRestStays) {
    struct Case {
        const char* what;
        std::string obj;
    };
    // Each object must break exactly one rule that matters, or the test would not show which check
    // caught it. In the movement 5 case data8 900 is allowed and data9 -5 is refused. The huge
    // posX and tipsId are valid integers, so it is their range check that rejects them.
    // "createMonsters" is caught through the shared name prefix.
    const std::vector<Case> cases = {
        {"a property that is not a whole number", object("createMonster", 10, 0, prop("mId", "3") + prop("posX", "4.5"))},
        {"a property that is not a number", object("addTips", 10, 0, prop("tipsId", "two"))},
        {"a monster id the tables do not hold", object("createMonster", 10, 0, prop("mId", "99"))},
        {"the level 6 boss with an unknown id", object("createLevel6Boss", 10, 0, prop("mId", "22"))},
        {"an item id the tables do not hold", object("createItem", 10, 0, prop("mId", "3") + prop("data8", "1"))},
        {"a monster event without an id", object("createMonsters", 10, 0)},
        {"an item column beyond the limit", object("createItem", 10, 0, prop("mId", "0") + prop("data8", "5000"))},
        {"a position the map never brings on screen", object("createItems", 2001, 0)},
        // Numbers the leading digits would misread: 1e308 as 1, 3.4e38 as 3.
        {"an x in exponent form", " <object name=\"createItems\" x=\"1e308\" y=\"0\"></object>\n"},
        {"a y in exponent form", " <object name=\"createItems\" x=\"10\" y=\"3.4e38\"></object>\n"},
        {"a fractional x", " <object name=\"createItems\" x=\"10.5\" y=\"0\"></object>\n"},
        // Values outside what their action uses: the run could not end, or overflows.
        {"movement 15 with a direction beyond 0 ... 3",
         object("createMonster", 10, 0, prop("mId", "3") + prop("aId", "15") + prop("data10", "4"))},
        {"movement 15 without a direction", object("createMonster", 10, 0, prop("mId", "3") + prop("aId", "15"))},
        {"a movement the monsters do not have", object("createMonster", 10, 0, prop("mId", "3") + prop("aId", "19"))},
        {"movement 5 aimed off the screen",
         object("createMonster", 10, 0, prop("mId", "3") + prop("aId", "5") + prop("data8", "900") + prop("data9", "-5"))},
        {"a placement far off the screen", object("createMonster", 10, 0, prop("mId", "3") + prop("posX", "2147483647"))},
        {"a tip beyond the tip pictures", object("addTips", 10, 0, prop("tipsId", "2147483647"))},
        {"a negative tip", object("addTips", 10, 0, prop("tipsId", "-1"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::resetLogErrorCount();
        // The bad object stands between two good ones with known names, so a reader that stopped
        // at the first problem would lose "randCreateSprite". The good ones log nothing, which
        // makes the expected count exactly 1.
        auto m = load(track(40, object("createItems", 5, 0) + c.obj + object("randCreateSprite", 20, 0)));
        EXPECT_EQ(eng::logErrorCount(), 1);
        EXPECT_EQ(names(*m), (std::vector<std::string>{"createItems@5,480", "randCreateSprite@20,480"}));
        EXPECT_FALSE(m->getTrackFailed());
    }
    // The last position that still falls due: x + (-W) < 800.
    eng::resetLogErrorCount();
    // Values right at their limits must pass without a message: x 1999 ends at 1999 - 1200 = 799,
    // direction 3 is the highest for movement 15, and tip 7 is the last of 8.
    auto edge = load(track(40, object("createItems", 1999, 0) +
                               object("createMonster", 5, 0, prop("mId", "3") + prop("aId", "15") + prop("data10", "3")) +
                               object("addTips", 5, 0, prop("tipsId", "7"))));
    EXPECT_EQ(eng::logErrorCount(), 0);
    EXPECT_EQ(edge->getEvents().size(), 3u);
}

// Whatever makes a track unusable, the object must still accept the normal calls and report the
// failure instead of looking like a level that was completed.
TEST_F(MapEventsTest, UnusableTracksAreReportedAsFailed) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;  // empty: not written
    };
    // The truncated text ends inside the opening map tag. The file without "object1" is otherwise
    // a proper map with a known event, so the group's name alone makes it fail.
    const std::vector<Case> cases = {
        {"missing", "levelData/missing.tmx", ""},
        {"not XML", "levelData/junk.tmx", "\x01\x02 not a map"},
        {"XML but not a map", "levelData/other.tmx", "<?xml version=\"1.0\"?><tileset name=\"x\"/>"},
        {"truncated", "levelData/cut.tmx", track(40, object("createItems", 5, 0)).substr(0, 150)},
        {"no object1", "levelData/nogroup.tmx",
         "<map orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"8\" tileheight=\"8\">"
         "<objectgroup name=\"events\"><object name=\"createItems\" x=\"1\" y=\"1\"/></objectgroup></map>"},
        {"every object skipped", "levelData/allbad.tmx", track(40, object("createMonster", 10, 0, prop("mId", "x")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::resetLogErrorCount();
        if (!c.text.empty()) dir.write(c.file, c.text);
        MapEvents m(c.file, scene, &tables);
        EXPECT_TRUE(m.getTrackFailed());
        // A lower bound, because the number differs by case: the track with every object skipped
        // logs the object and then the lack of usable events.
        EXPECT_GE(eng::logErrorCount(), 1);
        EXPECT_TRUE(m.getEvents().empty());
        // Motion and requests are exercised on the failed track as well. The first request already
        // finds the list empty, so it returns null and sets the handed-out flag.
        m.resumeMapAction();
        step(2);
        EXPECT_EQ(m.getIsAbledEvent(), nullptr);
        EXPECT_TRUE(m.getAllHandedOut());
        auto dump = m.dumpState();
        EXPECT_EQ(dump["file"], c.file);
        EXPECT_EQ(dump["failed"], true);
    }
}

// Needs no fixture, as a LevelEvent can be filled by hand without a map or scene.
TEST(LevelEvent, NumbersAreReadLikeTheInterpreterReadsThem) {
    LevelEvent e;
    e.properties = {{"a", " -12abc"}, {"b", "+7"}, {"c", "x"}, {"d", "99999999999"}, {"e", "12.9"}};
    EXPECT_EQ(e.getInt("a"), -12);
    EXPECT_EQ(e.getInt("b"), 7);
    // The key exists but has no digits, so the result is 0 and the fallback of 5 is not used.
    EXPECT_EQ(e.getInt("c", 5), 0);
    // Eleven nines exceed the int range and saturate at the largest int.
    EXPECT_EQ(e.getInt("d"), 2147483647);
    EXPECT_EQ(e.getInt("e"), 12);
    EXPECT_EQ(e.getInt("missing", -1), -1);
}

}  // namespace
