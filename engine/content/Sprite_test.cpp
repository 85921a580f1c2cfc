#include "engine/content/Sprite.h"

#include "engine/content/ContentTestFixture.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {

using SpriteTest = ContentTest;

TEST_F(SpriteTest, FromFileThenReinitialisedFromAFrameKeepsItsPlace) {
    Sprite* s = Sprite::create("small.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getResourceName(), "small.png");
    EXPECT_FALSE(s->isResourceFrame());
    EXPECT_EQ(s->getTexture(), TextureCache::instance().textureForKey("small.png"));

    s->setPosition(100, 50);
    s->setOpacity(0);
    SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
    SpriteFrame* a = SpriteFrameCache::instance().spriteFrameByName("a.png");
    ASSERT_TRUE(s->initWithSpriteFrame(a));
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    EXPECT_EQ(s->getTexture(), a->getTexture());
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(s->getPosition(), Vec2(100, 50));
    EXPECT_EQ(s->getOpacity(), 0);
    EXPECT_EQ(s->getResourceName(), "a.png");
    EXPECT_TRUE(s->isResourceFrame());
    EXPECT_TRUE(s->isFrameDisplayed(a));
    EXPECT_FALSE(s->isFrameDisplayed(SpriteFrameCache::instance().spriteFrameByName("trim.png")));

    ASSERT_TRUE(s->initWithFile("wide.png"));
    EXPECT_EQ(s->getContentSize(), Size(12, 6));
    EXPECT_EQ(s->getResourceName(), "wide.png");
    EXPECT_FALSE(s->isFrameDisplayed(a));
    EXPECT_EQ(logErrorCount(), 2);  // the sheet's two bad frames
}

TEST_F(SpriteTest, MissingImagesAndFramesLogAndReturnNull) {
    EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_GE(logErrorCount(), 4);
    // A failed re-initialisation leaves the sprite as it was.
    Sprite* s = Sprite::create("small.png");
    EXPECT_FALSE(s->initWithFile("nothing.png"));
    EXPECT_FALSE(s->setDisplayFrameName("nothing.png"));
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getResourceName(), "small.png");
}

struct QuadCase {
    const char* frame;
    bool flipX, flipY;
    Rect quad;           // drawn rectangle in node space
    Vec2 uvBL, uvTR;     // texture coordinates at the drawn bottom-left and top-right corners
};

TEST_F(SpriteTest, QuadsOfTrimmedRotatedAndFlippedFrames) {
    SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
    // sheet.png is 64 x 32.
    const QuadCase cases[] = {
        {"a.png", false, false, {0, 0, 16, 8}, {0, 8 / 32.f}, {16 / 64.f, 0}},
        {"a.png", true, false, {0, 0, 16, 8}, {16 / 64.f, 8 / 32.f}, {0, 0}},
        {"a.png", false, true, {0, 0, 16, 8}, {0, 0}, {16 / 64.f, 8 / 32.f}},
        // 10 x 6 trimmed out of 20 x 12, centre offset (2, -1): origin (5 + 2, 3 - 1).
        {"trim.png", false, false, {7, 2, 10, 6}, {16 / 64.f, 6 / 32.f}, {26 / 64.f, 0}},
        {"trim.png", true, false, {3, 2, 10, 6}, {26 / 64.f, 6 / 32.f}, {16 / 64.f, 0}},
        // 12 x 20 upright, stored turned clockwise as 20 x 12 at (32, 0): the upright bottom-left
        // is the stored top-left, the upright top-right the stored bottom-right.
        {"rot.png", false, false, {0, 0, 12, 20}, {32 / 64.f, 0}, {52 / 64.f, 12 / 32.f}},
    };
    for (const QuadCase& c : cases) {
        Sprite* s = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(s, nullptr) << c.frame;
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        Vec2 corners[4], uvs[4];
        s->quad(corners, uvs);
        EXPECT_EQ(corners[0], c.quad.origin) << c.frame << c.flipX << c.flipY;
        EXPECT_EQ(corners[3], Vec2(c.quad.maxX(), c.quad.maxY())) << c.frame << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(uvs[0].x, c.uvBL.x) << c.frame << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(uvs[0].y, c.uvBL.y) << c.frame << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(uvs[3].x, c.uvTR.x) << c.frame << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(uvs[3].y, c.uvTR.y) << c.frame << c.flipX << c.flipY;
    }
    EXPECT_EQ(Sprite::createWithSpriteFrameName("trim.png")->getContentSize(), Size(20, 12));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("rot.png")->getContentSize(), Size(12, 20));
}

TEST_F(SpriteTest, DrawsTwoTintedTrianglesWithInheritedOpacity) {
    RecordingDevice& dev = record();
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    scene->addChild(parent);
    Sprite* s = Sprite::create("small.png");
    s->setPosition(10, 20);
    s->setColor({255, 0, 10});
    s->setOpacity(128);
    parent->addChild(s);
    Director::instance().runWithScene(scene);
    step();
    ASSERT_EQ(dev.draws.size(), 1u);
    const auto& d = dev.draws[0];
    EXPECT_EQ(d.texture, s->getTexture());
    ASSERT_EQ(d.vertices.size(), 6u);
    EXPECT_EQ(d.vertices[0].color, (Color4B{255, 0, 10, 64}));
    // Anchored at its centre: the 4 x 2 image spans (8..12, 19..21).
    EXPECT_EQ(d.vertices[0].pos, Vec2(8, 19));
    EXPECT_EQ(d.vertices[4].pos, Vec2(12, 21));

    dev.draws.clear();
    s->setVisible(false);
    step();
    EXPECT_TRUE(dev.draws.empty());
}

TEST_F(SpriteTest, TextureRectSetsContentSizeAndBatchReportsStrangers) {
    Sprite* s = Sprite::create("sheet.png", Rect(8, 4, 10, 6));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(10, 6));
    s->setTextureRect(Rect(0, 0, 30, 20));
    EXPECT_EQ(s->getContentSize(), Size(30, 20));

    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(batch, nullptr);
    batch->addChild(s);
    EXPECT_EQ(logErrorCount(), 0);
    batch->addChild(Sprite::create("small.png"), 1, 7);
    EXPECT_EQ(logErrorCount(), 1);
    EXPECT_EQ(batch->getChildrenCount(), 2u);
    EXPECT_EQ(SpriteBatchNode::create("nothing.png"), nullptr);
}

}  // namespace
}  // namespace eng
