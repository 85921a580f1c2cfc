// One language per screen: the built-in player plays a story level through every screen on the
// way (menus, store, loading, the level, the pause overlay and its count-down, the results), and
// a run without a player falls to the revive offer. On every screen the labels' texts and the
// images drawn are of the language the game runs in.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "host/TestSupport.h"

namespace host {
namespace {

using namespace host::testing;

bool hasChinese(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t cp = n ? (b & (0x3F >> n)) : b;
        for (int k = 1; k <= n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) return true;
        i += 1 + n;
    }
    return false;
}

// Two Latin letters in a row: an English word (numbers and signs belong to both languages).
bool hasLatinWord(const std::string& s) {
    int run = 0;
    for (unsigned char c : s) {
        run = std::isalpha(c) ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

struct Tour {
    std::set<std::string> screens;  // top screen, and "+overlay" for each overlay seen
    int englishImages = 0;
};

// Checks every dump of the directory against the language; returns what the dumps showed.
Tour checkDumps(const fs::path& dir, bool english) {
    const fs::path assets = fs::path(KWAFE_BUILD_DIR) / "assets";
    Tour tour;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        const nlohmann::json d = readJson(e.path());
        if (!d.is_object() || !d["top"].is_string()) continue;
        const std::string top = d["top"];
        tour.screens.insert(top);
        for (const auto& o : d["overlays"]) tour.screens.insert("+" + o.get<std::string>());
        for (const std::string t : d["texts"]) {
            EXPECT_NE(t, "defaultTest") << top;
            if (english) EXPECT_FALSE(hasChinese(t)) << top << ": \"" << t << "\"";
            else EXPECT_FALSE(hasLatinWord(t)) << top << ": \"" << t << "\"";
        }
        for (const std::string img : d["images"]) {
            const bool fromEnglish = img.rfind("english/", 0) == 0;
            tour.englishImages += fromEnglish;
            if (english) {  // an image with an English version must be drawn in it
                EXPECT_TRUE(fromEnglish || !fs::exists(assets / "english" / img)) << top << ": " << img;
            } else {
                EXPECT_FALSE(fromEnglish) << top << ": " << img;
            }
        }
    }
    return tour;
}

// Dumps every 0.1 s. With `pause`, a trip to the background opens the pause overlay (the player
// continues it); otherwise a tap every 0.5 s at the top edge takes the tips away.
void writeDumpScript(const fs::path& script, const fs::path& dumps, double seconds, bool pause) {
    std::ofstream s(script);
    for (int i = 1; i < int(seconds * 10); ++i) {
        const double t = i * 0.1;
        s << t << " dump " << (dumps / ("d" + std::to_string(i) + ".json")).string() << "\n";
        if (!pause && i % 5 == 3) s << t << " tap 400 470\n";
            if (pause && i == 300) s << t << " background\n";
        if (pause && i == 301) s << t << " foreground\n";
    }
}

class LanguageTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LanguageTest, EveryScreenShowsOneLanguage) {
    if (!haveAssets()) GTEST_SKIP() << "asset tree not built";
    const bool english = std::string(GetParam()) == "english";
    TempDir dir;
    fs::create_directories(dir / "tour");
    fs::create_directories(dir / "fall");
    writeDumpScript(dir / "tour.txt", dir / "tour", 100, true);
    ASSERT_EQ(runKwafe(dir, std::string("--language ") + GetParam() + " --seed 3 --autoplay --autoplay-runs 1 "
                            "--seconds 100 --script '" + (dir / "tour.txt").string() + "'", "tour-data"), 0)
        << readFile(dir / "log.txt");
    writeDumpScript(dir / "fall.txt", dir / "fall", 90, false);
    ASSERT_EQ(runKwafe(dir, std::string("--language ") + GetParam() + " --seed 2 --level story:2 --seconds 90 --script '" +
                            (dir / "fall.txt").string() + "'", "fall-data"), 0)
        << readFile(dir / "log.txt");

    Tour tour = checkDumps(dir / "tour", english);
    const Tour fall = checkDumps(dir / "fall", english);
    tour.screens.insert(fall.screens.begin(), fall.screens.end());
    for (const char* screen : {"MainMenu", "LevelSelectLayer", "StoreScene", "LoadingLayer", "LevelLayer", "+LevelPause",
                               "CountDownLayer", "GameOver", "LevelDeadScene"}) {
        EXPECT_TRUE(tour.screens.count(screen)) << screen << " was not seen";
    }
    if (english) {
        EXPECT_GT(tour.englishImages + fall.englishImages, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageTest, ::testing::Values("chinese", "english"));

}  // namespace
}  // namespace host
