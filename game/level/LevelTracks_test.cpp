// The committed level tracks: each is read by the engine's TMX reader and by MapEvents without a
// logged error, opened by Tiled's own tools, and names only events, monsters, items and tips the
// game has.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/ScratchDir.h"
#include "engine/core/Director.h"
#include "engine/effects/TMXTiledMap.h"
#include "game/data/DataInitial.h"
#include "game/data/DataTestSupport.h"
#include "game/frame/GlobalState.h"
#include "game/level/MapEvents.h"

namespace {

namespace fs = std::filesystem;

struct TrackFile {
    std::string name;  // "levelData/..."
    int story;         // story level, or -1 for a challenge level
};

std::vector<TrackFile> trackFiles() {
    std::vector<TrackFile> out;
    for (int n = 0; n < 8; ++n) out.push_back({"levelData/level" + std::to_string(n) + ".tmx", n});
    for (int b = 1; b <= 8; ++b)
        for (int s = 1; s <= 4; ++s)
            out.push_back({"levelData/level" + std::to_string(b) + "-" + std::to_string(s) + ".tmx", -1});
    return out;
}

bool namesMonster(const LevelEvent& e) {
    return e.name.compare(0, 13, "createMonster") == 0 || e.name == "createLevel6Boss";
}

int mId(const LevelEvent& e) { return e.getInt("mId", -1); }

class LevelTracks : public ::testing::Test {
protected:
    void SetUp() override { useRealAssets(); }
    void TearDown() override { resetGameState(); }
    ScopedDataDir dir;
};

TEST_F(LevelTracks, EveryTrackLoadsCleanlyAndNamesOnlyWhatTheGameKnows) {
    DataInitial tables(false);
    tables.readData();
    // The tip sheet holds "tips_1.png" ... "tips_8.png", shown for tipsId 0 ... 7.
    constexpr int kTips = 8;
    // The first story level and challenge levels preload only part of the monster sheets: these
    // kinds draw frames from the rest.
    const std::set<int> needsAllSheets = {6, 9, 10, 11, 17, 22, 23, 24};
    const std::set<std::string> names(std::begin(kLevelEventNames), std::end(kLevelEventNames));

    for (const TrackFile& f : trackFiles()) {
        SCOPED_TRACE(f.name);
        eng::resetLogErrorCount();
        MapEvents track(f.name, nullptr, &tables);
        EXPECT_EQ(eng::logErrorCount(), 0);
        EXPECT_FALSE(track.getTrackFailed());
        ASSERT_FALSE(track.getEvents().empty());
        // Accepted whole: every object of the file is an event.
        size_t objects = 0;
        for (const auto& g : track.getMap()->getMapInfo().objectGroups)
            if (g.name == "object1") objects = g.objects.size();
        EXPECT_EQ(track.getEvents().size(), objects);
        EXPECT_EQ(track.getMap()->getMapSize().height * track.getMap()->getTileSize().height, 480);

        for (const auto& e : track.getEvents()) {
            SCOPED_TRACE(e->name + " at x " + std::to_string(e->x));
            EXPECT_EQ(names.count(e->name), 1u);
            if (namesMonster(*e)) {
                EXPECT_NE(tables.getMDataById(mId(*e)), nullptr);
                if (f.story <= 0) {
                    EXPECT_EQ(needsAllSheets.count(mId(*e)), 0u);
                }
            }
            if (e->name == "createItem") {
                EXPECT_NE(tables.getItemDataById(mId(*e)), nullptr);
            }
            if (e->name == "addTips") {
                EXPECT_GE(e->getInt("tipsId", -1), 0);
                EXPECT_LT(e->getInt("tipsId", -1), kTips);
            }
        }
    }
}

TEST_F(LevelTracks, StoryLevelsEndAsTheirStoryWants) {
    DataInitial tables(false);
    tables.readData();
    // The boss whose end closes a story level; -1: the level ends when its track is spent.
    const int closing[8] = {20, -1, 21, 23, 22, 21, 20, -1};
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        MapEvents track("levelData/level" + std::to_string(n) + ".tmx", nullptr, &tables);
        ASSERT_FALSE(track.getEvents().empty());
        const LevelEvent& last = *track.getEvents().back();
        std::vector<int> monsters;
        for (const auto& e : track.getEvents())
            if (namesMonster(*e)) monsters.push_back(mId(*e));
        if (closing[n] >= 0) {
            EXPECT_TRUE(namesMonster(last));
            EXPECT_EQ(mId(last), closing[n]);
            // No earlier appearance of a boss that would end the level before its time.
            for (size_t i = 0; i + 1 < monsters.size(); ++i) {
                EXPECT_NE(monsters[i], closing[n]);
                if (n == 5) {
                    EXPECT_NE(monsters[i], 10);
                }
            }
        }
        if (n == 6) {
            EXPECT_EQ(last.name, "createLevel6Boss");
            EXPECT_EQ(std::count(monsters.begin(), monsters.end(), 10), 6);
        }
    }
}

// Tiled's own tools from the Debian package: tmxrasterizer renders every track, and Tiled's
// export sees the same objects, in the same places, as our reader.
TEST_F(LevelTracks, TiledOpensEveryTrack) {
    if (!fs::exists("/usr/bin/tmxrasterizer") || !fs::exists("/usr/bin/tiled"))
        GTEST_SKIP() << "Tiled's tools are not installed (Debian package tiled; scripts/install-deps installs it)";
    eng::ScratchDir scratch("kwafe-tiled");
    ASSERT_TRUE(scratch.ok());
    fs::create_directories(scratch / "runtime");
    fs::permissions(scratch / "runtime", fs::perms::owner_all);
    const std::string env = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + (scratch / "runtime").string() + "' ";
    for (const TrackFile& f : trackFiles()) {
        SCOPED_TRACE(f.name);
        const std::string src = KWAFE_SOURCE_DIR "/assets/" + f.name;
        const fs::path png = scratch / "track.png", json = scratch / "track.json", log = scratch / "tiled.log";
        fs::remove(png);
        fs::remove(json);
        const std::string quiet = " >'" + log.string() + "' 2>&1";
        EXPECT_EQ(std::system((env + "tmxrasterizer --size 512 '" + src + "' '" + png.string() + "'" + quiet).c_str()), 0);
        EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 100u);
        ASSERT_EQ(std::system((env + "tiled --export-map json '" + src + "' '" + json.string() + "'" + quiet).c_str()), 0);

        std::ifstream in(json);
        const nlohmann::json map = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(map.is_discarded());
        std::multiset<std::pair<std::string, int>> theirs, ours;
        for (const auto& layer : map["layers"])
            if (layer.value("name", "") == "object1")
                for (const auto& o : layer["objects"]) theirs.insert({o.value("name", ""), int(o.value("x", 0.0))});
        MapEvents track(f.name, nullptr, nullptr);  // ids are the first test's
        for (const auto& e : track.getEvents()) ours.insert({e->name, e->x});
        EXPECT_EQ(theirs, ours);
    }
}

}  // namespace
