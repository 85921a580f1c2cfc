// The autoplay player in the real game, headless: the same seed plays the same run, it finds its
// way from the main menu into a level and from the results into the next, and it lasts five
// minutes of endless mode.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/HeroConfigData.h"
#include "host/TestSupport.h"

namespace host {
namespace {

using namespace host::testing;

struct AutoplayRun : ::testing::Test {
    void SetUp() override {
        if (!haveAssets()) GTEST_SKIP() << "no asset tree in " << KWAFE_BUILD_DIR << "/assets";
    }
};

TEST_F(AutoplayRun, TheSameSeedPlaysTheSameRunAndPassesIt) {
    // Story level 3 draws random groups; challenge 5-2 draws its map.
    for (const char* level : {"story:3", "challenge:5-2"}) {
        SCOPED_TRACE(level);
        TempDir dir;
        std::string dumps[2];
        for (int run = 0; run < 2; ++run) {
            const std::string dump = (dir / ("end" + std::to_string(run) + ".json")).string();
            ASSERT_EQ(runKwafe(dir, std::string("--autoplay --autoplay-runs 1 --seed 11 --seconds 200 --level ") + level +
                                        " --dump '" + dump + "'",
                               "data" + std::to_string(run)),
                      0);
            EXPECT_EQ(readFile(dir / "log.txt").find("rror"), std::string::npos);
            dumps[run] = readFile(dump);
        }
        EXPECT_EQ(dumps[0], dumps[1]);
        const auto d = nlohmann::json::parse(dumps[0], nullptr, false);
        ASSERT_TRUE(d.is_object());
        ASSERT_EQ(d["autoplay"]["runs"].size(), 1u);
        const auto& r = d["autoplay"]["runs"][0];
        EXPECT_TRUE(r["passed"].get<bool>()) << r.dump();
        EXPECT_EQ(d["level"]["passed"], true);
        EXPECT_GT(r["met"].get<int>(), 5);
        EXPECT_GT(r["cut"].get<int>(), 0);
        EXPECT_GT(r["coins"].get<int>(), 0);
        EXPECT_EQ(r["coins"], d["level"]["hud"]["coins"]);
    }
}

TEST_F(AutoplayRun, TheHumanSkillVariesWithTheSeedAndRecordsWhatEndedTheHero) {
    // The same seed plays the same run; another seed plays the level differently. Story level 3
    // asks enough of a person that a run may end in a death, which the record then names.
    TempDir dir;
    std::string dumps[3];
    const long seeds[] = {1, 1, 2};
    for (int run = 0; run < 3; ++run) {
        const std::string dump = (dir / ("end" + std::to_string(run) + ".json")).string();
        ASSERT_EQ(runKwafe(dir, "--autoplay-skill human --autoplay-runs 1 --seconds 200 --level story:3 --seed " +
                                    std::to_string(seeds[run]) + " --dump '" + dump + "'",
                           "data" + std::to_string(run)),
                  0);
        EXPECT_EQ(readFile(dir / "log.txt").find("rror"), std::string::npos);
        dumps[run] = readFile(dump);
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    const auto a = nlohmann::json::parse(dumps[0], nullptr, false), b = nlohmann::json::parse(dumps[2], nullptr, false);
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_EQ(a["autoplay"]["skill"], "human");
    EXPECT_NE(a["autoplay"]["runs"], b["autoplay"]["runs"]);
    for (const auto* d : {&a, &b}) {
        ASSERT_EQ((*d)["autoplay"]["runs"].size(), 1u);
        const auto& r = (*d)["autoplay"]["runs"][0];
        EXPECT_TRUE(r["ended"].get<bool>()) << r.dump();
        EXPECT_GT(r["jumps"].get<int>(), 0);
        // A failed run names its cause and when the hit points ran out; a passed one neither.
        EXPECT_EQ(r.contains("died_of"), !r["passed"].get<bool>()) << r.dump();
        if (r.contains("died_at")) {
            EXPECT_LE(r["died_at"].get<double>(), r["seconds"].get<double>());
        }
    }
}

TEST_F(AutoplayRun, GoesFromTheMainMenuThroughTheStoreIntoTheFirstLevel) {
    TempDir dir;
    ASSERT_EQ(runKwafe(dir, "--autoplay --autoplay-runs 1 --seconds 150 --dump '" + (dir / "end.json").string() + "'"), 0);
    const auto d = readJson(dir / "end.json");
    ASSERT_EQ(d["autoplay"]["runs"].size(), 1u);
    const auto& r = d["autoplay"]["runs"][0];
    EXPECT_EQ(r["mode"], "story");
    EXPECT_EQ(r["level"], 0);
    EXPECT_TRUE(r["passed"].get<bool>()) << r.dump();
    EXPECT_TRUE(r["results"].get<bool>());
    // It stopped at the results, which booked the pass into the profile.
    EXPECT_EQ(d["top"], "GameOver");
    EXPECT_EQ(d["profile"]["levelState0"], 2);
    EXPECT_EQ(d["profile"]["levelStar0"], r["stars"]);
}

TEST_F(AutoplayRun, GoesOnThroughTheResultsIntoTheNextLevel) {
    TempDir dir;
    ASSERT_EQ(runKwafe(dir, "--autoplay --autoplay-runs 2 --seconds 300 --dump '" + (dir / "end.json").string() + "'"), 0);
    EXPECT_EQ(readFile(dir / "log.txt").find("rror"), std::string::npos);
    const auto d = readJson(dir / "end.json");
    const auto& runs = d["autoplay"]["runs"];
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]["level"], 0);
    EXPECT_TRUE(runs[0]["passed"].get<bool>() && runs[0]["results"].get<bool>());
    EXPECT_EQ(runs[1]["level"], 1);
    EXPECT_TRUE(runs[1]["passed"].get<bool>());
}

TEST_F(AutoplayRun, FiveMinutesOfEndlessReachTheLaterSpeedStepsWithoutAnError) {
    // A player with diamonds to revive: the waves of endless mode outlast three hearts and two
    // covers, and a run that ends would start the speed steps again.
    TempDir dir;
    fs::create_directories(dir / "data");
    HeroConfigData profile;
    profile.diamondTotal = 400;
    std::ofstream(dir / "data" / "HeroConfig.xml") << profile.toXml();
    ASSERT_EQ(runKwafe(dir, "--autoplay --seed 5 --seconds 300 --level endless --dump '" + (dir / "end.json").string() + "'"), 0);
    const std::string log = readFile(dir / "log.txt");
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    const auto d = readJson(dir / "end.json");
    const auto& l = d["level"];
    ASSERT_TRUE(l.is_object());
    EXPECT_NE(l["state"], "dying");
    EXPECT_FALSE(l["ended"].get<bool>());
    // Every 36th group raises the ground's speed by 15 from 420: a group every 2 s makes three
    // steps in five minutes.
    EXPECT_GE(l["map"]["base_speeds"][2].get<double>(), 465);
    const auto& r = d["autoplay"]["runs"][0];
    EXPECT_EQ(r["mode"], "endless");
    EXPECT_GT(r["met"].get<int>(), 150);
    EXPECT_GT(r["cut"].get<int>(), 50);
}

TEST_F(AutoplayRun, TheSoakPlanPausesQuitsAndRetriesThroughTheMenus) {
    // Every level open and diamonds to revive, as the soak prepares its profile.
    TempDir dir;
    fs::create_directories(dir / "data");
    HeroConfigData profile;
    profile.diamondTotal = 400;
    for (int& s : profile.levelState) s = 2;
    for (auto& big : profile.levelChallengeState)
        for (int& s : big) s = 2;
    std::ofstream(dir / "data" / "HeroConfig.xml") << profile.toXml();
    ASSERT_EQ(runKwafe(dir, "--autoplay-soak --autoplay-runs 3 --seconds 200 --dump '" + (dir / "end.json").string() + "'"), 0);
    const std::string log = readFile(dir / "log.txt");
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    const auto d = readJson(dir / "end.json");
    const auto& runs = d["autoplay"]["runs"];
    ASSERT_EQ(runs.size(), 3u) << d["autoplay"].dump();
    // A story level paused, continued and quit; a challenge level played out and retried from the
    // results; the retried level quit again.
    EXPECT_EQ(runs[0]["mode"], "story");
    EXPECT_FALSE(runs[0]["results"].get<bool>());
    EXPECT_NEAR(runs[0]["seconds"].get<double>(), 10.5, 1);
    EXPECT_EQ(runs[1]["mode"], "challenge");
    EXPECT_TRUE(runs[1]["results"].get<bool>() && runs[1]["passed"].get<bool>()) << runs[1].dump();
    EXPECT_EQ(runs[2]["level"], runs[1]["level"]);
    EXPECT_FALSE(runs[2]["results"].get<bool>());
    const auto& soak = d["autoplay"]["soak"];
    EXPECT_EQ(soak["entries"], 3);
    EXPECT_EQ(soak["pauses"], 4);
    EXPECT_EQ(soak["quits"], 2);
    EXPECT_EQ(soak["retries"], 1);
    EXPECT_EQ(soak["errors_logged"], 0);
    ASSERT_EQ(soak["entry_rss_kb"].size(), 3u);
    EXPECT_GT(soak["entry_rss_kb"][0].get<long>(), 0);
    // The soak judges the heap less the decoded pixels, which lie in it, and the cache by the
    // pixels its textures stand for. Headless, images are decoded only for pictures: a soak
    // takes none, so the cache stands for pixels of which the heap holds few.
    ASSERT_EQ(soak["entry_texture_kb"].size(), 3u);
    ASSERT_EQ(soak["entry_decoded_kb"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const long decoded = soak["entry_decoded_kb"][i].get<long>();
        EXPECT_GT(soak["entry_texture_kb"][i].get<long>(), 1000);
        EXPECT_LT(decoded, soak["entry_texture_kb"][i].get<long>());
        const long heap = soak["entry_heap_kb"][i].get<long>();  // -1 where malloc is a sanitizer's
        if (heap >= 0) {
            EXPECT_GT(heap, decoded);
        }
    }
    // Quitting a challenge level leads back to its selection.
    EXPECT_EQ(d["top"], "LevelSelectChallengeLayer");
}

}  // namespace
}  // namespace host
