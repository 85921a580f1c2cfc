/*
 * Checks sprites from creation to the vertices they emit: size, texture and resource name after
 * each way of building one, then the corners and texture coordinates of the quad, then what
 * reaches the render device. The drawing tests put nodes under a running scene, call step() and
 * read the recorded draws, clearing that list between steps so that one frame is measured at a
 * time. Expected failures are checked through the logged error count as well as through null
 * results. The batch test uses the draws of loose sprites as the reference for a batch of the same
 * sprites.
 */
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

    // Position and opacity are set before the sprite is initialised again, so the checks below
    // show that initialising replaces the image but not the node's own state.
    s->setPosition(100, 50);
    s->setOpacity(0);
    SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
    SpriteFrame* a = SpriteFrameCache::instance().spriteFrameByName("a.png");
    ASSERT_TRUE(s->initWithSpriteFrame(a));
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    EXPECT_EQ(s->getTexture(), a->getTexture());
    // The texture is the whole 64 pixel wide sheet, while the content size above is only the
    // frame's 16 x 8.
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(s->getPosition(), Vec2(100, 50));
    EXPECT_EQ(s->getOpacity(), 0);
    EXPECT_EQ(s->getResourceName(), "a.png");
    EXPECT_TRUE(s->isResourceFrame());
    EXPECT_TRUE(s->isFrameDisplayed(a));
    // Both frames come from the same sheet, so a comparison of textures alone would wrongly accept
    // this one.
    EXPECT_FALSE(s->isFrameDisplayed(SpriteFrameCache::instance().spriteFrameByName("trim.png")));

    // Going back to a plain file must also drop the frame, or isFrameDisplayed(a) would still
    // hold.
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
    // A lower bound, so the test does not depend on how many layers report the same failure.
    EXPECT_GE(logErrorCount(), 4);
    // A failed re-initialisation leaves the sprite as it was.
    Sprite* s = Sprite::create("small.png");
    // Both ways of changing the image are tried with an unknown name, and the size and name read
    // afterwards must still be those of small.png.
    EXPECT_FALSE(s->initWithFile("nothing.png"));
    EXPECT_FALSE(s->setDisplayFrameName("nothing.png"));
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getResourceName(), "small.png");
}

// Node space grows upwards while v grows downwards in the sheet, so an unflipped, unrotated frame
// has the larger v at its bottom-left corner. For a.png, 16 x 8 at the sheet's top-left, that
// corner is (0, 0.25) and the top-right is (0.25, 0).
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
        // A flip swaps texture coordinates and also mirrors the trim offset. For trim.png the
        // centred origin is (20 - 10) / 2 = 5, so x is 5 + 2 = 7 unflipped and 5 - 2 = 3 flipped.
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        Vec2 corners[4], uvs[4];
        s->quad(corners, uvs);
        // quad() puts the bottom-left corner at index 0 and the top-right at index 3; these two
        // fix the rectangle and the direction of both texture axes.
        EXPECT_EQ(corners[0], c.quad.origin) << c.frame << c.flipX << c.flipY;
        EXPECT_EQ(corners[3], Vec2(c.quad.maxX(), c.quad.maxY())) << c.frame << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(uvs[0].x, c.uvBL.x) << c.frame << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(uvs[0].y, c.uvBL.y) << c.frame << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(uvs[3].x, c.uvTR.x) << c.frame << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(uvs[3].y, c.uvTR.y) << c.frame << c.flipX << c.flipY;
    }
    // The content size is that of the untrimmed, upright image, not of the 10 x 6 or 20 x 12 area
    // stored in the sheet, so layout does not depend on packing.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("trim.png")->getContentSize(), Size(20, 12));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("rot.png")->getContentSize(), Size(12, 20));
}

TEST_F(SpriteTest, DrawsTwoTintedTrianglesWithInheritedOpacity) {
    RecordingDevice& dev = record();
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    // Without cascading, the parent's opacity would not reach the sprite and the vertex alpha
    // would stay 128.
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
    // Alpha is the product of both opacities: 128 * 128 / 255 is about 64. The colour channels
    // stay as set, not multiplied by alpha.
    EXPECT_EQ(d.vertices[0].color, (Color4B{255, 0, 10, 64}));
    // Anchored at its centre: the 4 x 2 image spans (8..12, 19..21).
    EXPECT_EQ(d.vertices[0].pos, Vec2(8, 19));
    // Six vertices make two separate triangles, and index 4 is the top-right corner.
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
    // A new rectangle resizes the sprite too, since the content size follows the rectangle and not
    // the 64 x 32 texture.
    s->setTextureRect(Rect(0, 0, 30, 20));
    EXPECT_EQ(s->getContentSize(), Size(30, 20));

    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(batch, nullptr);
    batch->addChild(s);
    EXPECT_EQ(logErrorCount(), 0);
    // A child with another texture is reported once but still added, which is why the child count
    // below is 2.
    batch->addChild(Sprite::create("small.png"), 1, 7);
    EXPECT_EQ(logErrorCount(), 1);
    EXPECT_EQ(batch->getChildrenCount(), 2u);
    EXPECT_EQ(SpriteBatchNode::create("nothing.png"), nullptr);
}

// What loose sprites emit quad by quad, a batch of the same sprites emits in one call, in the
// same order (z, then arrival) with the same vertices; a stranger's texture splits the run.
TEST_F(SpriteTest, BatchNodeHandsItsSubtreeToTheDeviceInOneCall) {
    RecordingDevice& dev = record();
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    Texture2D* sheet = TextureCache::instance().addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    // Builds the same tree under either parent, so differences in the output can only come from
    // how the parent draws. It makes seven sprites: six direct children and one grandchild.
    auto fill = [&](Node* parent) {
        parent->setPosition(30, 40);
        parent->setScale(2);
        for (int i = 0; i < 6; ++i) {
            Sprite* s = Sprite::createWithTexture(sheet, Rect(float(i * 4), 0, 8, 6));
            s->setPosition(float(20 * i), float(10 * (i % 3)));
            s->setFlipX(i % 2 == 1);
            s->setRotation(float(15 * i));
            s->setOpacity(uint8_t(255 - 20 * i));
            s->setColor({255, uint8_t(40 * i), 0});
            // The z values run 2, 1, 0, 2, 1, 0, so the six children are drawn in the order 2, 5,
            // 1, 4, 0, 3.
            parent->addChild(s, 2 - i % 3);  // z order differs from arrival order
            // The nested sprite makes sure the batch gathers its whole subtree and not just direct
            // children.
            if (i == 2) s->addChild(Sprite::createWithTexture(sheet, Rect(0, 0, 4, 4)), -1);
        }
    };
    Node* loose = Node::create();
    fill(loose);
    scene->addChild(loose);
    step();
    ASSERT_EQ(dev.draws.size(), 7u);
    std::vector<Vertex> quads;
    // Joined in draw order, the loose quads form the expected stream of 7 * 6 = 42 vertices.
    for (const auto& d : dev.draws) quads.insert(quads.end(), d.vertices.begin(), d.vertices.end());

    // The loose tree has to leave the scene, or its draws would be recorded beside the batch's.
    loose->removeFromParent();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
    fill(batch);
    scene->addChild(batch);
    dev.draws.clear();
    step();
    ASSERT_EQ(dev.draws.size(), 1u);
    EXPECT_EQ(dev.draws[0].texture, sheet);
    const std::vector<Vertex>& got = dev.draws[0].vertices;
    ASSERT_EQ(got.size(), quads.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].pos, quads[i].pos) << i;
        EXPECT_EQ(got[i].uv, quads[i].uv) << i;
        EXPECT_EQ(got[i].color, quads[i].color) << i;
    }

    // Another texture or blend mode among them splits the run where it stands.
    setLogEcho(false);
    Sprite* stranger = Sprite::create("small.png");
    setLogEcho(true);
    // Arriving last at z 1, the stranger comes after children 1 and 4 and before 0 and 3, so it
    // cuts the run in two.
    batch->addChild(stranger, 1);
    Sprite* glow = Sprite::createWithTexture(sheet);
    glow->setBlendMode(BlendMode::Additive);
    // Same texture but another blend mode, and last at z 2, so it needs a draw of its own at the
    // end.
    batch->addChild(glow, 2);
    dev.draws.clear();
    step();
    ASSERT_EQ(dev.draws.size(), 4u);  // z 0 and 1 | stranger | z 2 | glow
    EXPECT_EQ(dev.draws[1].texture, stranger->getTexture());
    EXPECT_EQ(dev.draws[3].blend, BlendMode::Additive);
    size_t vertices = 0;
    for (const auto& d : dev.draws) vertices += d.vertices.size();
    // The two added sprites bring six vertices each, 54 in all, so splitting neither loses nor
    // repeats a quad.
    EXPECT_EQ(vertices, quads.size() + 12);
}

// Drawing is skipped for what lies wholly outside the design area, by each node's own box: a
// child on screen is drawn although its parent is not, and a sprite barely on screen is drawn.
TEST_F(SpriteTest, OffScreenQuadsAreNotEmittedButTheirOnScreenChildrenAre) {
    RecordingDevice& dev = record();
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    Texture2D* sheet = TextureCache::instance().addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    // The batch joins the scene before the test sprites, so its draw is the first one recorded in
    // each case.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
    scene->addChild(batch);
    Sprite* far = Sprite::createWithTexture(sheet, Rect(0, 0, 20, 20));
    far->setPosition(-300, 240);
    batch->addChild(far);
    Sprite* child = Sprite::createWithTexture(sheet, Rect(0, 0, 20, 20));
    // Child positions count from the parent's bottom-left corner, here (-310, 230), which gives
    // the centre (90, 240) and the corner (80, 230) checked below.
    child->setPosition(400, 10);  // in `far`: centred on scene (90, 240)
    far->addChild(child);
    struct Case {
        const char* what;
        Vec2 at;
        float rotation;
        bool drawn;
    };
    // Half of a 20 unit sprite is 10, so at x = -11 it ends at -1 and at x = -9 it reaches 1.
    // Turned by 45 degrees its half width grows to about 14.1, so from -12 a corner reaches about
    // 2.1.
    const Case cases[] = {
        {"left", {-11, 240}, 0, false},       {"barely in on the left", {-9, 240}, 0, true},
        {"right", {811, 240}, 0, false},      {"above", {400, 491}, 0, false},
        {"below", {400, -11}, 0, false},      {"rotated: a corner reaches in", {-12, 240}, 45, true},
        {"the same unrotated", {-12, 240}, 0, false},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithTexture(sheet, Rect(0, 0, 20, 20));
        s->setPosition(c.at);
        s->setRotation(c.rotation);
        scene->addChild(s);
        dev.draws.clear();
        step();
        size_t quads = 0;
        // Counts quads, not draws, so the result does not depend on how they are grouped into
        // calls.
        for (const auto& d : dev.draws) quads += d.vertices.size() / 6;
        EXPECT_EQ(quads, c.drawn ? 2u : 1u) << c.what;  // the batch shows the child only
        ASSERT_FALSE(dev.draws.empty());
        EXPECT_EQ(dev.draws[0].vertices[0].pos, Vec2(80, 230)) << c.what;
        // Removed so that the next case again has just one sprite beside the batch.
        s->removeFromParent();
    }
}

}  // namespace
}  // namespace eng
