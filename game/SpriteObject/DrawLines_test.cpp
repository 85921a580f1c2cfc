#include "game/SpriteObject/DrawLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ScratchDir.h"
#include "engine/core/Director.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"

namespace {

using eng::Color4B;
using eng::TouchDispatcher;
using eng::Vec2;
using Phase = TouchDispatcher::Phase;

// Keeps the untextured premultiplied triangle lists of the last frame: the trails.
struct TrailRecorder : eng::NullRenderDevice {
    bool discardsDrawing() const override { return false; }
    std::vector<std::vector<eng::Vertex>> lists;
    void beginFrame(Color4B c) override {
        NullRenderDevice::beginFrame(c);
        lists.clear();
    }
    void drawTriangles(const eng::Texture2D* t, const eng::Vertex* v, size_t n, eng::BlendMode b) override {
        NullRenderDevice::drawTriangles(t, v, n, b);
        if (!t && b == eng::BlendMode::Premultiplied) lists.emplace_back(v, v + n);
    }
    size_t triangles() const {
        size_t n = 0;
        for (auto& l : lists) n += l.size() / 3;
        return n;
    }
};

// A running scene with a trail layer of a chosen knife on it, fed through the real dispatcher.
class TrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameState();
        auto& d = eng::Director::instance();
        auto& fu = eng::FileUtils::instance();
        fu.setAssetRoot(KWAFE_BUILD_DIR "/assets");
        fu.setWritablePath(scratch_.str());
        HeroConfigData::sharedHeroConfigData()->parseXml(HeroConfigData().toXml());
        auto rec = std::make_unique<TrailRecorder>();
        recorder = rec.get();
        d.setRenderDevice(std::move(rec));
        scene = eng::Scene::create();
        d.runWithScene(scene);
        step();
    }
    void TearDown() override {
        EXPECT_EQ(eng::logErrorCount(), 0);  // every particle file the knives ask for exists
        resetGameState();
        eng::Director::instance().setRenderDevice(std::make_unique<eng::NullRenderDevice>());
    }

    // The layer's first draw paces nothing away; its second erases.
    DrawLines* addLayer(int knife) {
        HeroConfigData::sharedHeroConfigData()->knife = knife;
        layer = DrawLines::create();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        return layer;
    }
    static void step(int n = 1) {
        for (int i = 0; i < n; ++i) eng::Director::instance().step(1.0f / 60.0f);
    }
    // Scene points in, window pixels to the director (the window is the design size).
    static void touch(Phase phase, std::vector<std::pair<int, Vec2>> fingers) {
        for (auto& f : fingers) f.second = eng::Director::instance().convertToUI(f.second);
        eng::Director::instance().handleTouches(phase, fingers);
    }
    // One finger from `from`, moved `moves` times by `delta`.
    static void swipe(int id, Vec2 from, Vec2 delta, int moves, bool lift) {
        touch(Phase::Began, {{id, from}});
        for (int i = 1; i <= moves; ++i) touch(Phase::Moved, {{id, from + delta * float(i)}});
        if (lift) touch(Phase::Ended, {{id, from + delta * float(moves)}});
    }
    const LineStruct* line(int id) const {
        auto it = layer->getLines().find(id);
        return it == layer->getLines().end() ? nullptr : it->second.get();
    }

    eng::ScratchDir scratch_{"kwafe-trails"};
    TrailRecorder* recorder = nullptr;
    eng::Scene* scene = nullptr;
    DrawLines* layer = nullptr;
};

TEST_F(TrailTest, MovesRecordPointsFiveApartAndKeepTheSixteenNewest) {
    addLayer(2);
    touch(Phase::Began, {{1, {100, 100}}});
    touch(Phase::Moved, {{1, {103, 100}}});
    touch(Phase::Moved, {{1, {104, 100}}});  // 4 from the last recorded point: nothing recorded
    ASSERT_NE(line(1), nullptr);
    EXPECT_EQ(line(1)->pointCount, 1);
    EXPECT_EQ(line(1)->currentPoint, Vec2(104, 100));  // but the current point follows
    EXPECT_EQ(layer->getPreviousPoint(), Vec2(103, 100));
    touch(Phase::Moved, {{1, {105, 100}}});  // 5 away: recorded
    EXPECT_EQ(line(1)->pointCount, 2);
    EXPECT_EQ(line(1)->points[1], Vec2(105, 100));

    for (int i = 1; i <= 30; ++i) touch(Phase::Moved, {{1, {105.0f + 10.0f * float(i), 100}}});
    EXPECT_EQ(line(1)->pointCount, kLinePointMax);
    for (int k = 0; k < kLinePointMax; ++k) EXPECT_EQ(line(1)->points[k], Vec2(105.0f + 10.0f * float(15 + k), 100));
    EXPECT_TRUE(line(1)->bTouched);
    EXPECT_TRUE(layer->getbTouched());
}

TEST_F(TrailTest, ATapLeavesOnePointThatIsNeverDrawnAndGoesAtTheNextTouchDownWithNoLiveTrail) {
    addLayer(0);
    touch(Phase::Began, {{2, {300, 300}}});  // a finger held down: its trail is live
    swipe(1, {100, 100}, {}, 0, true);
    ASSERT_NE(line(1), nullptr);
    EXPECT_EQ(line(1)->pointCount, 1);
    EXPECT_FALSE(line(1)->bTouched);
    // While a trail is live a touch-down keeps the dead one.
    touch(Phase::Began, {{3, {400, 300}}});
    EXPECT_NE(line(1), nullptr);
    step(4);
    EXPECT_EQ(recorder->triangles(), 0u);
    EXPECT_EQ(layer->getTrailStates().size(), 3u);
    // The erasure takes even a still finger's short trail out of cutting.
    EXPECT_FALSE(layer->getbTouched());

    // Once none is live, the next touch-down frees them all.
    touch(Phase::Ended, {{2, {300, 300}}, {3, {400, 300}}});
    EXPECT_EQ(layer->getPreviousPoint(), Vec2(400, 300));
    touch(Phase::Began, {{4, {500, 300}}});
    ASSERT_EQ(layer->getTrailStates().size(), 1u);
    EXPECT_EQ(layer->getTrailStates()[0].touch, 4);
    EXPECT_TRUE(layer->getTrailStates()[0].live);

    // A finger the dispatcher gives up on stops cutting rather than staying live for ever.
    eng::Director::instance().getTouchDispatcher().cancelAll();
    EXPECT_FALSE(layer->getbTouched());
}

TEST_F(TrailTest, NinePointsLoseSixAtLiftAreDrawnWithThreeUntilTheNextErasureFrame) {
    addLayer(3);
    swipe(1, {100, 200}, {10, 0}, 8, false);
    ASSERT_EQ(line(1)->pointCount, 9);
    touch(Phase::Ended, {{1, {180, 200}}});
    EXPECT_EQ(line(1)->pointCount, 3);
    EXPECT_FALSE(line(1)->bTouched);

    step();  // no erasure on this frame: drawn, and live again
    EXPECT_EQ(recorder->triangles(), size_t(2 * (4 * (3 - 1) + 2)));
    EXPECT_EQ(line(1)->pointCount, 3);
    EXPECT_TRUE(line(1)->bTouched);
    // A second draw in the same frame (a screenshot) changes nothing.
    eng::Director::instance().drawScene();
    EXPECT_EQ(line(1)->pointCount, 3);

    step();  // erasure: drawn once more, then shortened past drawing
    EXPECT_EQ(line(1)->pointCount, 2);
    EXPECT_FALSE(line(1)->bTouched);
    step(3);
    EXPECT_EQ(recorder->triangles(), 0u);
    EXPECT_FALSE(layer->getbTouched());
}

TEST_F(TrailTest, AHeldTrailLosesTwoPointsEveryOtherFrameAndIsDrawnAgainOnErasure) {
    addLayer(4);
    swipe(1, {100, 200}, {10, 0}, 9, false);  // 10 points, finger still down
    step();
    EXPECT_EQ(line(1)->pointCount, 10);
    EXPECT_EQ(recorder->lists.size(), 2u);  // ribbon and band
    step();
    EXPECT_EQ(line(1)->pointCount, 8);
    // Drawn before the erasure and again between its two nails.
    EXPECT_EQ(recorder->lists.size(), 4u);
    step();
    EXPECT_EQ(line(1)->pointCount, 8);
}

TEST_F(TrailTest, OneTrailIsATaperingRibbonAndBandWithATipAhead) {
    addLayer(0);
    swipe(1, {100, 200}, {20, 0}, 3, false);  // P0 … P3 along x, head at 160
    step();
    ASSERT_EQ(recorder->lists.size(), 2u);
    const auto& ribbon = recorder->lists[0];
    const auto& band = recorder->lists[1];
    const int n = 4;
    EXPECT_EQ(ribbon.size() / 3, size_t(4 * (n - 1) + 2));
    EXPECT_EQ(band.size() / 3, size_t(4 * (n - 1) + 2));
    const BladeStyle s = DrawLines::bladeStyle(0);
    for (auto& v : ribbon) EXPECT_EQ(v.color, s.colourA);
    for (auto& v : band) EXPECT_EQ(v.color, s.colourB);

    auto has = [](const std::vector<eng::Vertex>& list, Vec2 p) {
        return std::any_of(list.begin(), list.end(),
                           [&](const eng::Vertex& v) { return v.pos.distance(p) < 1e-3f; });
    };
    // The tip, 18 ahead of the head in the direction of the last segment.
    EXPECT_TRUE(has(ribbon, {178, 200}));
    EXPECT_TRUE(has(band, {178, 200}));
    for (auto& v : ribbon) EXPECT_LE(v.pos.x, 178.0f + 1e-3f);
    // Inner half-widths 6, 6, 4 from the head (6 − (k − 1) × 6 / 3, at most 6), 0 at the tail.
    for (float y : {194.0f, 206.0f}) {
        EXPECT_TRUE(has(ribbon, {160, y}));
        EXPECT_TRUE(has(ribbon, {140, y}));
    }
    EXPECT_TRUE(has(ribbon, {120, 204}));
    EXPECT_TRUE(has(ribbon, {120, 196}));
    EXPECT_TRUE(has(ribbon, {100, 200}));
    // The band 4 beyond the edge at the head, closing to the tail.
    EXPECT_TRUE(has(band, {160, 210}));
    EXPECT_TRUE(has(band, {160, 190}));
    EXPECT_TRUE(has(band, {100, 200}));
}

// Half-widths seen on a long straight trail, and the colours and particles of each style.
TEST_F(TrailTest, EachKnifeHasItsColoursWidthsAndParticles) {
    struct Case {
        int knife;
        float inner, outer;  // widest half-width of the ribbon, of the band beyond it
        Color4B a, b;
        size_t particles;
    };
    const Case cases[] = {
        {0, 6, 4, {181, 230, 29, 0}, {255, 255, 255, 0}, 0},
        {1, 6, 4, {255, 255, 255, 0}, {90, 168, 253, 0}, 5},
        {6, 2, 8, {189, 151, 0, 255}, {233, 197, 21, 255}, 5},
        {7, 8, 16, {255, 255, 255, 255}, {255, 255, 255, 255}, 5},
        {12, 8, 16, {255, 255, 255, 255}, {255, 255, 255, 255}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knife);
        if (layer) layer->removeFromParent();
        addLayer(c.knife);
        EXPECT_EQ(layer->getParticleCount(), c.particles);
        swipe(1, {100, 300}, {10, 0}, 15, false);
        step();
        ASSERT_EQ(recorder->lists.size(), 2u);
        float inner = 0, outer = 0;
        for (auto& v : recorder->lists[0]) {
            inner = std::max(inner, std::fabs(v.pos.y - 300));
            EXPECT_EQ(v.color, c.a);
        }
        for (auto& v : recorder->lists[1]) {
            outer = std::max(outer, std::fabs(v.pos.y - 300));
            EXPECT_EQ(v.color, c.b);
        }
        EXPECT_NEAR(inner, c.inner, 1e-4);
        EXPECT_NEAR(outer - inner, c.outer, 1e-4);
        touch(Phase::Ended, {{1, {250, 300}}});
    }
}

TEST_F(TrailTest, ParticlesFollowTheFingersAndStopAtLift) {
    addLayer(1);
    ASSERT_EQ(layer->getParticleCount(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(layer->getParticle(i)->isActive());
    touch(Phase::Began, {{1, {100, 100}}, {2, {200, 100}}});
    EXPECT_TRUE(layer->getParticle(0)->isActive());
    EXPECT_TRUE(layer->getParticle(1)->isActive());
    EXPECT_FALSE(layer->getParticle(2)->isActive());
    touch(Phase::Moved, {{1, {120, 110}}});
    EXPECT_EQ(layer->getParticle(0)->getPosition(), Vec2(120, 110));
    step(5);
    EXPECT_GT(layer->getParticle(0)->getParticleCount(), 0u);
    touch(Phase::Ended, {{1, {120, 110}}});
    EXPECT_FALSE(layer->getParticle(0)->isActive());
    layer->stopParticle();
    EXPECT_FALSE(layer->getParticle(1)->isActive());
}

TEST_F(TrailTest, MoreThanFiveFingersGetNoTrail) {
    addLayer(2);
    std::vector<std::pair<int, Vec2>> seven;
    for (int i = 0; i < 7; ++i) seven.push_back({10 + i, Vec2(100.0f + 50.0f * float(i), 200)});
    touch(Phase::Began, seven);
    ASSERT_EQ(layer->getLines().size(), 5u);
    EXPECT_EQ(line(15), nullptr);
    EXPECT_EQ(line(16), nullptr);
    touch(Phase::Began, {{20, {50, 50}}});  // a sixth while five are down
    EXPECT_EQ(line(20), nullptr);
    touch(Phase::Moved, {{16, {400, 400}}});  // moves of fingers without a trail change nothing
    EXPECT_EQ(layer->getLines().size(), 5u);
    layer->deleteLineById(10);
    EXPECT_EQ(line(10), nullptr);
    layer->deleteLines();
    EXPECT_TRUE(layer->getLines().empty());
}

// Knife 0's colours carry alpha 0: the trail must still show, added over what lies below.
TEST(TrailPixels, AKnifeZeroTrailIsVisibleAndAnOpaqueOneCovers) {
    struct Case {
        int knife;
        Color4B ribbon, band;
    };
    const Case cases[] = {{0, {181, 230, 29, 255}, {255, 255, 255, 255}}, {2, {231, 150, 105, 255}, {212, 62, 9, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knife);
        eng::ScratchDir scratch("kwafe-trails");
        auto& d = eng::Director::instance();
        d.reset();
        eng::FileUtils::instance().setAssetRoot(KWAFE_BUILD_DIR "/assets");
        eng::FileUtils::instance().setWritablePath(scratch.str());
        HeroConfigData::sharedHeroConfigData()->knife = c.knife;
        auto dev = std::make_unique<eng::SdlRenderDevice>(800, 480);
        ASSERT_TRUE(dev->isValid());
        eng::SdlRenderDevice* sdl = dev.get();
        d.setRenderDevice(std::move(dev));
        eng::Scene* scene = eng::Scene::create();
        d.runWithScene(scene);
        d.step(1.0f / 60.0f);
        DrawLines* layer = DrawLines::create();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        const Vec2 start(100, 200);
        d.handleTouches(Phase::Began, {{1, d.convertToUI(start)}});
        for (int i = 1; i <= 15; ++i) d.handleTouches(Phase::Moved, {{1, d.convertToUI(start + Vec2(10.0f * float(i), 0))}});
        d.step(1.0f / 60.0f);

        const eng::DecodedImage img = sdl->readPixels();
        ASSERT_TRUE(img.ok());
        // The pixel whose scene area is (x, x + 1] × (y, y + 1].
        auto at = [&](int x, int y) {
            const uint8_t* p = img.pixels.data() + (size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4;
            return Color4B{p[0], p[1], p[2], p[3]};
        };
        // Near the head: ribbon 6 (knife 0) or 4 (knife 2) to each side, the band beyond.
        EXPECT_EQ(at(230, 202), c.ribbon);
        EXPECT_EQ(at(230, 197), c.ribbon);
        EXPECT_EQ(at(230, c.knife == 0 ? 208 : 209), c.band);
        EXPECT_EQ(at(230, 230), (Color4B{0, 0, 0, 255}));
        d.reset();
        d.setRenderDevice(std::make_unique<eng::NullRenderDevice>());
        HeroConfigData::releaseHeroConfigData();
    }
}

}  // namespace
