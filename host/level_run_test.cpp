// Whole level runs of the real executable, headless: every story track played to its end, the
// same seed giving the same monsters at the same frames, and a run with swipes, a contact, pick-ups,
// a pause and a resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/SpriteObject/MonsterSprite.h"
#include "game/data/HeroConfigData.h"
#include "host/TestSupport.h"

namespace host {
namespace {

using namespace host::testing;

// Taps that take every tip screen away as soon as it can be (a tip holds the track until it is
// tapped): one every half second from 4 s to `until`, at the top edge, where the tip screen is
// and nothing else takes a tap.
std::string tipTaps(double until) {
    std::string lines;
    for (double t = 4; t <= until + 1e-9; t += 0.5) lines += std::to_string(t) + " tap 400 470\n";
    return lines;
}

// A script that dumps the state every `step` seconds from 4 s (the level has started after the
// logo) up to `until`, to dir/d<i>.json, and taps the tips away.
std::string dumpScript(const TempDir& dir, double step, double until) {
    std::ofstream script(dir / "s.txt");
    int i = 0;
    for (double t = 4; t <= until + 1e-9; t += step) script << t << " dump " << (dir / ("d" + std::to_string(i++) + ".json")).string() << "\n";
    script << tipTaps(until);
    return (dir / "s.txt").string();
}

struct LevelRun : ::testing::Test {
    void SetUp() override {
        if (!haveAssets()) GTEST_SKIP() << "no asset tree in " << KWAFE_BUILD_DIR << "/assets";
    }
};

// Without a player nothing is cut, and the hero (--unhurt) is never brought down to the revive
// offer: a boss that closes its story level may leave and end the run, and a boss that stays
// holds the track.

TEST_F(LevelRun, EveryStoryTrackPlaysToItsEndWithMonstersEnteringAndLeaving) {
    constexpr double kSeconds = 220, kStep = 2;  // the longest track with its bosses is done by then
    for (int level = 0; level < 8; ++level) {
        SCOPED_TRACE("story level " + std::to_string(level));
        TempDir dir;
        const std::string script = dumpScript(dir, kStep, kSeconds);
        ASSERT_EQ(runKwafe(dir, "--unhurt --seed 3 --seconds " + std::to_string(kSeconds) + " --level story:" +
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
            if (l["ended"].get<bool>()) {
                ASSERT_TRUE(l["state"] == "end" || l["state"] == "results") << l["state"];
            } else {
                ASSERT_EQ(l["state"], "running");
            }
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
        bool bossHolds = false;
        for (const auto& m : end["monsters"]) bossHolds |= MonsterSprite::isBoss(m["id"].get<int>());
        bossHolds &= end["add_monster_pause"].get<bool>();
        EXPECT_TRUE(track["over"].get<bool>() || end["ended"].get<bool>() || bossHolds) << end.dump();
        if (track["over"].get<bool>()) {
            EXPECT_EQ(track["next"], track["events"]);
        }
        EXPECT_GE(kinds.size(), 3u);
        EXPECT_GT(most, 0);
        EXPECT_GT(left, 0);
        EXPECT_GT(itemsSeen, 0);
        // Only a spent track with nothing left passes the run.
        if (end["passed"].get<bool>()) {
            EXPECT_TRUE(track["over"].get<bool>() && end["monsters"].empty());
        }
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
            ASSERT_EQ(runKwafe(dir, std::string("--unhurt --seed 11 --seconds 41 --level ") + level + " --script '" + script + "'",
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

// Story level 1, seed 5: the first tip is up from 4.12 s and tapped away at 5.58 s, which holds
// the track for exactly 1.5 s; then a ground unit runs into the hero at 9.5 s; a missile flies
// left past (568, 200) at 10.5 s; the level is paused at 13.5 s and continued at 14 s (count-down
// until 15.5 s); a soldier walks past (579, 150) at 18.5 s. The fingers follow the two so that the
// trail's current point stays on them for a few frames.
TEST_F(LevelRun, SwipesCutMonstersDownAndAContactCostsAHitPointTheSameWayEveryRun) {
    TempDir dir;
    auto path = [&](const std::string& name) { return (dir / name).string(); };
    {
        std::ofstream script(dir / "s.txt");
        script << "5.583 tap 400 470\n"  // the tip
               << "9.4 dump " << path("before.json") << "\n"
               << "10.5 down 1 568 200\n10.52 move 1 562 200\n10.55 move 1 553 200\n10.58 move 1 544 200\n"
               << "10.6 up 1 538 200\n"
               << "13.4 dump " << path("cut1.json") << "\n"
               << "13.5 background\n13.6 foreground\n13.7 dump " << path("paused.json") << "\n"
               << "14 tap 400 290\n"  // continue
               << "14.5 dump " << path("countdown.json") << "\n"
               << "18.5 down 2 579 150\n18.53 move 2 574 150\n18.56 move 2 569 150\n18.59 move 2 564 150\n"
               << "18.62 move 2 559 150\n18.65 up 2 554 150\n"
               << "19.5 dump " << path("cut2.json") << "\n";
    }
    std::string ends[2];
    nlohmann::json cut1, paused, countdown, cut2, before;
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(runKwafe(dir, "--seed 5 --seconds 21.5 --level story:1 --script '" + path("s.txt") + "' --dump '" +
                                    path("end" + std::to_string(run) + ".json") + "'",
                           "data" + std::to_string(run)),
                  0);
        ends[run] = readFile(dir / ("end" + std::to_string(run) + ".json"));
        if (run == 0) {
            before = readJson(dir / "before.json")["level"];
            cut1 = readJson(dir / "cut1.json")["level"];
            paused = readJson(dir / "paused.json")["level"];
            countdown = readJson(dir / "countdown.json")["level"];
            cut2 = readJson(dir / "cut2.json")["level"];
        }
    }
    EXPECT_EQ(ends[0], ends[1]);
    const std::string log = readFile(dir / "log.txt");
    EXPECT_EQ(log.find("error"), std::string::npos) << log;

    ASSERT_TRUE(before.is_object() && cut1.is_object() && cut2.is_object());
    // The contact: one hit point, no kill.
    EXPECT_EQ(before["hero"]["hp"], before["hero"]["max_hp"].get<int>() - 1);
    EXPECT_EQ(before["counters"]["killed"], 0);
    // The missile cut down: a kill, coins shot; the 0.5 s combo tick has taken the swipe's kill
    // (one alone earns no bonus) and started counting afresh.
    EXPECT_EQ(cut1["double_hits"], 0);
    EXPECT_EQ(cut1["counters"]["killed"], 1);
    EXPECT_GT(cut1["counters"]["coins_shot"].get<int>(), 0);
    // Paused: the thread stopped; continued: a fresh one runs during the count-down.
    EXPECT_EQ(paused["state"], "paused");
    EXPECT_EQ(paused["thread_state"], 1);
    EXPECT_EQ(countdown["state"], "countdown");
    EXPECT_EQ(countdown["thread_state"], 0);
    // The soldier takes two cuts; coins were picked up on the way.
    EXPECT_EQ(cut2["state"], "running");
    EXPECT_EQ(cut2["double_hits"], 0);
    EXPECT_EQ(cut2["counters"]["killed"], 2);
    EXPECT_GT(cut2["counters"]["coins_got"].get<int>(), 0);
    EXPECT_GT(cut2["hero"]["money"].get<int>(), cut1["hero"]["money"].get<int>());
}

}  // namespace
}  // namespace host

namespace host {
namespace {

using namespace host::testing;
namespace fs = std::filesystem;

// The first dump (of d0, d1, ... at 4 s + i × step) whose level state is `state`; -1 for none.
int firstDumpIn(const TempDir& dir, const std::string& state, int from = 0) {
    for (int i = from;; ++i) {
        const auto d = readJson(dir / ("d" + std::to_string(i) + ".json"));
        if (!d.is_object()) return -1;
        if (d["level"].is_object() && d["level"]["state"] == state) return i;
    }
}

// The revive offer's buttons on the 440 × 270 panel at the scene's centre.
constexpr const char* kReviveTap = " tap 535 169\n";
constexpr const char* kGiveUpTap = " tap 265 169\n";

// Story level 2 on seed 2 without a player, from a profile with 25 diamonds: a dump every `step`
// seconds from 4 s to `until` (dir/d<i>.json), the tips tapped away, then the lines of `taps`.
int runStoryTwoWithDiamonds(const TempDir& dir, double step, double until, const std::string& taps) {
    fs::create_directories(dir / "data");
    HeroConfigData profile;
    profile.diamondTotal = 25;
    std::ofstream(dir / "data" / "HeroConfig.xml") << profile.toXml();
    std::ofstream script(dir / "s.txt");
    int i = 0;
    for (double t = 4; t <= until + 1e-9; t += step)
        script << t << " dump " << (dir / ("d" + std::to_string(i++) + ".json")).string() << "\n";
    script << tipTaps(until) << taps;
    script.close();
    return runKwafe(dir, "--seed 2 --seconds " + std::to_string(until) + " --level story:2 --script '" +
                             (dir / "s.txt").string() + "'");
}

// Diamonds spent on a revive stay spent: the profile holds 5 of 25 straight after the tap, even
// when the process is killed then (as the phone's system does to background apps).
TEST_F(LevelRun, AKillStraightAfterAReviveKeepsTheDiamondsSpent) {
    TempDir dir;
    constexpr double kStep = 0.5, kUntil = 90;
    auto run = [&](const std::string& tail) { return runStoryTwoWithDiamonds(dir, kStep, kUntil, tail); };
    ASSERT_EQ(run(""), 0);
    const int offer = firstDumpIn(dir, "revive_offer");
    ASSERT_GE(offer, 0) << "the hero was never brought down";
    const double tap = 4 + offer * kStep + 0.25;
    EXPECT_EQ(run(std::to_string(tap) + kReviveTap + std::to_string(tap + 0.1) + " kill\n"), kKilledExit);
    HeroConfigData saved;
    ASSERT_TRUE(saved.parseXml(readFile(dir / "data" / "HeroConfig.xml")));
    EXPECT_EQ(saved.diamondTotal, 5);
}

// A story run without a player: the hero is brought down, revived for 20 of 25 diamonds, brought
// down again (the offer comes again, the 5 left do not revive) and the player gives up.
TEST_F(LevelRun, TheHeroDiesRevivesForTwentyDiamondsDiesAgainAndGivesUp) {
    TempDir dir;
    constexpr double kStep = 0.5, kUntil = 90;
    auto run = [&](const std::string& taps) { return runStoryTwoWithDiamonds(dir, kStep, kUntil, taps); };
    auto at = [&](int dump) { return std::to_string(4 + dump * kStep + 0.25); };

    ASSERT_EQ(run(""), 0);
    const int first = firstDumpIn(dir, "revive_offer");
    ASSERT_GE(first, 0) << "the hero was never brought down";
    auto offer = readJson(dir / ("d" + std::to_string(first) + ".json"));
    EXPECT_EQ(offer["current_layer"], 0);
    EXPECT_TRUE(offer["level"]["death_handled"].get<bool>());
    EXPECT_EQ(offer["level"]["hud"]["hearts_shown"], 0);

    const std::string revive = at(first) + kReviveTap;
    ASSERT_EQ(run(revive), 0);
    const auto revived = readJson(dir / ("d" + std::to_string(first + 1) + ".json"));
    EXPECT_EQ(revived["level"]["state"], "running");
    EXPECT_EQ(revived["profile"]["diamondTotal"], 5);
    EXPECT_FALSE(revived["level"]["revive_allowed"].get<bool>());
    EXPECT_EQ(revived["level"]["hud"]["hearts_shown"], revived["level"]["hero"]["max_hp"]);
    const int second = firstDumpIn(dir, "revive_offer", first + 1);
    ASSERT_GE(second, 0) << "the hero was not brought down a second time";

    ASSERT_EQ(run(revive + at(second) + kReviveTap + at(second + 1) + kGiveUpTap), 0);
    const auto refused = readJson(dir / ("d" + std::to_string(second + 1) + ".json"));
    EXPECT_EQ(refused["level"]["state"], "revive_offer");  // 5 diamonds do not revive
    EXPECT_EQ(refused["profile"]["diamondTotal"], 5);
    const int dying = firstDumpIn(dir, "dying", second);
    ASSERT_GE(dying, 0);
    bool ended = false;
    for (int i = dying;; ++i) {
        const auto d = readJson(dir / ("d" + std::to_string(i) + ".json"));
        if (!d.is_object()) break;
        ended = ended || d["level"]["ended"].get<bool>();
    }
    EXPECT_TRUE(ended);
}

// Endless mode without a player: while nothing is killed the score rises 10 points a second.
TEST_F(LevelRun, TheEndlessScoreCountsTenPointsASecond) {
    TempDir dir;
    const std::string script = dumpScript(dir, 1, 34);
    ASSERT_EQ(runKwafe(dir, "--unhurt --seed 4 --seconds 35 --level endless --script '" + script + "'"), 0);
    int quiet = 0;
    nlohmann::json last;
    for (int i = 0;; ++i) {
        const auto d = readJson(dir / ("d" + std::to_string(i) + ".json"));
        if (!d.is_object()) break;
        const auto& l = d["level"];
        if (!l.is_object() || l["state"] != "running") continue;
        EXPECT_EQ(l["hud"]["score"], l["hero"]["score"]);
        if (last.is_object() && last["counters"]["killed"] == l["counters"]["killed"] &&
            !l["hero"]["speed_up"].get<bool>() && !last["hero"]["speed_up"].get<bool>()) {
            EXPECT_NEAR(l["hero"]["score"].get<int>() - last["hero"]["score"].get<int>(), 10, 1) << "at dump " << i;
            ++quiet;
        }
        last = l;
    }
    EXPECT_GE(quiet, 10);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

using namespace host::testing;

// A player for story level 0 on seed 1, from the main menu of a fresh profile: swipes of 12
// frames, one every 14 frames, criss-crossing the right of the screen (from 66 s, when the boss
// has come, over the boss's flight path) until 83 s; a jump at each ground obstacle; the swipes
// also take the tip screens away once they take taps. One drone gets through at 36.7 s.
std::string storyZeroPlayer() {
    std::string s = "3.5 tap 400 232\n4.1 tap 400 230\n4.7 tap 672 50\n";  // story, level 0, start
    const int wide[4][4] = {{760, 170, 330, 420}, {330, 420, 760, 170}, {760, 250, 330, 380}, {330, 380, 760, 250}};
    const int boss[4][4] = {{450, 160, 720, 240}, {720, 170, 450, 230}, {450, 200, 720, 160}, {720, 240, 450, 190}};
    char line[64];
    int k = 0;
    for (double t = 6.0; t < 83.0; t += 14.0 / 60, ++k) {
        const int* p = t >= 66.0 ? boss[k % 4] : wide[k % 4];
        std::snprintf(line, sizeof line, "%.4f down 1 %d %d\n", t, p[0], p[1]);
        s += line;
        for (int i = 1; i <= 12; ++i) {
            const double f = std::min(1.0, i / 11.0);
            std::snprintf(line, sizeof line, "%.4f %s 1 %.0f %.0f\n", t + i / 60.0, i == 12 ? "up" : "move",
                          p[0] + (p[2] - p[0]) * f, p[1] + (p[3] - p[1]) * f);
            s += line;
        }
    }
    for (double j : {10.25, 13.75, 21.65, 46.6, 62.35}) {
        std::snprintf(line, sizeof line, "%.4f space down\n%.4f space up\n", j, j + 0.05);
        s += line;
    }
    return s;
}

TEST_F(LevelRun, AFreshPlayerPassesStoryLevelZeroSeesTheStoryAndTheResultsAndLevelOneOpens) {
    TempDir dir;
    auto at = [&](const char* name) { return (dir / name).string(); };
    std::ofstream(dir / "s.txt") << storyZeroPlayer() << "60.0 dump " << at("late.json") << "\n"
                                 << "84.0 dump " << at("story.json") << "\n"
                                 << "85.0 tap 400 240\n"  // the story picture
                                 << "86.0 dump " << at("results.json") << "\n"
                                 << "87.0 tap 600 160\n"  // choose level
                                 << "88.0 dump " << at("list.json") << "\n";
    ASSERT_EQ(runKwafe(dir, "--seed 1 --seconds 89 --script '" + at("s.txt") + "'"), 0);
    const std::string log = readFile(dir / "log.txt");
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    const auto late = readJson(dir / "late.json"), story = readJson(dir / "story.json"),
               results = readJson(dir / "results.json"), list = readJson(dir / "list.json");
    ASSERT_TRUE(late.is_object() && story.is_object() && results.is_object() && list.is_object());

    // Every tip was taken away (a tip left up would hold the track), jumps and cuts kept the hero up.
    EXPECT_EQ(late["level"]["state"], "running");
    EXPECT_GT(late["level"]["counters"]["killed"].get<int>(), 5);
    EXPECT_GT(late["level"]["map"]["track"]["next"].get<int>(), 40);

    // The boss is cut down to its last hit points: the story picture, waiting for a tap.
    const auto& end = story["level"];
    EXPECT_EQ(end["state"], "end");
    EXPECT_TRUE(end["passed"].get<bool>());
    EXPECT_TRUE(end["first_pass"].get<bool>());
    EXPECT_EQ(end["map"]["track"]["next"], end["map"]["track"]["events"]);
    EXPECT_EQ(story["current_layer"], 0);
    bool picture = false;
    for (const auto& u : story["ui"]) picture |= u["image"] == "ui/bkgs/story01.jpg" && u["enabled"].get<bool>();
    EXPECT_TRUE(picture) << story["ui"].dump();
    const int hp = end["hero"]["hp"].get<int>();
    ASSERT_GE(hp, 1);
    EXPECT_EQ(story["profile"]["levelState0"], 2);
    EXPECT_EQ(story["profile"]["levelStar0"], std::min(hp, 3));

    // The results over the frozen level: coins, the reward of the stars, the first-pass diamond.
    EXPECT_EQ(results["scenes"], nlohmann::json::array({"LogoLayer", "LevelLayer", "GameOver"}));
    const auto& r = results["level"]["results"];
    EXPECT_EQ(results["level"]["state"], "results");
    EXPECT_EQ(results["level"]["thread_state"], 2);
    const int rewards[4] = {0, 20, 30, 50};
    EXPECT_EQ(r["stars"], std::min(hp, 3));
    EXPECT_EQ(r["reward"], rewards[std::min(hp, 3)]);
    EXPECT_EQ(r["diamond"], 1);
    EXPECT_EQ(r["coins"], end["hero"]["money"]);
    EXPECT_EQ(r["run_coins_shown"], r["coins"]);
    const int coinTotal = 3000 + r["coins"].get<int>() + r["reward"].get<int>();
    EXPECT_EQ(results["profile"]["coinTotal"], coinTotal);

    // Choose level: the story selection, level 1 open and current; the booking is in the file.
    EXPECT_EQ(list["top"], "LevelSelectLayer");
    EXPECT_EQ(list["level"], nullptr);
    EXPECT_EQ(list["profile"]["currentLevel"], 1);
    EXPECT_EQ(list["profile"]["levelState1"], 1);
    HeroConfigData saved;
    ASSERT_TRUE(saved.parseXml(readFile(dir / "data" / "HeroConfig.xml")));
    EXPECT_EQ(saved.coinTotal, coinTotal);
    EXPECT_EQ(saved.diamondTotal, 1);
    EXPECT_EQ(saved.levelState[0], 2);
    EXPECT_EQ(saved.levelStar[0], std::min(hp, 3));
}

// Choose level opens the next level for the list: killed straight after the tap, the process
// leaves that level open in the file, not locked again.
TEST_F(LevelRun, AKillStraightAfterChooseLevelKeepsTheOpenedLevel) {
    TempDir dir;
    std::ofstream(dir / "s.txt") << storyZeroPlayer() << "85.0 tap 400 240\n"  // the story picture
                                 << "87.0 tap 600 160\n"                      // choose level
                                 << "87.1 kill\n";
    EXPECT_EQ(runKwafe(dir, "--seed 1 --seconds 89 --script '" + (dir / "s.txt").string() + "'"), kKilledExit);
    HeroConfigData saved;
    ASSERT_TRUE(saved.parseXml(readFile(dir / "data" / "HeroConfig.xml")));
    EXPECT_EQ(saved.levelState[0], 2);
    EXPECT_EQ(saved.levelState[1], 1);
    EXPECT_EQ(saved.currentLevel, 1);
}

}  // namespace
}  // namespace host
