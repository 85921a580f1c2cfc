// The TMX reader: XML through the engine's gate, tile data decoded with explicit size checks so
// that a hostile file can neither over-read nor make us allocate beyond the limits.
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/effects/TMXTiledMap.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/XmlGate.h"

namespace eng {
namespace {

// Carries a parse failure up to whoever can deal with it: readTileset() catches it for an external
// tileset, parseTMX() for everything else. It never leaves parseTMX(), which turns it into a log
// line and a false result.
struct ParseError {
    std::string message;
};

[[noreturn]] void fail(const std::string& msg) { throw ParseError{msg}; }

const char* attr(const TiXmlElement* e, const char* name) { return e->Attribute(name); }

// The fallback stands in only for a missing attribute; one that is present but empty yields an
// empty string.
std::string attrStr(const TiXmlElement* e, const char* name, const std::string& fallback = "") {
    const char* v = e->Attribute(name);
    return v ? std::string(v) : fallback;
}

// A whole decimal integer in [lo, hi]; fails on anything else.
long long attrInt(const TiXmlElement* e, const char* name, long long fallback, long long lo, long long hi) {
    // The fallback is returned as it is, without the range check, so callers must pass one they
    // can accept. Spaces around the number are dropped (" 12 " reads as 12), while "", "+5", "1.5"
    // and "12px" all fail.
    const char* v = e->Attribute(name);
    if (!v) return fallback;
    std::string_view s(v);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    long long out = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || out < lo || out > hi)
        fail(std::string("attribute ") + name + "=\"" + v + "\" of <" + e->Value() + "> is not an integer in range");
    return out;
}

// The end pointer must reach the terminator, so "12px" is refused, and errno with isfinite()
// rejects overflow, "inf" and "nan". An empty text leaves out alone; in the other failures out has
// already been written.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Whole numbers are written without a decimal point or exponent, so 224.0 becomes "224". The 1e15
// bound keeps the cast to long long in range.
std::string formatNumber(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    // The shortest text that reads back as the same number (what std::to_chars gives, which the
    // web build's library lacks for floating point).
    char buf[64];
    // Tries rising precision until the text reads back as the same double: 0.1 stops at the first
    // step with "0.1". 17 significant digits are enough for any finite double, so the last pass
    // needs no check after the loop.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

// Absolute names and empty ones come back unchanged. Otherwise exactly one slash goes between the
// parts: "maps" and "maps/" both give "maps/a.png". Any ".." in the name is kept, not resolved.
std::string joinPath(const std::string& dir, const std::string& name) {
    if (name.empty() || name.front() == '/' || dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// --- tile data -----------------------------------------------------------------------------

std::string decodeBase64(std::string_view in) {
    auto val = [](unsigned char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(in.size() / 4 * 3);
    // acc is never cleared; old bits simply shift out at the top. Only the lowest `bits` bits
    // count, and there are at most 12 of them after a new character is added.
    uint32_t acc = 0;
    int bits = 0;
    size_t pad = 0;
    for (unsigned char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') { ++pad; continue; }
        int v = val(c);
        // Once a '=' has been seen, only more '=' or white space may follow.
        if (v < 0 || pad) fail("invalid base64 tile data");
        acc = (acc << 6) | uint32_t(v);
        // Each character adds 6 bits and a byte leaves as soon as 8 are there. "AQAAAA==" has six
        // data characters, 36 bits, which give the bytes 1, 0, 0, 0 and leave 4 bits over; as a
        // tile that is gid 1.
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((acc >> bits) & 0xFF));
        }
    }
    // Leftover bits must be padding zeros of a whole quantum: a cut-off text is truncated data.
    if (bits >= 6 || pad > 2) fail("truncated base64 tile data");
    return out;
}

// Inflates zlib or gzip data into exactly `expected` bytes; more or fewer is an error.
std::string inflateExact(const std::string& in, size_t expected, const char* what) {
    // The buffer is sized from the layer and not from anything the stream says, so a small input
    // that expands enormously still cannot write more than `expected` bytes.
    std::string out(expected, '\0');
    z_stream s{};
    // 15 is the largest window size, and adding 32 makes zlib detect a zlib or gzip header by
    // itself, so one call serves both compressions.
    if (inflateInit2(&s, 15 + 32) != Z_OK) fail("zlib initialisation failed");
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(expected);
    int rc = inflate(&s, Z_FINISH);
    // A full buffer does not prove the stream is finished: its end marker and checksum may still
    // be unread. A second call with one spare byte lets zlib finish them; if that byte gets used,
    // there was too much data.
    if (rc != Z_STREAM_END && s.avail_out == 0) {
        // Output full before the stream ended: is there more data than the layer holds?
        unsigned char extra;
        s.next_out = &extra;
        s.avail_out = 1;
        rc = inflate(&s, Z_FINISH);
        if (s.avail_out == 0) {
            // fail() throws and z_stream has no destructor, so the stream must be ended first or
            // its memory would leak.
            inflateEnd(&s);
            fail(std::string(what) + " tile data is larger than the layer");
        }
        // The spare byte was not used, so the real output is exactly full. Without this reset the
        // check below would see one free byte and report the data as too small.
        s.avail_out = 0;
    }
    inflateEnd(&s);
    if (rc != Z_STREAM_END) fail(std::string(what) + " tile data is corrupt or truncated");
    if (s.avail_out != 0) fail(std::string(what) + " tile data is smaller than the layer");
    return out;
}

// Each tile is four bytes, lowest first, put together by shifts so that the result does not depend
// on the machine's byte order. The bytes 05 00 00 80 become 0x80000005; flag bits in the high byte
// are kept here and masked off later by TMXLayer.
std::vector<uint32_t> bytesToGids(const std::string& bytes, size_t count) {
    if (bytes.size() != count * 4)
        fail("tile data holds " + std::to_string(bytes.size()) + " bytes, the layer needs " +
             std::to_string(count * 4));
    std::vector<uint32_t> gids(count);
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < count; ++i)
        gids[i] = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16 |
                  uint32_t(p[4 * i + 3]) << 24;
    return gids;
}

// Commas and white space are all plain separators, so line breaks, a trailing comma or doubled
// commas add no tiles. Missing tiles are noticed only through the final count.
std::vector<uint32_t> parseCsv(std::string_view text, size_t count) {
    std::vector<uint32_t> gids;
    gids.reserve(count);
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t') { ++i; continue; }
        // Parsing into 64 bits lets a value just above 32 bits be seen and refused instead of
        // wrapping. The type is unsigned, so "-1" is invalid too.
        uint64_t v = 0;
        auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (r.ec != std::errc() || v > 0xFFFFFFFFull) fail("invalid CSV tile data");
        // Checked before the push, so the vector never grows past the `count` entries reserved for
        // it.
        if (gids.size() == count) fail("CSV tile data is larger than the layer");
        gids.push_back(uint32_t(v));
        i = size_t(r.ptr - text.data());
    }
    if (gids.size() != count)
        fail("CSV tile data holds " + std::to_string(gids.size()) + " tiles, the layer needs " +
             std::to_string(count));
    return gids;
}

// Decodes one <data> or <chunk> payload of `count` tiles.
std::vector<uint32_t> decodeTiles(const TiXmlElement* el, const std::string& encoding,
                                  const std::string& compression, size_t count) {
    // Without an encoding the tiles are <tile> child elements, and one that has no gid counts as
    // an empty cell (0).
    if (encoding.empty()) {
        std::vector<uint32_t> gids;
        gids.reserve(count);
        for (auto* t = el->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
            if (gids.size() == count) fail("XML tile data is larger than the layer");
            gids.push_back(uint32_t(attrInt(t, "gid", 0, 0, 0xFFFFFFFFll)));
        }
        if (gids.size() != count) fail("XML tile data has the wrong number of tiles");
        return gids;
    }
    // An element without text gives an empty view, not a null string; it then fails the size
    // checks, because callers ask for at least one tile.
    const char* text = el->GetText();
    std::string_view body = text ? std::string_view(text) : std::string_view();
    if (encoding == "csv") {
        if (!compression.empty()) fail("compressed CSV tile data is not valid");
        return parseCsv(body, count);
    }
    if (encoding != "base64") fail("unknown tile data encoding \"" + encoding + "\"");
    std::string bytes = decodeBase64(body);
    if (compression.empty()) return bytesToGids(bytes, count);
    if (compression == "zlib" || compression == "gzip")
        return bytesToGids(inflateExact(bytes, count * 4, compression.c_str()), count);
    // fail() does not return, which is why no value is returned after it.
    fail("unsupported tile data compression \"" + compression + "\"");
}

// --- elements ------------------------------------------------------------------------------

struct TmxReader {
    // Fills `map` by reference while walking the document. A ParseError can leave `map` half
    // filled, so the caller must drop it on failure, as parseTMX() does. One reader serves one
    // map, since totalTiles adds up over its layers.
    const TMXLimits& limits;
    TMXMapInfo& map;
    std::string baseDir;
    size_t totalTiles = 0;

    void readProperties(const TiXmlElement* parent, StringDict& out) {
        for (auto* ps = parent->FirstChildElement("properties"); ps; ps = ps->NextSiblingElement("properties"))
            for (auto* p = ps->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
                const char* name = attr(p, "name");
                if (!name) continue;
                const char* value = attr(p, "value");
                const char* text = p->GetText();  // multi-line strings are written as text
                // The value attribute wins over the element's text, and a property with neither is
                // stored as an empty string. When a name occurs twice the later value replaces the
                // earlier one but keeps its place in the order.
                out.set(name, value ? value : text ? text : "");
            }
    }

    // Serves both inline and external tilesets. `dir` is the folder image paths are relative to:
    // the map's for an inline tileset, the tileset file's own for an external one. Missing numbers
    // become 0, and TMXLayer::draw() takes 0 columns as a request to work them out from the
    // texture.
    void readTilesetBody(const TiXmlElement* ts, TMXTilesetInfo& info, const std::string& dir) {
        info.name = attrStr(ts, "name", info.name);
        info.tileWidth = int(attrInt(ts, "tilewidth", 0, 0, limits.maxTilePixels));
        info.tileHeight = int(attrInt(ts, "tileheight", 0, 0, limits.maxTilePixels));
        info.spacing = int(attrInt(ts, "spacing", 0, 0, limits.maxTilePixels));
        info.margin = int(attrInt(ts, "margin", 0, 0, limits.maxTilePixels));
        info.tileCount = int(attrInt(ts, "tilecount", 0, 0, 1 << 24));
        info.columns = int(attrInt(ts, "columns", 0, 0, 1 << 16));
        if (auto* img = ts->FirstChildElement("image")) {
            std::string src = attrStr(img, "source");
            info.imageSource = src.empty() ? "" : joinPath(dir, src);
            info.imageWidth = int(attrInt(img, "width", 0, 0, 1 << 16));
            info.imageHeight = int(attrInt(img, "height", 0, 0, 1 << 16));
        }
    }

    void readTileset(const TiXmlElement* ts) {
        TMXTilesetInfo info;
        // The first gid is read from the map's own element even when the rest comes from an
        // external file. It starts at 1 because gid 0 means an empty cell, and the upper bound
        // leaves the top four bits of a gid clear.
        info.firstGid = uint32_t(attrInt(ts, "firstgid", 1, 1, 0x0FFFFFFF));
        std::string source = attrStr(ts, "source");
        if (source.empty()) {
            readTilesetBody(ts, info, baseDir);
        } else {
            // An external tileset that cannot be read only costs its images: the map's data is
            // still whole.
            std::string path = joinPath(baseDir, source);
            auto doc = loadXmlFile(path);
            const TiXmlElement* root = doc ? doc->RootElement() : nullptr;
            if (!root || std::strcmp(root->Value(), "tileset") != 0) {
                logError("TMX: external tileset \"%s\" could not be read; its tiles are not drawn", path.c_str());
            } else {
                // Caught here so that a bad attribute in an external tileset does not cost the
                // whole map. The same mistake in an inline tileset does go up to parseTMX().
                try {
                    readTilesetBody(root, info, folderOf(path));
                } catch (const ParseError& e) {
                    logError("TMX: external tileset \"%s\": %s; its tiles are not drawn", path.c_str(),
                             e.message.c_str());
                    // Drops the fields read before the error but keeps the entry with its first
                    // gid. Without the entry, draw() would match these gids to the preceding
                    // tileset and show wrong tiles.
                    info = TMXTilesetInfo{};
                    info.firstGid = uint32_t(attrInt(ts, "firstgid", 1, 1, 0x0FFFFFFF));
                }
            }
        }
        // Keeps the tilesets sorted by first gid whatever their order in the file: adding 51 to 1
        // and 101 gives 1, 51, 101. TMXLayer::draw() relies on this when it takes the last tileset
        // that starts at or below a gid.
        auto it = map.tilesets.begin();
        while (it != map.tilesets.end() && it->firstGid <= info.firstGid) ++it;
        map.tilesets.insert(it, info);
    }

    // Must be called before a layer's tiles are allocated, as it is what bounds that memory. The
    // limit holds for all layers together: with a limit of 1000 tiles and 900 taken, a 20 x 10
    // layer fails although it would fit alone.
    size_t reserveTiles(long long w, long long h) {
        if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide)
            fail("layer size " + std::to_string(w) + " x " + std::to_string(h) + " is out of range");
        size_t n = size_t(w) * size_t(h);
        if (n > limits.maxTiles || totalTiles + n > limits.maxTiles) fail("layers hold too many tiles");
        totalTiles += n;
        return n;
    }

    void readLayer(const TiXmlElement* el) {
        TMXLayerInfo layer;
        layer.name = attrStr(el, "name");
        layer.visible = attrInt(el, "visible", 1, 0, 1) != 0;
        double op = 1;
        // Values outside 0 to 1 are clamped, and text that is not a number leaves the layer's
        // default opacity.
        if (const char* o = attr(el, "opacity"); o && parseNumber(o, op)) layer.opacity = float(std::fmin(std::fmax(op, 0), 1));
        double ox = 0, oy = 0;
        if (const char* o = attr(el, "offsetx")) parseNumber(o, ox);
        if (const char* o = attr(el, "offsety")) parseNumber(o, oy);
        layer.offset = Vec2(float(ox), float(oy));
        readProperties(el, layer.properties);

        const TiXmlElement* data = el->FirstChildElement("data");
        if (!data) fail("layer \"" + layer.name + "\" has no <data>");
        std::string encoding = attrStr(data, "encoding");
        std::string compression = attrStr(data, "compression");

        // The presence of chunks decides how the data is read, not the map's infinite flag.
        const TiXmlElement* firstChunk = data->FirstChildElement("chunk");
        if (!firstChunk) {
            // A layer without its own size takes the map's, which read() has already set and
            // checked to be positive.
            long long w = attrInt(el, "width", map.width, 0, limits.maxSide);
            long long h = attrInt(el, "height", map.height, 0, limits.maxSide);
            size_t n = reserveTiles(w, h);
            layer.width = int(w);
            layer.height = int(h);
            layer.gids = decodeTiles(data, encoding, compression, n);
        } else {
            // Infinite map: the grid is the hull of the chunks.
            struct Chunk { long long x, y, w, h; const TiXmlElement* el; };
            std::vector<Chunk> chunks;
            long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            const long long lim = limits.maxSide;
            for (auto* c = firstChunk; c; c = c->NextSiblingElement("chunk")) {
                Chunk k{attrInt(c, "x", 0, -lim, lim), attrInt(c, "y", 0, -lim, lim),
                        attrInt(c, "width", 0, 1, lim), attrInt(c, "height", 0, 1, lim), c};
                // The first chunk starts the hull. Growing it from 0,0 instead would always
                // include the origin: two chunks 16 wide at x 16 and 32 give x0 = 16 and x1 = 48,
                // a width of 32 and not 48.
                if (chunks.empty()) { x0 = k.x; y0 = k.y; x1 = k.x + k.w; y1 = k.y + k.h; }
                x0 = std::min(x0, k.x); y0 = std::min(y0, k.y);
                x1 = std::max(x1, k.x + k.w); y1 = std::max(y1, k.y + k.h);
                chunks.push_back(k);
            }
            // The whole hull is counted, not the sum of the chunks, because the grid is allocated
            // in full: two small chunks far apart can need a very large one.
            size_t n = reserveTiles(x1 - x0, y1 - y0);
            layer.width = int(x1 - x0);
            layer.height = int(y1 - y0);
            layer.originX = int(x0);
            layer.originY = int(y0);
            // Zero is the empty tile, so cells that no chunk covers stay empty.
            layer.gids.assign(n, 0);
            for (auto& k : chunks) {
                size_t cn = size_t(k.w) * size_t(k.h);
                if (cn > limits.maxTiles) fail("chunk too large");
                auto tiles = decodeTiles(k.el, encoding, compression, cn);
                // Copies the chunk row by row to its place relative to the hull's corner. With the
                // hull starting at -16,0 and 32 wide, a 16-wide chunk at 0,0 puts its tile r = 1,
                // c = 2 (index 18) at 1 * 32 + 18 = 50. Where chunks overlap, the later one wins.
                for (long long r = 0; r < k.h; ++r)
                    for (long long c = 0; c < k.w; ++c)
                        layer.gids[size_t(k.y - y0 + r) * size_t(layer.width) + size_t(k.x - x0 + c)] =
                            tiles[size_t(r * k.w + c)];
            }
        }
        map.layers.push_back(std::move(layer));
    }

    void readObjectGroup(const TiXmlElement* el) {
        TMXObjectGroupInfo group;
        group.name = attrStr(el, "name");
        group.visible = attrInt(el, "visible", 1, 0, 1) != 0;
        readProperties(el, group.properties);
        // Needed to turn y around below, so the map's height and tile height must be read before
        // any object group.
        const double mapHeightPx = double(map.height) * double(map.tileHeight);
        for (auto* o = el->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            StringDict d;
            std::string type = attrStr(o, "type", attrStr(o, "class"));
            const char* name = attr(o, "name");
            if (name) d.set("name", name);
            if (attr(o, "type") || attr(o, "class")) d.set("type", type);
            double x = 0, y = 0, h = 0;
            const char* xs = attr(o, "x");
            const char* ys = attr(o, "y");
            const char* hs = attr(o, "height");
            // A bad number costs only this object, unlike the errors that go through fail(). A
            // missing attribute is not an error and counts as 0.
            if ((xs && !parseNumber(xs, x)) || (ys && !parseNumber(ys, y)) || (hs && !parseNumber(hs, h))) {
                logError("TMX: object %s in group \"%s\" has a non-numeric position or size; skipped",
                         attrStr(o, "id", "?").c_str(), group.name.c_str());
                continue;
            }
            if (xs) d.set("x", xs);
            // The file measures y downward to the object's top; the stored y goes upward from the
            // map's bottom to the object's lower edge. In a map 320 pixels high, y = 64 with
            // height 32 becomes 224. It is set even if the file gives no y, whereas the other
            // values keep their original text.
            d.set("y", formatNumber(mapHeightPx - y - h));
            if (const char* w = attr(o, "width")) d.set("width", w);
            if (hs) d.set("height", hs);
            if (const char* g = attr(o, "gid")) d.set("gid", g);
            StringDict props;
            readProperties(o, props);
            // insert() skips keys that exist, so a custom property named "x" or "name" cannot
            // replace the object's own attribute, but it does fill in one the object lacks.
            for (auto& [k, v] : props) d.insert(k, v);
            group.objects.push_back(std::move(d));
        }
        map.objectGroups.push_back(std::move(group));
    }

    // Layers and groups in file order; group layers are flattened.
    void readLayers(const TiXmlElement* parent) {
        for (auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            // Elements with other tags are passed over without an error. The order in which layers
            // are met here later becomes their z order in TMXTiledMap::build().
            const std::string tag = e->Value();
            if (tag == "layer") readLayer(e);
            else if (tag == "objectgroup") readObjectGroup(e);
            else if (tag == "group") readLayers(e);
        }
    }

    // The map's size and tile size come first because layers fall back on them and object groups
    // use them to flip y. Missing sizes read as 0 and are then refused by the positive checks,
    // also for an infinite map.
    void read(const TiXmlElement* root) {
        if (std::strcmp(root->Value(), "map") != 0) fail("root element is not <map>");
        std::string orient = attrStr(root, "orientation", "orthogonal");
        if (orient == "orthogonal") map.orientation = TMXOrientation::Orthogonal;
        else if (orient == "isometric") map.orientation = TMXOrientation::Isometric;
        else if (orient == "staggered") map.orientation = TMXOrientation::Staggered;
        else if (orient == "hexagonal") map.orientation = TMXOrientation::Hexagonal;
        else fail("unknown orientation \"" + orient + "\"");
        map.width = int(attrInt(root, "width", 0, 0, limits.maxSide));
        map.height = int(attrInt(root, "height", 0, 0, limits.maxSide));
        map.tileWidth = int(attrInt(root, "tilewidth", 0, 0, limits.maxTilePixels));
        map.tileHeight = int(attrInt(root, "tileheight", 0, 0, limits.maxTilePixels));
        map.infinite = attrInt(root, "infinite", 0, 0, 1) != 0;
        if (map.width <= 0 || map.height <= 0) fail("map size must be positive");
        if (map.tileWidth <= 0 || map.tileHeight <= 0) fail("tile size must be positive");
        readProperties(root, map.properties);
        for (auto* ts = root->FirstChildElement("tileset"); ts; ts = ts->NextSiblingElement("tileset"))
            readTileset(ts);
        readLayers(root);
    }
};

}  // namespace

bool parseTMX(std::string_view xml, const std::string& what, const std::string& baseDir, TMXMapInfo& out,
              const TMXLimits& limits) {
    // Cleared at once, so each false return leaves an empty map and not the caller's old one.
    out = TMXMapInfo{};
    auto doc = parseXml(xml, what);
    if (!doc) {
        logError("TMX: \"%s\" is not readable XML; the map is empty", what.c_str());
        return false;
    }
    // Everything is read into a local map that is moved to `out` only after full success, so a
    // failure half way shows none of its parts.
    TMXMapInfo map;
    TmxReader r{limits, map, baseDir};
    try {
        r.read(doc->RootElement());
    } catch (const ParseError& e) {
        logError("TMX: \"%s\": %s; the map is empty", what.c_str(), e.message.c_str());
        return false;
    } catch (const std::bad_alloc&) {
        logError("TMX: \"%s\": out of memory; the map is empty", what.c_str());
        return false;
    }
    out = std::move(map);
    return true;
}

bool loadTMXFile(const std::string& file, TMXMapInfo& out, const TMXLimits& limits) {
    out = TMXMapInfo{};
    auto data = FileUtils::instance().getFileData(file);
    if (!data) {
        logError("TMX: \"%s\" could not be read; the map is empty", file.c_str());
        return false;
    }
    std::string text = std::move(*data);
    // 1F 8B are the two bytes every gzip file starts with; anything else is taken as plain XML.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1F && static_cast<unsigned char>(text[1]) == 0x8B) {
        // A gzip-compressed map file, inflated in bounded steps up to the XML size cap.
        const size_t cap = XmlGateLimits{}.maxBytes;
        std::string plain;
        z_stream s{};
        // Adding 16 accepts the gzip format only, which the first two bytes have already
        // announced.
        if (inflateInit2(&s, 15 + 16) != Z_OK) return false;
        s.next_in = reinterpret_cast<Bytef*>(text.data());
        s.avail_in = uInt(text.size());
        int rc = Z_OK;
        char buf[16384];
        while (rc == Z_OK) {
            s.next_out = reinterpret_cast<Bytef*>(buf);
            s.avail_out = sizeof buf;
            rc = inflate(&s, Z_NO_FLUSH);
            plain.append(buf, sizeof buf - s.avail_out);
            // Tested after each step, so the text exceeds the cap by at most one buffer before the
            // loop stops. The error code only has to differ from Z_STREAM_END to reach the failure
            // branch below, which also takes in corrupt and cut-off files.
            if (plain.size() > cap) { rc = Z_MEM_ERROR; break; }
            if (rc == Z_BUF_ERROR && s.avail_in == 0) break;
        }
        inflateEnd(&s);
        if (rc != Z_STREAM_END) {
            logError("TMX: \"%s\" is a corrupt or oversized gzip file; the map is empty", file.c_str());
            return false;
        }
        text = std::move(plain);
    }
    // External tilesets and images are looked up relative to the folder where the file was found,
    // so that takes the full path; messages keep the name the caller gave.
    std::string full = FileUtils::instance().fullPathForFilename(file);
    return parseTMX(text, file, folderOf(full), out, limits);
}

}  // namespace eng
