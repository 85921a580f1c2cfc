/*
 * Tests loading, prefetching, replacing and removing frames, with sheets from the content fixture
 * and small ones written to the build folder. Errors logged are counted along with frames, since a
 * bad sheet or frame shows up only as a log line and a missing entry. The exact frame counts need
 * a cache that is empty when each test starts.
 */
#include "engine/content/SpriteFrameCache.h"

#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/content/ContentTestFixture.h"

namespace eng {
namespace {

using SpriteFrameCacheTest = ContentTest;

TEST_F(SpriteFrameCacheTest, SheetFramesCarryRectanglesOffsetsAndRotation) {
    SpriteFrameCache& fc = SpriteFrameCache::instance();
    fc.addSpriteFramesWithFile("sheet.plist");
    // The three are a.png, trim.png and rot.png; the two bad frames are skipped without stopping
    // the rest.
    EXPECT_EQ(fc.frameCount(), 3u);
    EXPECT_EQ(logErrorCount(), 2);  // outside.png and norect.png
    SpriteFrame* trim = fc.spriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getRect(), Rect(16, 0, 10, 6));
    EXPECT_EQ(trim->getOffset(), Vec2(2, -1));
    EXPECT_EQ(trim->getOriginalSize(), Size(20, 12));
    EXPECT_FALSE(trim->isRotated());
    EXPECT_EQ(trim->getName(), "trim.png");
    EXPECT_EQ(trim->getTexture(), TextureCache::instance().textureForKey("sheet.png"));
    EXPECT_TRUE(fc.spriteFrameByName("rot.png")->isRotated());

    resetLogErrorCount();
    EXPECT_EQ(fc.spriteFrameByName("outside.png"), nullptr);
    EXPECT_EQ(logErrorCount(), 1);
    // The silent lookup leaves the count at the 1 logged by spriteFrameByName.
    EXPECT_EQ(fc.findSpriteFrame("outside.png"), nullptr);
    EXPECT_EQ(logErrorCount(), 1);

    // Adding the same sheet again reads nothing.
    fc.addSpriteFramesWithFile("sheet.plist");
    // Reading the sheet again would log its two bad frames once more and make this 3.
    EXPECT_EQ(logErrorCount(), 1);
}

// A prefetched sheet's texture arrives through the loader and adding the sheet then uses it;
// no frames come before that, and a sheet whose texture is missing asks for nothing.
TEST_F(SpriteFrameCacheTest, PrefetchLoadsTheTextureAheadOfTheSheet) {
    SpriteFrameCache& fc = SpriteFrameCache::instance();
    fc.prefetchSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(TextureCache::instance().pendingAsyncCount(), 1u);
    // A request completes only on a frame later than its own, so frames must pass before the
    // texture is cached.
    step(2);
    Texture2D* ahead = TextureCache::instance().textureForKey("sheet.png");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(fc.frameCount(), 0u);
    fc.addSpriteFramesWithFile("sheet.plist");
    // The same pointer shows that the add took the prefetched texture instead of making another.
    EXPECT_EQ(fc.spriteFrameByName("trim.png")->getTexture(), ahead);

    const auto dir = std::filesystem::path(KWAFE_BUILD_DIR) / "content-test-sheets";
    std::filesystem::create_directories(dir);
    // An empty frames dictionary is enough, as prefetching looks only at the metadata. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(dir / "prefetch-gone.plist") << "<plist><dict><key>frames</key><dict/><key>metadata</key><dict>"
                                                  "<key>textureFileName</key><string>gone.png</string></dict></dict></plist>";
    resetLogErrorCount();
    fc.prefetchSpriteFramesWithFile((dir / "prefetch-gone.plist").string());
    // Nothing requested and nothing logged: the missing image is left for a real add to report.
    EXPECT_EQ(TextureCache::instance().pendingAsyncCount(), 0u);
    EXPECT_EQ(logErrorCount(), 0);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesExactlyItsFrames) {
    SpriteFrameCache& fc = SpriteFrameCache::instance();
    fc.addSpriteFramesWithFile("sheet.plist");
    fc.addSpriteFramesWithFile("small.plist");  // no metadata: small.png beside it
    EXPECT_EQ(fc.spriteFrameByName("s1.png")->getTexture()->getPixelsWide(), 4);
    SpriteFrame* own = SpriteFrame::create(TextureCache::instance().addImage("wide.png"), Rect(0, 0, 3, 3));
    fc.addSpriteFrame(own, "own.png");
    // A frame added by hand under a sheet frame's name replaces it and leaves the sheet.
    fc.addSpriteFrame(SpriteFrame::create(own->getTexture(), Rect(1, 1, 2, 2)), "s0.png");
    // Three from sheet.plist, s0.png and s1.png from small.plist, and own.png; the second s0.png
    // replaces an entry and adds none.
    EXPECT_EQ(fc.frameCount(), 6u);

    // This reference keeps the frame alive once the cache has dropped its own.
    RefPtr<SpriteFrame> held = fc.spriteFrameByName("a.png");
    fc.removeSpriteFramesFromFile("sheet.plist");
    EXPECT_FALSE(fc.hasSpriteFrame("a.png"));
    EXPECT_FALSE(fc.hasSpriteFrame("rot.png"));
    EXPECT_TRUE(fc.hasSpriteFrame("s0.png"));
    EXPECT_TRUE(fc.hasSpriteFrame("s1.png"));
    EXPECT_TRUE(fc.hasSpriteFrame("own.png"));
    EXPECT_EQ(held->getRect(), Rect(0, 0, 16, 8));  // a held frame stays usable

    fc.removeSpriteFramesFromFile("small.plist");
    EXPECT_TRUE(fc.hasSpriteFrame("s0.png"));  // replaced by hand, no longer the sheet's
    EXPECT_FALSE(fc.hasSpriteFrame("s1.png"));

    fc.addSpriteFramesWithFile("sheet.plist");  // removed sheets can be added again
    EXPECT_TRUE(fc.hasSpriteFrame("a.png"));
    // So can sheets that lost some frames, by name or as unused.
    fc.removeSpriteFrameByName("a.png");
    // Works only because the removal by name unlisted the sheet; otherwise this add would return
    // at once and a.png would stay missing.
    fc.addSpriteFramesWithFile("sheet.plist");
    EXPECT_TRUE(fc.hasSpriteFrame("a.png"));
    held.reset();
    // The pool still refers to newly created frames until it drains, so without this rot.png would
    // count as used and survive the next call.
    AutoreleasePool::instance().drain();
    fc.removeUnusedSpriteFrames();
    EXPECT_FALSE(fc.hasSpriteFrame("rot.png"));
    fc.addSpriteFramesWithFile("sheet.plist");
    EXPECT_TRUE(fc.hasSpriteFrame("rot.png"));
    fc.removeSpriteFrames();
    EXPECT_EQ(fc.frameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, UnreadableSheetsAddNothing) {
    const auto dir = std::filesystem::path(KWAFE_BUILD_DIR) / "content-test-sheets";
    std::filesystem::create_directories(dir);
    // Returns the full path, which is also the sheet's name in the cache.
    auto write = [&](const char* name, const std::string& body) {
        std::ofstream(dir / name) << body;
        return (dir / name).string();
    };
    // The cases stop at different steps: the file cannot be read or parsed, frames is absent or
    // not a dictionary, or the texture does not load.
    const std::string cases[] = {
        write("empty.plist", ""),
        write("truncated.plist", "<plist><dict><key>frames</key><dict><key>x.png</key><dict><key>fra"),
        write("noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>"),
        write("framesarray.plist", "<plist><dict><key>frames</key><array/></dict></plist>"),
        // The image named by the metadata does not exist.
        write("notexture.plist",
              "<plist><dict><key>frames</key><dict><key>x.png</key><dict><key>frame</key>"
              "<string>{{0,0},{1,1}}</string></dict></dict><key>metadata</key><dict>"
              "<key>textureFileName</key><string>gone.png</string></dict></dict></plist>"),
        (dir / "absent.plist").string(),
    };
    for (const std::string& c : cases) {
        resetLogErrorCount();
        SpriteFrameCache::instance().addSpriteFramesWithFile(c);
        // At least one, as a failure may be logged twice: for notexture.plist the texture cache
        // reports the image and the frame cache then reports the sheet.
        EXPECT_GE(logErrorCount(), 1) << c;
        // Zero also for notexture.plist, whose one frame is well formed: the texture is settled
        // before frames are stored.
        EXPECT_EQ(SpriteFrameCache::instance().frameCount(), 0u) << c;
    }
}

}  // namespace
}  // namespace eng
