/*
 * Checks off-screen render targets at two levels. The first test reads the texture and the sprites
 * made from it, and the second installs a recording device so that the triangles sent while a
 * target is open can be inspected vertex by vertex. Running the scene through that device shows
 * both the pairing of begin and end and the vertical flip of the stored image.
 */
#include <gtest/gtest.h>

#include "engine/content/Sprite.h"
#include "engine/core/Renderer.h"
#include "engine/effects/EffectsTestSupport.h"
#include "engine/effects/RenderTexture.h"

using namespace eng;

namespace {

// Records what reaches a render target.
struct TargetDevice : NullRenderDevice {
    bool discardsDrawing() const override { return false; }
    const Texture2D* target = nullptr;
    int begun = 0, ended = 0;
    std::vector<Vertex> intoTarget;
    void beginTarget(Texture2D* t, Color4B) override { target = t; ++begun; }
    void endTarget() override { target = nullptr; ++ended; }
    void drawTriangles(const Texture2D* t, const Vertex* v, size_t n, BlendMode b) override {
        NullRenderDevice::drawTriangles(t, v, n, b);
        // Recording is limited to the time between beginTarget and endTarget, so triangles drawn
        // to the screen never mix with those of the snapshot.
        if (target) intoTarget.insert(intoTarget.end(), v, v + n);
    }
};

class RenderTextureTest : public eng::test::SceneTest {};

TEST_F(RenderTextureTest, HasTheRequestedSizeAndAFlippedSpriteCoveringTheScreen) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 480}}) {
        RenderTexture* rt = RenderTexture::create(w, h);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->getTexture()->getPixelsWide(), w);
        EXPECT_EQ(rt->getTexture()->getPixelsHigh(), h);
        EXPECT_EQ(rt->getTexture()->getHandle(), nullptr);  // null device: no pixels
        Sprite* s = rt->getSprite();
        EXPECT_EQ(s->getTexture(), rt->getTexture());
        EXPECT_TRUE(s->isFlipY());
        // The sprite is scaled to the screen whatever the texture's size: 1280 × 720 pixels still
        // cover 800 × 480 points.
        EXPECT_EQ(s->boundingBox().size, Size(800, 480));
        // An overlay's own sprite of the snapshot, anchored at the corner, covers the screen.
        Sprite* shown = rt->createSprite();
        EXPECT_NE(shown, s);
        EXPECT_EQ(shown->getTexture(), rt->getTexture());
        EXPECT_TRUE(shown->isFlipY());
        shown->setAnchorPoint(Vec2(0, 0));
        shown->setPosition(0, 0);
        EXPECT_EQ(shown->boundingBox(), Rect(0, 0, 800, 480));
    }
    resetLogErrorCount();
    EXPECT_EQ(RenderTexture::create(0, 720), nullptr);
    EXPECT_EQ(RenderTexture::create(1 << 20, 720), nullptr);
    EXPECT_EQ(logErrorCount(), 2);
}

TEST_F(RenderTextureTest, RenderSceneDrawsTheRunningSceneBottomUpIntoTheTarget) {
    auto dev = std::make_unique<TargetDevice>();
    // Taken before the move, because the Director owns the device afterwards; the pointer is good
    // only while that device stays installed.
    TargetDevice* d = dev.get();
    Director::instance().setRenderDevice(std::move(dev));
    // A 100 × 50 block at the bottom-left of the scene.
    scene->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 100, 50));
    RenderTexture* rt = RenderTexture::create(1280, 720);
    rt->renderScene();
    EXPECT_EQ(d->begun, 1);
    EXPECT_EQ(d->ended, 1);
    // One block is one quad, sent as two triangles of three vertices.
    ASSERT_EQ(d->intoTarget.size(), 6u);
    for (auto& v : d->intoTarget) {
        EXPECT_TRUE(v.pos.x == 0 || v.pos.x == 100);
        // With a height of 480, the block's bottom edge maps to 480 − 0 = 480 and its top edge to
        // 480 − 50 = 430.
        EXPECT_TRUE(v.pos.y == 480 || v.pos.y == 430) << v.pos.y;  // stored bottom-up
    }

    resetLogErrorCount();
    // renderScene has already closed its own target, so this extra end must be logged and must not
    // reach the device.
    rt->end();  // unbalanced
    EXPECT_EQ(d->ended, 1);
    EXPECT_EQ(logErrorCount(), 1);
}

}  // namespace
