/*
 * Loads tile maps from files and from XML built in the test, then checks the resulting sizes, tile
 * grids, layers and object dictionaries. Small helpers compress and encode tile data so that a
 * malformed map can be made from a valid one by changing a single part. Failure has one form
 * throughout: a map object that is not null but is empty, plus a logged error. The last test reads
 * installed example maps and is skipped where they are absent.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/core/Director.h"
#include "engine/effects/TMXTiledMap.h"
#include "engine/platform/FileUtils.h"

using namespace eng;

namespace {

const std::string kData = std::string(KWAFE_SOURCE_DIR) + "/engine/effects/testdata/";

// Copies the dictionary in its iteration order, so comparing the result checks the order of the
// entries as well as their values.
std::vector<std::pair<std::string, std::string>> entries(const StringDict& d) {
    return {d.begin(), d.end()};
}

class TMXTest : public ::testing::Test {
protected:
    // The tests compare the error count with exact numbers, often without clearing it first, so
    // each must start from a fresh engine state.
    void SetUp() override { resetEngineState(); }
    void TearDown() override { resetEngineState(); }
};

TEST_F(TMXTest, ObjectGroupBecomesStringDictionariesWithYFromTheBottom) {
    TMXTiledMap* map = TMXTiledMap::create(kData + "events.tmx");
    ASSERT_FALSE(map->isEmpty());
    EXPECT_EQ(map->getMapSize(), Size(20, 10));
    EXPECT_EQ(map->getTileSize(), Size(32, 32));
    // Map size times tile size: 20 × 32 by 10 × 32.
    EXPECT_EQ(map->getContentSize(), Size(640, 320));

    TMXObjectGroup* g = map->getObjectGroup("object1");
    ASSERT_NE(g, nullptr);
    const auto& objs = g->getObjects();
    ASSERT_EQ(objs.size(), 4u);  // the one with a non-numeric x is skipped
    EXPECT_EQ(logErrorCount(), 1);

    using E = std::vector<std::pair<std::string, std::string>>;
    // Attributes first in a fixed order, then properties; a property never overrides "y".
    EXPECT_EQ(entries(objs[0]), (E{{"name", "createMonster"}, {"x", "400"}, {"y", "200"}, {"mId", "3"}, {"aId", "12"}}));
    EXPECT_EQ(entries(objs[1]), (E{{"name", "createItems"}, {"type", "coin"}, {"x", "96.5"}, {"y", "260"},
                                   {"width", "64"}, {"height", "40"}, {"tipsId", "7"}, {"note", "multi-line text"}}));
    // Attributes an object lacks get no entry at all, rather than an empty string.
    EXPECT_EQ(entries(objs[2]), (E{{"x", "10"}, {"y", "20"}}));
    EXPECT_EQ(objs[3].valueForKey("gid"), "5");
    // A position below the map's bottom edge is kept as a negative number.
    EXPECT_EQ(objs[3].valueForKey("y"), "-32");

    // The lookup returns the address of the dictionary stored in the group, not a copy, so the
    // result depends on the group staying alive.
    EXPECT_EQ(g->getObject("boss"), &objs[3]);
    EXPECT_EQ(g->getObject("nobody"), nullptr);
    EXPECT_EQ(map->getObjectGroup("other")->getObjects().size(), 1u);
    EXPECT_EQ(map->getObjectGroup("missing"), nullptr);
}

TEST_F(TMXTest, EveryTileEncodingDecodesToTheSameGrid) {
    TMXTiledMap* map = TMXTiledMap::create(kData + "tiles.tmx");
    ASSERT_FALSE(map->isEmpty());
    EXPECT_EQ(logErrorCount(), 0);
    EXPECT_EQ(map->getProperty("theme"), "night");
    // Rows run from the top of the map downwards, and a tile is addressed as (column, row), so
    // want[1][2] is the tile at Vec2(2, 1).
    const uint32_t want[3][4] = {{1, 2, 3, 4}, {0, 5, 6, 7}, {8, 0, 0, 9}};
    for (const char* name : {"csv", "base64", "zlib", "gzip", "xml"}) {
        SCOPED_TRACE(name);
        TMXLayer* layer = map->getLayer(name);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLayerSize(), Size(4, 3));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(layer->getTileGIDAt(Vec2(float(c), float(r))), want[r][c]);
        // The raw value carries the horizontal flip in its top bit. The plain getter strips it,
        // which is why the same cell reads as 6 in the grid above.
        EXPECT_EQ(layer->getTileGIDWithFlagsAt(Vec2(2, 1)), 0x80000006u);
        // Columns run from 0 to 3, so 4 is just past the edge. Outside the grid the answer is 0,
        // the same as for an empty cell.
        EXPECT_EQ(layer->getTileGIDAt(Vec2(4, 0)), 0u);
        EXPECT_EQ(layer->getTileGIDAt(Vec2(-1, 0)), 0u);
    }
    // Layers inside a group layer keep their attributes; so do the group's object groups.
    TMXLayer* z = map->getLayer("zlib");
    EXPECT_FALSE(z->isVisible());
    EXPECT_EQ(z->getOpacity(), 128);
    EXPECT_EQ(z->getProperty("depth"), "3");
    ASSERT_NE(map->getObjectGroup("inner"), nullptr);
    EXPECT_EQ(map->getObjectGroup("inner")->getObjects()[0].valueForKey("y"), "22");
}

// compressBound gives the worst-case size for the buffer; compress2 then overwrites n with the
// bytes actually written, and the resize drops the unused tail.
std::string zlibOf(const std::string& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
    out.resize(n);
    return out;
}

// Every three bytes become four characters, with padding for a remainder. The 16 bytes of a 2 × 2
// layer give five full groups and one byte over: 20 characters, then two more and "==".
std::string base64Of(const std::string& s) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < s.size(); i += 3) {
        // char may be signed, so each byte passes through uint8_t first; otherwise a byte such as
        // 0x9c would be sign-extended and spoil the bits of its neighbours.
        uint32_t v = uint32_t(uint8_t(s[i])) << 16 | uint32_t(uint8_t(s[i + 1])) << 8 | uint8_t(s[i + 2]);
        for (int k2 = 18; k2 >= 0; k2 -= 6) out += k[(v >> k2) & 63];
    }
    // One leftover byte has 8 bits and needs two characters; two leftover bytes have 16 and need
    // three. The padding brings both to four.
    if (i + 1 == s.size()) {
        uint32_t v = uint32_t(uint8_t(s[i])) << 16;
        out += k[(v >> 18) & 63]; out += k[(v >> 12) & 63]; out += "==";
    } else if (i + 2 == s.size()) {
        uint32_t v = uint32_t(uint8_t(s[i])) << 16 | uint32_t(uint8_t(s[i + 1])) << 8;
        out += k[(v >> 18) & 63]; out += k[(v >> 12) & 63]; out += k[(v >> 6) & 63]; out += '=';
    }
    return out;
}

// Only the map's attributes and the layer's content vary; the layer itself stays 2 × 2. The valid
// object group comes after the layer, so a test can tell whether a bad layer discards the whole
// map or just itself.
std::string mapWith(const std::string& mapAttrs, const std::string& data) {
    return "<map orientation=\"orthogonal\" " + mapAttrs + " tilewidth=\"8\" tileheight=\"8\">"
           "<layer name=\"l\" width=\"2\" height=\"2\">" + data + "</layer>"
           "<objectgroup name=\"object1\"><object name=\"e\" x=\"1\" y=\"1\"/></objectgroup></map>";
}

TEST_F(TMXTest, HostileMapsYieldAnEmptyMapAndALoggedError) {
    const std::string four(16, '\x01');  // 2 x 2 tiles of gid 0x01010101
    // A control case: this map must load without errors, or the failures below could come from the
    // shared template instead of the defect under test.
    const std::string ok = mapWith("width=\"2\" height=\"2\"",
                                   "<data encoding=\"base64\" compression=\"zlib\">" + base64Of(zlibOf(four)) + "</data>");
    {
        TMXTiledMap* good = TMXTiledMap::createWithXML(ok, "");
        ASSERT_FALSE(good->isEmpty());
        ASSERT_EQ(logErrorCount(), 0);
    }
    const std::string zl = base64Of(zlibOf(four));
    // One mebibyte of zeros packs into a short text, while a 2 × 2 layer has room for only 16
    // bytes.
    const std::string bomb = base64Of(zlibOf(std::string(1 << 20, '\0')));
    struct Case { const char* what; std::string text; };
    // Most cases break one rule and keep the rest valid. "AAAA!AAA" has a proper length but a bad
    // character, and four + four inflates cleanly to 32 bytes where 16 are due. 65536 × 65536 is
    // 2^32, which wraps to 0 in 32-bit arithmetic, so a tile count computed that way would look
    // harmless. The 60000 × 60000 chunk asks for 3.6 billion tiles while supplying one.
    const Case cases[] = {
        {"empty text", ""},
        {"not XML", "\x01\x02garbage"},
        {"wrong root", "<tileset/>"},
        {"missing size", "<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\"/>"},
        {"zero tile size", "<map width=\"2\" height=\"2\" tilewidth=\"0\" tileheight=\"8\"/>"},
        {"negative width", mapWith("width=\"-2\" height=\"2\"", "<data encoding=\"csv\">1,1,1,1</data>")},
        {"huge dimensions", "<map width=\"65536\" height=\"65536\" tilewidth=\"8\" tileheight=\"8\">"
                            "<layer name=\"l\" width=\"65536\" height=\"65536\"><data encoding=\"csv\">1</data></layer></map>"},
        {"overflowing number", mapWith("width=\"99999999999999999999\" height=\"2\"", "")},
        {"unknown orientation", "<map orientation=\"cube\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"/>"},
        {"csv too short", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"csv\">1,2,3</data>")},
        {"csv too long", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"csv\">1,2,3,4,5</data>")},
        {"csv junk", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"csv\">1,x,3,4</data>")},
        {"truncated base64", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"base64\">" + base64Of(four).substr(0, 10) + "</data>")},
        {"base64 junk", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"base64\">AAAA!AAA</data>")},
        {"truncated zlib", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"base64\" compression=\"zlib\">" +
                                                          base64Of(zlibOf(four).substr(0, 6)) + "</data>")},
        {"zlib of the wrong size", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"base64\" compression=\"zlib\">" +
                                                                  base64Of(zlibOf(four + four)) + "</data>")},
        {"zlib bomb", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"base64\" compression=\"zlib\">" + bomb + "</data>")},
        {"corrupt zlib", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"base64\" compression=\"zlib\">" +
                                                        base64Of("\x78\x9c garbage garbage") + "</data>")},
        {"unsupported compression", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"base64\" compression=\"zstd\">" + zl + "</data>")},
        {"unknown encoding", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"hex\">00</data>")},
        {"layer without data", mapWith("width=\"2\" height=\"2\"", "")},
        {"huge chunk", "<map width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\"><layer name=\"l\">"
                       "<data encoding=\"csv\"><chunk x=\"-60000\" y=\"0\" width=\"60000\" height=\"60000\">1</chunk></data></layer></map>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, since an error left from the previous one would satisfy the check
        // at the end of the loop.
        resetLogErrorCount();
        TMXTiledMap* map = TMXTiledMap::createWithXML(c.text, "");
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->isEmpty());
        // Nothing half-loaded may remain: in the maps from mapWith this group is well formed, yet
        // it must go along with the broken part.
        EXPECT_EQ(map->getObjectGroup("object1"), nullptr);
        EXPECT_TRUE(map->getChildren().empty());
        EXPECT_EQ(map->getContentSize(), Size());
        EXPECT_GE(logErrorCount(), 1);
    }
    resetLogErrorCount();
    // A file that cannot be found ends the same way as bad text.
    EXPECT_TRUE(TMXTiledMap::create(kData + "no-such-map.tmx")->isEmpty());
    EXPECT_GE(logErrorCount(), 1);
}

TEST_F(TMXTest, InfiniteMapChunksFormOneGrid) {
    const std::string text =
        "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\">"
        "<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"csv\">"
        "<chunk x=\"-2\" y=\"0\" width=\"2\" height=\"1\">1,2</chunk>"
        "<chunk x=\"0\" y=\"1\" width=\"1\" height=\"1\">3</chunk>"
        "</data></layer></map>";
    TMXTiledMap* map = TMXTiledMap::createWithXML(text, "");
    ASSERT_FALSE(map->isEmpty());
    const TMXLayerInfo& l = map->getMapInfo().layers.at(0);
    EXPECT_EQ(l.originX, -2);
    EXPECT_EQ(l.originY, 0);
    // The grid is the bounding box of the chunks, not the declared 2 × 2: columns −2 to 0 and rows
    // 0 to 1 make 3 × 2. Tile 3 at (0, 1) lands at index (1 − 0) × 3 + (0 + 2) = 5, and cells no
    // chunk covers stay 0.
    EXPECT_EQ(l.gids, (std::vector<uint32_t>{1, 2, 0, 0, 0, 3}));
}

// Real maps written by the Tiled editor, from Debian's tiled package.
TEST_F(TMXTest, TiledExampleMapsLoad) {
    namespace fs = std::filesystem;
    const fs::path dir = "/usr/share/doc/tiled/examples";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "Tiled's example maps are not installed (package tiled)";
    int loaded = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string p = e.path().string();
        if (!(p.ends_with(".tmx") || p.ends_with(".tmx.gz"))) continue;
        SCOPED_TRACE(p);
        // Debian compresses some external tilesets (.tsx.gz) that the maps name uncompressed;
        // losing those tiles' images is the only complaint allowed.
        std::vector<std::string> errors;
        // The sink holds a reference to this iteration's errors vector, so it must be removed
        // before that vector goes out of scope.
        setLogSink([&](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error && line.find(".tsx") == std::string::npos) errors.push_back(line);
        });
        TMXMapInfo info;
        // The result is kept and asserted only after the sink is reset, because a failing ASSERT
        // returns from the test at once and would leave the sink pointing at a dead vector.
        const bool ok = loadTMXFile(p, info);
        resetLogSink();
        ASSERT_TRUE(ok);
        // The message after << is evaluated only when the check fails, so front() is never called
        // on an empty vector.
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_FALSE(info.empty());
        EXPECT_FALSE(info.layers.empty() && info.objectGroups.empty());
        for (auto& l : info.layers) {
            // Both factors are widened before multiplying, so the product is not computed in a
            // narrower type.
            EXPECT_EQ(l.gids.size(), size_t(l.width) * size_t(l.height));
            // A layer of the right size but with nothing except zeros would suggest that its data
            // was not decoded.
            EXPECT_TRUE(std::any_of(l.gids.begin(), l.gids.end(), [](uint32_t g) { return g != 0; })) << l.name;
        }
        ++loaded;
    }
    // Without a minimum the test would also pass if the directory existed but the filter matched
    // nothing.
    EXPECT_GE(loaded, 17);

    // One map in detail.
    TMXTiledMap* island = TMXTiledMap::create((dir / "rpg/island.tmx").string());
    ASSERT_FALSE(island->isEmpty());
    EXPECT_EQ(island->getMapSize(), Size(58, 47));
    EXPECT_EQ(island->getTileSize(), Size(16, 16));
    TMXObjectGroup* objects = island->getObjectGroup("Objects");
    ASSERT_NE(objects, nullptr);
    const StringDict* exit = objects->getObject("Exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->valueForKey("type"), "exit");
    EXPECT_EQ(exit->valueForKey("x"), "336");
    // Converts the top-down position to one from the bottom: the map is 47 × 16 = 752 pixels high,
    // less 208 to the object's top edge and 48 for its height, which gives 496.
    EXPECT_EQ(exit->valueForKey("y"), std::to_string(47 * 16 - 208 - 48));
    ASSERT_NE(island->getLayer("Over"), nullptr);
}

}  // namespace
