// Every node kind drawn through the SDL device into real pixels, with its transform, anchor,
// z-order, opacity, tint, flips and texture filtering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/content/LabelAtlas.h"
#include "engine/content/LabelBMFont.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Sprite.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/MotionStreak.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/ProgressTimer.h"
#include "engine/effects/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/sdl/SdlRenderDevice.h"

namespace eng {
namespace {

// The colour each capture is cleared to. inked() counts whatever differs from it, so opaque black
// drawn by a node would not count as ink.
constexpr Color4B kBlack{0, 0, 0, 255};

struct SdlNodesTest : ::testing::Test {
    SdlRenderDevice* dev = nullptr;  // owned by the director
    Scene* scene = nullptr;

    // The raw pointer is taken before the move, since `d` is null afterwards while the tests still
    // need the device to make textures, capture frames and read its call counters.
    void SetUp() override {
        auto d = std::make_unique<SdlRenderDevice>(800, 480);
        ASSERT_TRUE(d->isValid());
        dev = d.get();
        Director::instance().setRenderDevice(std::move(d));
        FileUtils::instance().setAssetRoot(KWAFE_SOURCE_DIR "/engine/content/testdata");
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        Director::instance().step(0);
    }
    // The nodes and the cached textures go first, while the device that textures were created from
    // is still installed; `dev` must not be used after the last line.
    void TearDown() override {
        Director::instance().reset();
        TextureCache::instance().removeAllTextures();
        Director::instance().setRenderDevice(nullptr);
    }

    // Captures a frame at the design size, so one point is one pixel. `extra` runs after the scene
    // inside the same capture, so what it draws lands on top of the nodes.
    DecodedImage shot(const std::function<void()>& extra = {}) {
        return dev->capture(800, 480, kBlack, [&] {
            Director::instance().drawScene();
            if (extra) extra();
        });
    }
    // The pixel under scene point (x, y), origin bottom-left.
    static Color4B at(const DecodedImage& img, int x, int y) {
        // Rows are stored top first while y counts up from the bottom, so y = 0 reads row 479 of a
        // 480-row image and y = 479 reads row 0. Nothing checks the bounds: x and y must lie
        // inside the image.
        const uint8_t* p = img.pixels.data() + (size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of the rectangle that are not the clear colour.
    static int inked(const DecodedImage& img, int x0, int y0, int x1, int y1) {
        // x1 and y1 are excluded, so a box of width w starting at x0 ends at x0 + w, and the
        // image's full width and height are valid upper limits.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(img, x, y) != kBlack) ++n;
        return n;
    }
    // A texture of w x h texels, given top row first.
    Texture2D* texture(int w, int h, std::initializer_list<Color4B> texels) {
        // The list must hold exactly w × h texels; the count is not checked here.
        DecodedImage img;
        img.width = w;
        img.height = h;
        for (Color4B c : texels) img.pixels.insert(img.pixels.end(), {c.r, c.g, c.b, c.a});
        return Texture2D::create(w, h, dev->createTexture(img));
    }
    // 8 x 8 texels in quadrants: red top-left, green top-right, blue bottom-left, white
    // bottom-right. (SDL's software rasteriser samples a 2 x 2 texture wrongly once rotated.)
    Texture2D* quadrants() {
        DecodedImage img;
        img.width = img.height = 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                Color4B c = y < 4 ? (x < 4 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255})
                                  : (x < 4 ? Color4B{0, 0, 255, 255} : Color4B{255, 255, 255, 255});
                img.pixels.insert(img.pixels.end(), {c.r, c.g, c.b, c.a});
            }
        return Texture2D::create(8, 8, dev->createTexture(img));
    }
};

TEST_F(SdlNodesTest, SpritesShowFlipsAnchorRotationTintOpacityAndZOrder) {
    struct Case {
        const char* what;
        std::function<void(Sprite*)> set;
        // Expected at the centres of the sprite's top-left and bottom-right quadrants as seen on
        // screen, after the case's change has been applied.
        Color4B topLeft, bottomRight;
    };
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    // Turning 90 degrees clockwise brings the bottom-left quadrant (blue) to the top left and the
    // top-right one (green) to the bottom right. Tint multiplies each channel: 255 × 128 / 255 =
    // 128. An opacity of 128 over black likewise leaves 128 of each lit channel.
    const std::vector<Case> cases = {
        {"plain", [](Sprite*) {}, red, white},
        {"flip x", [](Sprite* s) { s->setFlipX(true); }, green, blue},
        {"flip y", [](Sprite* s) { s->setFlipY(true); }, blue, green},
        {"both flips", [](Sprite* s) { s->setFlipX(true); s->setFlipY(true); }, white, red},
        {"rotated 90 clockwise", [](Sprite* s) { s->setRotation(90); }, blue, green},
        {"tinted", [](Sprite* s) { s->setColor(Color3B{128, 255, 255}); }, {128, 0, 0, 255}, {128, 255, 255, 255}},
        {"half opacity", [](Sprite* s) { s->setOpacity(128); }, {128, 0, 0, 255}, {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // 80 x 80 points about its centre at (200, 200): quadrants of 40 points.
        Sprite* s = Sprite::createWithTexture(quadrants());
        // Nearest-texel sampling keeps each quadrant one flat colour; smooth filtering would mix
        // neighbouring colours around the seams.
        s->getTexture()->setAliasTexParameters();
        s->setScale(10);
        s->setPosition(200, 200);
        c.set(s);
        scene->addChild(s);
        DecodedImage img = shot();
        // The sprite spans 160 to 240 on both axes, so these two points are 20 pixels from every
        // edge and seam of their quadrants. The tolerance of 2 allows for integer rounding in tint
        // and blending.
        for (auto [x, y, want] : {std::tuple{180, 220, c.topLeft}, {220, 180, c.bottomRight}}) {
            Color4B got = at(img, x, y);
            EXPECT_NEAR(got.r, want.r, 2) << c.what << " at " << x << "," << y;
            EXPECT_NEAR(got.g, want.g, 2) << c.what << " at " << x << "," << y;
            EXPECT_NEAR(got.b, want.b, 2) << c.what << " at " << x << "," << y;
        }
        // The default anchor centres the sprite: nothing beyond its 40-point half sides.
        EXPECT_EQ(at(img, 155, 200), kBlack) << c.what;
        // Five points above the top edge at 240, as the check before it is five points left of the
        // edge at 160.
        EXPECT_EQ(at(img, 200, 245), kBlack) << c.what;
    }

    // Anchor (0, 0) puts the bottom-left corner at the position.
    scene->removeAllChildren();
    Sprite* corner = Sprite::createWithTexture(quadrants());
    corner->getTexture()->setAliasTexParameters();
    corner->setScale(10);
    corner->setAnchorPoint(Vec2(0, 0));
    corner->setPosition(500, 100);
    scene->addChild(corner);
    // Z-order beats insertion order: the later sprite sits below.
    Sprite* under = Sprite::createWithTexture(texture(1, 1, {{255, 255, 0, 255}}));
    under->setScale(100);
    under->setPosition(100, 400);
    Sprite* over = Sprite::createWithTexture(texture(1, 1, {{0, 255, 255, 255}}));
    over->setScale(20);
    over->setPosition(100, 400);
    scene->addChild(over, 2);
    scene->addChild(under, 1);
    DecodedImage img = shot();
    // The sprite covers x 500 to 580 and y 100 to 180, so these points fall in its top-left
    // quadrant, in its bottom-right one and just left of it. With no tint or opacity the colours
    // must match exactly.
    EXPECT_EQ(at(img, 510, 170), red);
    EXPECT_EQ(at(img, 570, 110), white);
    EXPECT_EQ(at(img, 495, 110), kBlack);
    EXPECT_EQ(at(img, 100, 400), (Color4B{0, 255, 255, 255}));
    // The lower sprite spans 50 to 150 and the upper one only 90 to 110, so x = 140 shows the
    // lower one alone, proving that it was drawn and not merely hidden.
    EXPECT_EQ(at(img, 140, 400), (Color4B{255, 255, 0, 255}));
}

TEST_F(SdlNodesTest, SmoothFilteringBlendsTexelsAndAliasedKeepsThemSharp) {
    for (bool smooth : {true, false}) {
        scene->removeAllChildren();
        // Two texels, red | green, stretched to 200 points.
        Sprite* s = Sprite::createWithTexture(texture(2, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}}));
        smooth ? s->getTexture()->setAntiAliasTexParameters() : s->getTexture()->setAliasTexParameters();
        s->setScale(100);
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(100, 100);
        scene->addChild(s);
        // The seam is at x = 200 and the texel centres are at 150 and 250. At 190 linear filtering
        // gives about 60% red and 40% green, roughly 153 and 102, both well over 60, while the
        // nearest texel is still the red one.
        Color4B nearSeam = at(shot(), 190, 150);
        if (smooth) {
            EXPECT_GT(nearSeam.r, 60);
            EXPECT_GT(nearSeam.g, 60);
        } else {
            EXPECT_EQ(nearSeam, (Color4B{255, 0, 0, 255}));
        }
    }
}

TEST_F(SdlNodesTest, ColourLayersBatchNodesAndTrianglesWithAColourPerVertex) {
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 255, 255}, 100, 100);
    layer->setPosition(10, 10);
    scene->addChild(layer);
    LayerColor* faint = LayerColor::create(Color4B{255, 255, 255, 64}, 100, 100);
    faint->setPosition(150, 10);
    scene->addChild(faint);

    Texture2D* tex = quadrants();
    tex->setAliasTexParameters();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(tex);
    batch->setPosition(300, 0);
    for (float x : {50.0f, 150.0f}) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setScale(5);
        s->setPosition(x, 50);
        batch->addChild(s);
    }
    scene->addChild(batch);

    // The triangle goes straight to the device without a texture, so its colour comes from the
    // vertices alone.
    DecodedImage img = shot([&] {
        const Vertex tri[3] = {{{500, 300}, {}, {255, 0, 0, 255}},
                               {{700, 300}, {}, {0, 255, 0, 255}},
                               {{600, 470}, {}, {0, 0, 255, 255}}};
        dev->drawTriangles(nullptr, tri, 3, BlendMode::Alpha);
    });
    EXPECT_EQ(at(img, 60, 60), (Color4B{0, 0, 255, 255}));
    // White at alpha 64 over black leaves 255 × 64 / 255 = 64 in each channel.
    EXPECT_NEAR(at(img, 200, 60).r, 64, 2);
    EXPECT_EQ(at(img, 5, 5), kBlack);
    // Both batch children, offset by the batch node's position.
    EXPECT_EQ(at(img, 340, 60), (Color4B{255, 0, 0, 255}));
    // The children are 40 points wide and centred at (350, 50) and (450, 50) once the batch's 300
    // is added. The first sample is therefore in the red top-left quadrant of one, and this one in
    // the white bottom-right quadrant of the other.
    EXPECT_EQ(at(img, 460, 40), (Color4B{255, 255, 255, 255}));
    // Each corner of the triangle takes its own vertex's colour.
    for (auto [x, y, channel] : {std::tuple{510, 305, 0}, {690, 305, 1}, {600, 455, 2}}) {
        // Each sample sits just inside a corner, where that vertex dominates. At (510, 305) blue
        // weighs 5/170, about 0.03, green about 0.035 and red about 0.935, giving roughly 239 red
        // and under 10 of the others.
        Color4B c = at(img, x, y);
        const uint8_t v[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            if (k == channel) EXPECT_GT(v[k], 200) << x << "," << y;
            else EXPECT_LT(v[k], 50) << x << "," << y;
    }
}

TEST_F(SdlNodesTest, LabelsOfEveryKindInkTheirBoxInTheirColour) {
    setLogEcho(false);
    LabelTTF* ttf = LabelTTF::create("关卡 Level", "微软雅黑", 24);
    ttf->setColor(Color3B{255, 0, 0});
    ttf->setAnchorPoint(Vec2(0, 0));
    ttf->setPosition(20, 400);
    scene->addChild(ttf);
    LabelAtlas* atlas = LabelAtlas::create("0123", "digits.png", 4, 12, '0');
    ASSERT_NE(atlas, nullptr);
    atlas->setScale(4);
    atlas->setAnchorPoint(Vec2(0, 0));
    atlas->setPosition(20, 200);
    scene->addChild(atlas);
    LabelBMFont* bm = LabelBMFont::create("A B", "font.fnt");
    ASSERT_NE(bm, nullptr);
    bm->setScale(4);
    bm->setAnchorPoint(Vec2(0, 0));
    bm->setPosition(20, 20);
    scene->addChild(bm);
    setLogEcho(true);

    DecodedImage img = shot();
    const Size t = ttf->getContentSize();
    ASSERT_GT(t.width, 60);
    // Only strongly red pixels count: glyph edges that fade into the black background fall below
    // 128 and are left out.
    int red = 0;
    for (int y = 400; y < 400 + int(t.height); ++y)
        for (int x = 20; x < 20 + int(t.width); ++x)
            if (Color4B c = at(img, x, y); c.r > 128 && c.g < 40 && c.b < 40) ++red;
    EXPECT_GT(red, 80);
    // Text wider than its reported content size would leave ink in this strip, which starts two
    // pixels past the box and runs to the top of the screen.
    EXPECT_EQ(inked(img, 20 + int(t.width) + 2, 400, 400, 480), 0);

    // The content size does not include the node's scale, hence the factor of 4 here and for the
    // bitmap font below.
    const Size a = atlas->getContentSize();
    EXPECT_GT(inked(img, 20, 200, 20 + int(a.width * 4), 200 + int(a.height * 4)), 40);
    const Size b = bm->getContentSize();
    EXPECT_GT(inked(img, 20, 20, 20 + int(b.width * 4), 20 + int(b.height * 4)), 20);
    // The strip stops at y = 150, below the atlas label at 200, so ink found here could only come
    // from the bitmap font label.
    EXPECT_EQ(inked(img, 20 + int(b.width * 4) + 2, 0, 300, 150), 0);
}

TEST_F(SdlNodesTest, ProgressTimersParticlesAndStreaksDrawWhereTheyAre) {
    Sprite* bar = Sprite::createWithTexture(texture(1, 1, {{255, 255, 255, 255}}));
    bar->setScale(1);
    ProgressTimer* timer = ProgressTimer::create(bar);
    ASSERT_NE(timer, nullptr);
    timer->setType(ProgressTimerType::Bar);
    // A midpoint at x = 0 with change along x alone makes the bar grow from its left end. Scaled
    // to 200 points about x = 150 it spans 50 to 250, so at 50 percent it should end at 150,
    // between the two samples checked below.
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    timer->setScaleX(200);
    timer->setScaleY(40);
    timer->setPosition(150, 400);
    scene->addChild(timer);

    ParticleConfig pc;
    pc.maxParticles = 20;
    pc.emissionRate = 200;
    // At 200 a second the 20 particles are due within 0.1 s, and the eleven steps below last about
    // 0.18 s. The 10 s life is far longer, so none expires before the shot.
    pc.life = 10;
    pc.startSize = 12;
    pc.startColor = Color4F{1, 1, 0, 1};
    pc.endColor = Color4F{1, 1, 0, 1};
    ParticleSystem* ps = ParticleSystem::createWithConfig(pc);
    ps->setPosition(400, 240);
    scene->addChild(ps);

    MotionStreak* streak = MotionStreak::create(5, 1, 10, Color3B{0, 255, 255}, std::string());
    streak->setPosition(500, 100);
    scene->addChild(streak);
    // The position changes after each step, so the last one, x = 700, is set only as the loop
    // ends; the extra step that follows gives the nodes a frame with the streak there.
    for (int i = 1; i <= 10; ++i) {
        Director::instance().step(1 / 60.0f);
        streak->setPosition(500 + 20.0f * float(i), 100);
    }
    Director::instance().step(1 / 60.0f);
    ASSERT_GT(ps->getParticleCount(), 0u);

    DecodedImage img = shot();
    // The bar shows its left half only.
    EXPECT_EQ(at(img, 100, 400), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(at(img, 200, 400), kBlack);
    // Particles at the emitter, in their colour.
    EXPECT_EQ(at(img, 400, 240), (Color4B{255, 255, 0, 255}));
    EXPECT_EQ(at(img, 430, 240), kBlack);
    // The ribbon along the path it was dragged, not above or below it.
    EXPECT_GT(inked(img, 560, 97, 640, 103), 100);
    // The same 80 columns, but 20 to 40 points above the path.
    EXPECT_EQ(inked(img, 560, 120, 640, 140), 0);
    EXPECT_GT(at(img, 650, 100).b, 100);
}

TEST_F(SdlNodesTest, RenderTextureShowsWhatWasDrawnIntoItUpright) {
    // A half-size target: its sprite is stretched back over the whole design area.
    RenderTexture* rt = RenderTexture::create(400, 240);
    ASSERT_NE(rt, nullptr);
    // The content is never added to the scene, so this reference is what holds it until it has
    // been drawn.
    RefPtr<Node> content(Node::create());
    LayerColor* top = LayerColor::create(Color4B{255, 0, 0, 255}, 800, 120);
    top->setPosition(0, 360);
    content->addChild(top);
    LayerColor* leftBottom = LayerColor::create(Color4B{0, 255, 0, 255}, 200, 120);
    content->addChild(leftBottom);
    rt->begin();
    rt->drawNode(content.get());
    rt->end();
    // Puts the sprite's bottom-left corner at the origin, so that the stretched picture covers the
    // design area exactly.
    rt->getSprite()->setAnchorPoint(Vec2(0, 0));
    scene->addChild(rt);

    DecodedImage img = shot();
    // Red belongs to y 360 to 480 and green to the bottom-left 200 × 120. A picture upside down
    // would show black here, and one left at half size would not reach this point.
    EXPECT_EQ(at(img, 400, 450), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 100, 50), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(img, 600, 50), kBlack);
    EXPECT_EQ(at(img, 400, 240), kBlack);
}


// Sprites of one texture in a batch node are one SDL call and show exactly the pixels of the
// same sprites drawn one call each (each with its own copy of the texture, so nothing merges).
TEST_F(SdlNodesTest, BatchedSpritesAreOneSdlCallWithThePixelsOfOneCallEach) {
    constexpr int kSprites = 12;
    auto place = [](Sprite* s, int i) {
        s->setScale(4 + float(i % 3));
        s->setPosition(60 + 55.0f * float(i), 200 + 30.0f * float(i % 4));  // overlapping
        s->setFlipX(i % 2 == 1);
        s->setFlipY(i % 3 == 1);
        if (i % 4 == 3) s->setRotation(30.0f * float(i));
        // The last sprite, i = 11, gets opacity 90 and below it a green of 145, so neither cast
        // wraps around.
        s->setOpacity(uint8_t(255 - 15 * i));
        s->setColor(Color3B{255, uint8_t(255 - 10 * i), 200});
    };
    Texture2D* shared = quadrants();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(shared);
    // The same fractional offset is given to the loose parent below; the pixel comparison holds
    // only if both runs place, order and colour their sprites identically.
    batch->setPosition(3.5f, -20);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(shared);
        place(s, i);
        batch->addChild(s, i % 3);
    }
    scene->addChild(batch);
    // The counter keeps running between captures, so it is read before each shot and only the
    // difference is tested.
    long calls = dev->geometryCalls();
    DecodedImage batched = shot();
    EXPECT_EQ(dev->geometryCalls() - calls, 1);

    scene->removeAllChildren();
    Node* loose = Node::create();
    loose->setPosition(3.5f, -20);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(quadrants());
        place(s, i);
        loose->addChild(s, i % 3);
    }
    scene->addChild(loose);
    calls = dev->geometryCalls();
    DecodedImage separate = shot();
    EXPECT_EQ(dev->geometryCalls() - calls, kSprites);

    ASSERT_EQ(batched.pixels.size(), separate.pixels.size());
    // Two blank pictures would also be equal, so this asks for real content first. The sprites are
    // 32, 40 or 48 points wide, four of each, 19712 square points in all before any overlap.
    EXPECT_GT(inked(batched, 0, 0, 800, 480), 10000);
    EXPECT_TRUE(batched.pixels == separate.pixels);
}

// A colour layer is one rectangle fill with exactly the pixels its two triangles gave, over a
// picture (so blending shows), at fractional edges, scaled, partly and wholly off screen.
TEST_F(SdlNodesTest, ColourLayersFillTheRectangleTheirTrianglesCovered) {
    struct Case {
        const char* what;
        Rect rect;
        Color4B color;
        float parentScale;
        // Whether the device is expected to issue a fill at all; a layer wholly outside the screen
        // should cost none.
        bool filled;
    };
    const Case cases[] = {
        {"full-screen dimming", {0, 0, 800, 480}, {0, 0, 0, 128}, 1, true},
        {"opaque", {100, 50, 300, 200}, {20, 200, 90, 255}, 1, true},
        {"fractional edges", {10.3f, 20.7f, 100.4f, 50.5f}, {255, 255, 0, 100}, 1, true},
        {"half-pixel edges", {10.5f, 20.5f, 99.5f, 50}, {255, 0, 255, 200}, 1, true},
        {"scaled by its parent", {7.25f, 3.75f, 41.1f, 33.3f}, {0, 128, 255, 160}, 1.7f, true},
        {"partly off screen", {-50, -30, 200, 100}, {255, 255, 255, 90}, 1, true},
        {"wholly off screen", {-300, 100, 200, 100}, {255, 255, 255, 255}, 1, false},
    };
    Sprite* picture = Sprite::createWithTexture(quadrants());
    // 480 points square, covering x 160 to 640 over the full height; parts of a layer beyond it
    // blend over the clear colour.
    picture->setScale(60);
    picture->setPosition(400, 240);
    scene->addChild(picture);
    Node* parent = Node::create();
    scene->addChild(parent);
    for (const Case& c : cases) {
        parent->removeAllChildren();
        parent->setScale(c.parentScale);
        LayerColor* layer = LayerColor::create(c.color, c.rect.size.width, c.rect.size.height);
        layer->setPosition(c.rect.origin);
        parent->addChild(layer);
        // Read before the shot, so the difference covers one frame, in which the layer is the only
        // node expected to use a rectangle fill.
        const long fills = dev->fillCalls();
        DecodedImage fast = shot();
        EXPECT_EQ(dev->fillCalls() - fills, c.filled ? 1 : 0) << c.what;

        // The layer must be gone before the reference frame, or its colour would be blended twice.
        parent->removeAllChildren();
        DecodedImage triangles = shot([&] {
            // Repeats by hand the scaling the parent node applied, origin included: at 1.7 the
            // left edge 7.25 becomes 12.325 and the width 41.1 becomes 69.87.
            const Rect r = Affine{c.parentScale, 0, 0, c.parentScale, 0, 0}.applyRect(c.rect);
            const Vec2 corners[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
            const Vec2 uv[4] = {};
            drawQuad(*dev, Affine(), nullptr, corners, uv, c.color);
        });
        // Compared byte for byte without tolerance, so an edge rounded to a different pixel or a
        // blend off by one fails the case.
        EXPECT_TRUE(fast.pixels == triangles.pixels) << c.what;
    }
}

}  // namespace
}  // namespace eng
