// Screen shakes move the whole map up and right (and, when shakes overlap and one is cut short,
// back past its place): the background's art reaches beyond the screen so that no shake uncovers
// an edge. The real game plays in-process with the built-in player; every frame in which the map
// is off its place (and every half second besides) is drawn over a magenta clear colour, and the
// screen's outermost rows and columns must show none of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "game/frame/GlobalState.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapNode.h"
#include "host/Host.h"
#include "host/TestSupport.h"

namespace host {
namespace {

using namespace host::testing;

// A drawn pixel counts as the clear colour when it is that saturated magenta (art never is).
bool isClear(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] > 200; }

// Names the first uncovered edge of the picture, or "" when all four are covered.
std::string uncoveredEdge(const eng::DecodedImage& img) {
    const int w = img.width, h = img.height;
    auto at = [&](int x, int y) { return &img.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
    for (int x = 0; x < w; ++x) {
        if (isClear(at(x, 0))) return "top";
        if (isClear(at(x, h - 1))) return "bottom";
    }
    for (int y = 0; y < h; ++y) {
        if (isClear(at(0, y))) return "left";
        if (isClear(at(w - 1, y))) return "right";
    }
    return "";
}

struct EdgeWatch {
    int shaken = 0;   // level frames with the map off its place
    int checked = 0;  // frames drawn and looked at
    float lowest = 0, highest = 0;  // the map's offsets seen (x and y move together)
    std::vector<int> maps;
    std::vector<std::string> faults;
};

EdgeWatch playAndWatch(const std::string& level, long seed, double seconds) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.assets = (fs::path(KWAFE_BUILD_DIR) / "assets").string();
    o.dataDir = (dir / "data").string();
    o.seed = seed;
    o.seconds = seconds;
    o.autoplay = true;
    o.unhurt = true;  // a whole minute of play, never cut short by the revive offer
    LevelChoice choice;
    EXPECT_TRUE(parseLevelChoice(level, choice));
    o.level = choice;
    EdgeWatch watch;
    int frame = 0;
    o.afterStep = [&] {
        ++frame;
        LevelLayer* lv = LevelLayer::sharedLevelLayer();
        eng::Director& d = eng::Director::instance();
        // Only the level's own frames: not a pushed overlay's, nor a fade's.
        if (!lv || !lv->getMapNode() || !d.getRunningScene() || lv->getParent() != d.getRunningScene()) return;
        const eng::Vec2 at = lv->getMapNode()->getPosition();
        const bool off = std::fabs(at.x) > 0.01f || std::fabs(at.y) > 0.01f;
        watch.shaken += off;
        watch.lowest = std::min({watch.lowest, at.x, at.y});
        watch.highest = std::max({watch.highest, at.x, at.y});
        if (!off && frame % 30) return;
        if (watch.maps.empty() || watch.maps.back() != gMapId) watch.maps.push_back(gMapId);
        ++watch.checked;
        const std::string edge = uncoveredEdge(captureFrame(eng::Color4B{255, 0, 255, 255}));
        if (!edge.empty() && watch.faults.size() < 8)
            watch.faults.push_back("frame " + std::to_string(frame) + ": " + edge + " edge uncovered, map at (" +
                                   std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
    };
    EXPECT_EQ(runHost(o), 0);
    return watch;
}

struct ShakeCase {
    const char* level;
    long seed;
    double seconds;
    int map;  // the background set the run plays on
};

class ShakeEdges : public ::testing::TestWithParam<ShakeCase> {};

TEST_P(ShakeEdges, NoShakeUncoversAnEdgeOfTheScreen) {
    if (!haveAssets()) GTEST_SKIP() << "assets not built";
    const ShakeCase c = GetParam();
    const EdgeWatch w = playAndWatch(c.level, c.seed, c.seconds);
    ASSERT_EQ(w.maps, std::vector<int>{c.map});
    // The run must really have shaken for a good part of it.
    EXPECT_GT(w.shaken, 50) << "too few shaken frames to show anything";
    std::string all;
    for (const std::string& f : w.faults) all += f + "\n";
    EXPECT_TRUE(w.faults.empty()) << w.checked << " frames checked, " << w.shaken << " shaken, offsets "
                                   << w.lowest << " to " << w.highest << ":\n" << all;
}

// A minute of endless play, and a story level on each of the other sets.
INSTANTIATE_TEST_SUITE_P(Sets, ShakeEdges,
                         ::testing::Values(ShakeCase{"endless", 0, 66, 0}, ShakeCase{"story:3", 0, 40, 1},
                                           ShakeCase{"story:6", 0, 40, 2}, ShakeCase{"story:5", 0, 40, 3}),
                         [](const ::testing::TestParamInfo<ShakeCase>& p) { return "Set" + std::to_string(p.param.map); });

// Sets 2 and 3 scroll one picture at ground speed for every layer: what is far must not move, so
// the sky (the rows above the horizon) is even across the width, and the tile joins seamlessly.
TEST(BackgroundPictures, ScrollAsGroundWithNothingFarThatMoves) {
    if (!haveAssets()) GTEST_SKIP() << "assets not built";
    eng::SdlRenderDevice device(8, 8);
    for (int set : {2, 3}) {
        const std::string file = fs::path(KWAFE_BUILD_DIR) / "assets" / ("bkg/mapBkg" + std::to_string(set) + ".jpg");
        const eng::DecodedImage img = device.decodeImage(file);
        ASSERT_TRUE(img.ok()) << file;
        // The bottom 480 rows are on the screen; the sky is the upper 255 of them and what is above.
        const int w = img.width, horizon = img.height - 480 + 255;
        auto px = [&](int x, int y, int c) { return int(img.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)]); };
        for (int y = 0; y < horizon; ++y)
            for (int c = 0; c < 3; ++c) {
                int lo = 255, hi = 0;
                for (int x = 0; x < w; ++x) lo = std::min(lo, px(x, y, c)), hi = std::max(hi, px(x, y, c));
                ASSERT_LE(hi - lo, 10) << file << ": something stands in the sky at row " << y;
            }
        // The seam (last column to the first) is no rougher than the picture's own columns.
        auto step = [&](int a, int b) {
            long sum = 0;
            for (int y = 0; y < img.height; ++y)
                for (int c = 0; c < 3; ++c) sum += std::abs(px(a, y, c) - px(b, y, c));
            return double(sum) / img.height;
        };
        double roughest = 0;
        for (int x = 1; x < w; ++x) roughest = std::max(roughest, step(x - 1, x));
        EXPECT_LE(step(w - 1, 0), roughest) << file << ": the tile does not join";
        EXPECT_LE(step(w - 1, 0), 3 * step(w / 2 - 1, w / 2) + 6) << file << ": the seam shows";
    }
}

}  // namespace
}  // namespace host
