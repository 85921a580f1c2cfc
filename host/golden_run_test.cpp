// The game's behaviour pinned by a hash: a fixed-seed story level played by the autoplay player to
// its results, and the same level without a player until the hero is down at the revive offer,
// each dumped every half second. The hash covers what the rules decide (the level's actors, the
// hero, the run counters, the HUD's numbers, the run's state, the profile), not how the game looks
// or sounds (effects, sound and message histories, the buttons on screen), so new art or sounds
// leave it alone while any change of a rule, a count or a timing shows here.
//
// When a change of behaviour is meant, run the test, check the change is the one intended, and
// pin the printed hash.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/TestSupport.h"

namespace host {
namespace {

using namespace host::testing;
using nlohmann::json;

// The part of a dump the hash covers. `true` keeps a value whole; an object keeps only the keys
// it names (a missing one hashes as null), applied to each element of an array. Keys the dump
// gains later are not hashed until they are named here, so extending the dump moves no hash.
const json& hashedKeys() {
    static const json keys = json::parse(R"({
      "frame": true, "time": true, "top": true, "current_layer": true, "map_id": true, "game_mode": true,
      "profile": true, "settings": true,
      "level": {
        "state": true, "mode": true, "level": true,
        "hero": {"id": true, "x": true, "y": true, "hp": true, "max_hp": true, "jump_count": true,
                 "landed": true, "anim_state": true, "money": true, "score": true, "protected": true,
                 "speed_up": true, "invincible": true, "dead": true},
        "map": {"id": true, "speed": true, "base_speeds": true, "layer_x": true,
                "track": {"file": true, "events": true, "next": true, "over": true, "percent": true,
                          "x": true, "length": true, "failed": true}},
        "monsters": {"id": true, "x": true, "y": true, "hp": true, "dead": true, "dead_type": true,
                     "action": true, "side": true, "z": true, "collision": true},
        "items": {"id": true, "x": true, "y": true, "hp": true, "dead": true, "dead_type": true,
                  "move_type": true},
        "trails": {"touch": true, "live": true, "points": true},
        "thread_state": true, "time_scale": true, "director_paused": true, "all_orders": true,
        "add_monster_pause": true, "add_money_pause": true, "spawn_index": true, "monster_z": true,
        "passed": true, "ended": true, "double_hits": true,
        "counters": {"appeared": true, "killed": true, "coins_got": true, "coins_shot": true,
                     "hits": true, "jets_killed": true},
        "hud": {"coins": true, "score": true, "record": true, "hearts_shown": true, "progress": true,
                "cover_count": true, "cover_enabled": true, "sprint_offer": true},
        "revive_allowed": true, "death_handled": true, "tip": true, "first_pass": true,
        "results": {"coins": true, "run_coins_shown": true, "reward": true, "diamond": true, "stars": true}
      },
      "autoplay": {"runs": true}
    })");
    return keys;
}

json project(const json& value, const json& keys) {
    if (keys.is_boolean() || value.is_null()) return value;
    if (value.is_array()) {
        json out = json::array();
        for (const json& e : value) out.push_back(project(e, keys));
        return out;
    }
    if (!value.is_object()) return value;
    json out = json::object();
    for (const auto& [k, sub] : keys.items()) out[k] = value.contains(k) ? project(value[k], sub) : json(nullptr);
    return out;
}

// FNV-1a, 64 bits: the same text gives the same number on every machine.
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void add(const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    }
    std::string hex() const {
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
        return buf;
    }
};

struct GoldenRun : ::testing::Test {
    void SetUp() override {
        if (!haveAssets()) GTEST_SKIP() << "no asset tree in " << KWAFE_BUILD_DIR << "/assets";
    }

    // Runs the level with a dump every half second from 4 s to `until` (plus `extra` script lines)
    // and hashes the dumps in order, then the one at exit, which is `last`.
    std::string hashRun(const std::string& args, double until, const std::string& extra, json& last, int& dumps) {
        TempDir dir;
        {
            std::ofstream script(dir / "s.txt");
            int i = 0;
            for (double t = 4; t <= until + 1e-9; t += 0.5)
                script << t << " dump " << (dir / ("d" + std::to_string(i++) + ".json")).string() << "\n";
            script << extra;
        }
        EXPECT_EQ(runKwafe(dir, args + " --script '" + (dir / "s.txt").string() + "' --dump '" +
                                    (dir / "end.json").string() + "'"),
                  0);
        const std::string log = readFile(dir / "log.txt");
        EXPECT_EQ(log.find("rror"), std::string::npos) << log;
        std::vector<fs::path> files;
        for (int i = 0; fs::exists(dir / ("d" + std::to_string(i) + ".json")); ++i)
            files.push_back(dir / ("d" + std::to_string(i) + ".json"));
        files.push_back(dir / "end.json");
        Fnv fnv;
        for (const fs::path& f : files) {
            last = readJson(f);
            EXPECT_TRUE(last.is_object()) << f;
            fnv.add(project(last, hashedKeys()).dump());
            fnv.add("\n");
        }
        dumps = int(files.size());
        return fnv.hex();
    }
};

TEST_F(GoldenRun, AStoryLevelPlaysTheSameAsPinned) {
    // Story level 6 with seed 11: the player passes it in 107 s of game time, cutting jets, with
    // monsters left behind; the results screen books the pass.
    json last;
    int dumps = 0;
    const std::string played =
        hashRun("--autoplay --autoplay-runs 1 --seed 11 --seconds 115 --level story:6", 115, "", last, dumps);
    EXPECT_EQ(dumps, 217);
    EXPECT_EQ(last["top"], "GameOver");
    EXPECT_EQ(last["profile"]["levelState6"], 2);
    EXPECT_GT(last["level"]["counters"]["jets_killed"].get<int>(), 0);
    EXPECT_EQ(played, "62ffa90b0b0f461a") << "autoplay run's hash";

    // The same level without a player: contacts with the hero bring it down to the revive offer.
    std::string tips;
    for (double t = 4; t <= 40; t += 0.5) tips += std::to_string(t) + " tap 400 470\n";
    const std::string unplayed = hashRun("--seed 11 --seconds 40 --level story:6", 40, tips, last, dumps);
    EXPECT_EQ(dumps, 74);
    EXPECT_EQ(last["level"]["state"], "revive_offer");
    EXPECT_EQ(unplayed, "af01d089368b43f1") << "unplayed run's hash";
}

TEST_F(GoldenRun, TheThreadAndTheInlinePassGiveTheSameDumps) {
    // The player's run of a story level, and a run without a player in which monsters reach the
    // hero; every dump compared whole, byte for byte.
    struct Case {
        const char* args;
        double until;
    } cases[] = {
        {"--autoplay --autoplay-runs 1 --seed 7 --seconds 80 --level story:3", 80},
        {"--seed 11 --seconds 40 --level story:6", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        TempDir dir;
        std::string runs[2];
        for (int r = 0; r < 2; ++r) {
            const std::string where = r == 0 ? "thread" : "inline";
            const auto name = [&](const std::string& n) { return (dir / (where + "-" + n)).string(); };
            std::vector<std::string> dumps;
            {
                std::ofstream script(name("s.txt"));
                for (double t = 4; t <= c.until + 1e-9; t += 2) {
                    dumps.push_back(name(std::to_string(dumps.size()) + ".json"));
                    script << t << " dump " << dumps.back() << "\n";
                }
                for (double t = 4; t <= c.until + 1e-9; t += 0.5) script << t << " tap 400 470\n";
            }
            dumps.push_back(name("end.json"));
            ASSERT_EQ(runKwafe(dir, std::string(c.args) + " --contacts " + where + " --script '" + name("s.txt") +
                                        "' --dump '" + dumps.back() + "'", "data-" + where), 0);
            for (const std::string& d : dumps) runs[r] += readFile(d);
        }
        EXPECT_NE(runs[0].find("\"monsters\": [\n"), std::string::npos);
        EXPECT_TRUE(runs[0] == runs[1]);
    }
}

}  // namespace
}  // namespace host
