// Whole level runs of the real executable, headless: every story track played to its end, and
// the same seed giving the same monsters at the same frames.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "host/TestSupport.h"

namespace host {
namespace {

using namespace host::testing;

// A script that dumps the state every `step` seconds from 4 s (the level has started after the
// logo) up to `until`, to dir/d<i>.json.
std::string dumpScript(const TempDir& dir, double step, double until) {
    std::ofstream script(dir / "s.txt");
    int i = 0;
    for (double t = 4; t <= until + 1e-9; t += step) script << t << " dump " << (dir / ("d" + std::to_string(i++) + ".json")).string() << "\n";
    return (dir / "s.txt").string();
}

struct LevelRun : ::testing::Test {
    void SetUp() override {
        if (!haveAssets()) GTEST_SKIP() << "no asset tree in " << KWAFE_BUILD_DIR << "/assets";
    }
};

// The patterns that keep a monster on the screen until it is cut or meets the hero: the orb
// and the circling dive (11, 13) and the run at the hero (14). Contacts and cuts are not
// decided yet, so only these may be left at the end of a track.
bool holdsOnScreen(int action) { return action == 11 || action == 13 || action == 14; }

TEST_F(LevelRun, EveryStoryTrackPlaysToItsEndWithMonstersEnteringAndLeaving) {
    constexpr double kSeconds = 150, kStep = 2;  // the longest track with its bosses is done by then
    for (int level = 0; level < 8; ++level) {
        SCOPED_TRACE("story level " + std::to_string(level));
        TempDir dir;
        const std::string script = dumpScript(dir, kStep, kSeconds);
        ASSERT_EQ(runKwafe(dir, "--seed 3 --seconds " + std::to_string(kSeconds) + " --level story:" +
                                    std::to_string(level) + " --script '" + script + "'", "data"), 0);
        const std::string log = readFile(dir / "log.txt");
        EXPECT_EQ(log.find("error"), std::string::npos) << log;

        int most = 0, left = 0, itemsSeen = 0;
        std::set<int> kinds;
        nlohmann::json last;
        for (int i = 0;; ++i) {
            const auto d = readJson(dir / ("d" + std::to_string(i) + ".json"));
            if (!d.is_object()) break;
            const auto& l = d["level"];
            ASSERT_EQ(l["state"], "running");
            const int now = int(l["monsters"].size());
            if (last.is_object()) left += std::max(0, int(last["level"]["monsters"].size()) - now);
            most = std::max(most, now);
            itemsSeen = std::max(itemsSeen, int(l["items"].size()));
            for (const auto& m : l["monsters"]) kinds.insert(m["id"].get<int>());
            last = d;
        }
        ASSERT_TRUE(last.is_object());
        const auto& end = last["level"];
        const auto& track = end["map"]["track"];
        EXPECT_EQ(track["file"], "levelData/level" + std::to_string(level) + ".tmx");
        EXPECT_EQ(track["failed"], false);
        EXPECT_EQ(track["over"], true);
        EXPECT_EQ(track["next"], track["events"]);
        EXPECT_GE(kinds.size(), 3u);
        EXPECT_GT(most, 0);
        EXPECT_GT(left, 0);
        EXPECT_GT(itemsSeen, 0);
        for (const auto& m : end["monsters"])
            EXPECT_TRUE(holdsOnScreen(m["action"].get<int>())) << m.dump();
        // A spent track with nothing left passes the run.
        EXPECT_EQ(end["passed"], end["monsters"].empty());
    }
}

TEST_F(LevelRun, TheSameSeedGivesTheSameMonstersAtTheSameFrames) {
    // Story level 3 draws random groups; challenge 2-1 draws its map.
    for (const char* level : {"story:3", "challenge:1-0"}) {
        SCOPED_TRACE(level);
        TempDir dir;
        const std::string script = dumpScript(dir, 5, 40);
        std::string runs[2];
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(runKwafe(dir, std::string("--seed 11 --seconds 41 --level ") + level + " --script '" + script + "'",
                               "data" + std::to_string(run)), 0);
            for (int i = 0; i < 8; ++i) {
                const auto d = readJson(dir / ("d" + std::to_string(i) + ".json"));
                ASSERT_TRUE(d.is_object());
                runs[run] += d["level"].dump() + "\n";
                if (i == 7) {
                    EXPECT_GT(d["level"]["map"]["track"]["next"].get<int>(), 10);
                }
            }
        }
        EXPECT_NE(runs[0].find("\"monsters\":[{"), std::string::npos);
        EXPECT_EQ(runs[0], runs[1]);
    }
}

}  // namespace
}  // namespace host
