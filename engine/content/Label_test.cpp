/*
 * Checks three kinds of text label against sizes worked out by hand: text rendered by the device,
 * characters cut from a grid image, and glyphs described by a font file. The checks mainly read
 * sizes and rectangles straight from a label; the grid test also runs a scene and inspects the
 * recorded draw calls. The error count adds up within a test until it is reset, so an expected
 * count depends on the steps before it.
 */
#include <filesystem>
#include <fstream>

#include "engine/content/ContentTestFixture.h"
#include "engine/content/LabelAtlas.h"
#include "engine/content/LabelBMFont.h"
#include "engine/content/LabelTTF.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {

using LabelTest = ContentTest;

TEST_F(LabelTest, TtfSizeFollowsTextAndDimensionsAndKeepsFiltering) {
    // The null device measures half the font size per ASCII character, 1.25 × size per line.
    LabelTTF* l = LabelTTF::create("Hello", "Arial", 20);
    ASSERT_NE(l, nullptr);
    // Five characters of 10 points each, by one line of 25.
    EXPECT_EQ(l->getContentSize(), Size(50, 25));
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(l->getTexture(), nullptr);
    // Alias filtering is switched on before the text changes, so the later checks can tell whether
    // a new texture inherits it.
    l->getTexture()->setAliasTexParameters();
    Texture2D* before = l->getTexture();
    l->setString("Hi\nthere");
    // The longest line sets the width: "there" is 5 × 10 = 50. Two lines of 25 give the height.
    EXPECT_EQ(l->getContentSize(), Size(50, 50));
    EXPECT_NE(l->getTexture(), before);
    EXPECT_FALSE(l->getTexture()->isAntiAlias());
    EXPECT_EQ(l->getString(), "Hi\nthere");
    l->setString("");
    EXPECT_EQ(l->getContentSize().width, 0);
    ASSERT_NE(l->getTexture(), nullptr);
    EXPECT_FALSE(l->getTexture()->isAntiAlias());
    l->setFontSize(40);
    l->setString("ab");
    EXPECT_EQ(l->getContentSize(), Size(40, 50));

    LabelTTF* boxed = LabelTTF::create("text", "Arial", 18, Size(270, 50), kTextAlignmentCenter,
                                       kVerticalTextAlignmentCenter);
    EXPECT_EQ(boxed->getContentSize(), Size(270, 50));
    boxed->setString("a much longer text than before");
    EXPECT_EQ(boxed->getContentSize(), Size(270, 50));
    EXPECT_EQ(logErrorCount(), 0);

    // The negative size falls back to 12 and the unknown alignment 7 to 0, with one error logged
    // for each; the label is still created.
    LabelTTF* bad = LabelTTF::create("x", "Arial", -3, Size(), 7, 0);
    EXPECT_EQ(bad->getFontSize(), 12);
    EXPECT_EQ(bad->getHorizontalAlignment(), 0);
    EXPECT_EQ(logErrorCount(), 2);
}

TEST_F(LabelTest, AtlasCharactersMapToRowMajorCells) {
    // digits.png is 40 × 12: cells of 10 × 6 make 4 columns and 2 rows.
    LabelAtlas* l = LabelAtlas::create("0257", "digits.png", 10, 6, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(40, 6));
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0, 0));
    // A cell index is the character's distance from the start character '0'.
    const int cells[] = {0, 2, 5, 7};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(l->cellAt(i), cells[i]) << i;
    // With 4 columns, cell 5 is column 1 of row 1, and cell 3 is the last column of row 0.
    EXPECT_EQ(l->cellRect(5), Rect(10, 6, 10, 6));
    EXPECT_EQ(l->cellRect(3), Rect(30, 0, 10, 6));

    RecordingDevice& dev = record();
    Scene* scene = Scene::create();
    scene->addChild(l);
    l->setPosition(100, 0);
    Director::instance().runWithScene(scene);
    step();
    ASSERT_EQ(dev.draws.size(), 4u);
    // Third character: cell 5 at (10, 6) of the 40 × 12 atlas, drawn at x 100 + 20.
    EXPECT_EQ(dev.draws[2].vertices[0].pos, Vec2(120, 0));
    EXPECT_FLOAT_EQ(dev.draws[2].vertices[0].uv.x, 10 / 40.f);
    // v runs from 12 / 12 at the bottom edge of the cell to 6 / 12 at its top edge, as image rows
    // count downwards.
    EXPECT_FLOAT_EQ(dev.draws[2].vertices[0].uv.y, 1.0f);
    EXPECT_FLOAT_EQ(dev.draws[2].vertices[4].uv.x, 20 / 40.f);
    EXPECT_FLOAT_EQ(dev.draws[2].vertices[4].uv.y, 0.5f);

    // Characters without a cell are blank but keep their place; the width counts them.
    l->setString("19/");
    EXPECT_EQ(l->getContentSize(), Size(30, 6));
    EXPECT_EQ(l->cellAt(0), 1);
    // '9' would be cell 9 where only 0 to 7 exist, and '/' comes just before '0'. The two together
    // log a single error.
    EXPECT_EQ(l->cellAt(1), -1);
    EXPECT_EQ(l->cellAt(2), -1);
    EXPECT_EQ(logErrorCount(), 1);
    dev.draws.clear();
    step();
    EXPECT_EQ(dev.draws.size(), 1u);

    EXPECT_EQ(LabelAtlas::create("1", "missing.png", 10, 6, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, 6, '0'), nullptr);
}

TEST_F(LabelTest, BitmapFontGlyphsAndSize) {
    LabelBMFont* l = LabelBMFont::create("AB A", "font.fnt");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(logErrorCount(), 1);  // the char line with a bad id
    const BMFontConfig& c = l->getConfiguration();
    EXPECT_EQ(c.lineHeight, 16);
    EXPECT_EQ(c.base, 12);
    EXPECT_EQ(c.glyphs.size(), 5u);
    // Advances 9 + 7 + 4 + 9; one line of 16.
    EXPECT_EQ(l->getContentSize(), Size(29, 16));
    const auto& q = l->glyphQuads();
    ASSERT_EQ(q.size(), 3u);  // the space draws nothing
    EXPECT_EQ(q[0].quad, Rect(1, 4, 8, 10));  // xoffset 1; top at yoffset 2 below the line top
    EXPECT_EQ(q[0].texRect, Rect(0, 0, 8, 10));
    EXPECT_EQ(q[1].quad, Rect(9, 4, 6, 12));
    // The second A starts at 9 + 7 + 4 = 20, plus its xoffset of 1.
    EXPECT_EQ(q[2].quad, Rect(21, 4, 8, 10));

    l->setString("A\n\xE2\x82\xAC" "B");  // "A", new line, "€B"
    // The width is that of the longer second line, 10 + 7. The first line sits 16 higher, so its A
    // is at y 20 instead of 4.
    EXPECT_EQ(l->getContentSize(), Size(17, 32));
    ASSERT_EQ(l->glyphQuads().size(), 3u);
    EXPECT_EQ(l->glyphQuads()[0].quad, Rect(1, 20, 8, 10));
    EXPECT_EQ(l->glyphQuads()[1].quad, Rect(0, 4, 8, 8));
    EXPECT_EQ(l->glyphQuads()[1].texRect, Rect(16, 16, 8, 8));
    EXPECT_EQ(l->glyphQuads()[2].quad, Rect(10, 4, 6, 12));

    // Missing glyphs and glyphs outside the page are reported and skipped; C still advances.
    resetLogErrorCount();
    l->setString("AxC\xff");
    // 9 for A and 8 for C; the unknown x and the invalid UTF-8 byte add no width.
    EXPECT_EQ(l->getContentSize(), Size(17, 16));
    EXPECT_EQ(l->glyphQuads().size(), 1u);
    EXPECT_EQ(logErrorCount(), 1);
    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, UnusableFontFilesGiveNoLabel) {
    const auto dir = std::filesystem::path(KWAFE_BUILD_DIR) / "content-test-fonts";
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::string& body) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is returned.
        std::ofstream(dir / name) << body;
        return (dir / name).string();
    };
    // With a real image beside the font files, a case fails because of its own text and not for
    // want of a picture. Overwriting lets the test run again in the same directory.
    std::filesystem::copy_file(std::string(KWAFE_SOURCE_DIR) + "/engine/content/testdata/font.png", dir / "font.png",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string common = "common lineHeight=16 base=12\npage id=0 file=\"font.png\"\n";
    const std::string cases[] = {
        write("empty.fnt", ""),
        write("nocommon.fnt", "page id=0 file=\"font.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"),
        write("badheight.fnt", "common lineHeight=-4\npage id=0 file=\"font.png\"\nchar id=65 x=0 y=0 width=1 height=1\n"),
        write("noglyphs.fnt", common),
        write("badglyphs.fnt", common + "char id=65 x=-1 y=0 width=1 height=1\nchar id=99999999 x=0 y=0\nchar\n"),
        write("nopage.fnt", "common lineHeight=16\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"),
        write("gonepage.fnt", "common lineHeight=16\npage id=0 file=\"gone.png\"\nchar id=65 x=0 y=0 width=1 height=1\n"),
        write("truncated.fnt", "common lineHeight=16 base=12\npage id=0 file=\"font.p"),
        (dir / "absent.fnt").string(),
    };
    for (const std::string& f : cases) {
        // Starting from zero ties the errors to this file. The check asks for at least one, since
        // a file with several bad lines may log more.
        resetLogErrorCount();
        EXPECT_EQ(LabelBMFont::create("A", f), nullptr) << f;
        EXPECT_GE(logErrorCount(), 1) << f;
    }
}

}  // namespace
}  // namespace eng
