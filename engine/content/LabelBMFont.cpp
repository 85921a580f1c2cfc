/*
 * Loads text-format bitmap fonts and lays out labels with them. parseBMFont() turns the file into
 * line metrics, page names and glyphs, and the result is cached by file name and shared between
 * labels. initWithString() takes the font from that cache, loads its page textures and calls
 * layout(), which turns the text into positioned quads. draw() only submits those quads, so
 * whatever changes the text or font has to run layout() again.
 */
#include "engine/content/LabelBMFont.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/content/SpriteFrame.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Renderer.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

constexpr size_t kMaxFontBytes = size_t(4) << 20;

// key=value pairs of one line after its tag; values may be quoted.
std::map<std::string, std::string, std::less<>> fields(std::string_view line, std::string& tag) {
    std::map<std::string, std::string, std::less<>> out;
    size_t i = 0;
    auto skipSpace = [&] { while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i; };
    skipSpace();
    const size_t tagStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // The first word is the tag: "char id=65 x=2" gives the tag "char" and the pairs id=65 and
    // x=2.
    tag = std::string(line.substr(tagStart, i - tagStart));
    while (i < line.size()) {
        skipSpace();
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key(line.substr(keyStart, i - keyStart));
        // A word with no '=' after it is dropped and reading goes on with the next one.
        if (i >= line.size() || line[i] != '=') {
            if (key.empty() && i < line.size()) ++i;
            continue;
        }
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // Quotes let a value contain spaces. If the closing quote is missing, the value runs
            // to the end of the line.
            const size_t end = close == std::string_view::npos ? line.size() : close;
            value = std::string(line.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            value = std::string(line.substr(start, i - start));
        }
        // A key given twice keeps its last value.
        if (!key.empty()) out[key] = value;
    }
    return out;
}

// Leading integer as the usual text-to-number reading; `ok` false when there is none.
long number(const std::map<std::string, std::string, std::less<>>& f, std::string_view key, bool& ok) {
    // `ok` is only ever set to false, never back to true, so a caller can start with true, read
    // several fields and check once at the end.
    auto it = f.find(key);
    if (it == f.end()) {
        ok = false;
        return 0;
    }
    const std::string& s = it->second;
    long v = 0;
    const char* b = s.data();
    // from_chars does not accept a leading plus sign.
    if (!s.empty() && s[0] == '+') ++b;
    // Text after the digits is ignored, so "12.5" reads as 12. A number too large for long counts
    // as missing.
    auto [p, ec] = std::from_chars(b, s.data() + s.size(), v);
    if (ec != std::errc() || p == b) {
        ok = false;
        return 0;
    }
    return v;
}

// Shared pointers let a label keep its font data after the cache is emptied. The function-local
// static is built on first use, so it does not depend on the order of static initialisation.
std::map<std::string, std::shared_ptr<const BMFontConfig>>& fontCache() {
    static std::map<std::string, std::shared_ptr<const BMFontConfig>> cache;
    return cache;
}

// Next code point of UTF-8 text; malformed bytes yield U+FFFD and advance by one.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes: 0 to 3, or −1 for a byte
    // that cannot start a character. The caller must pass i < s.size().
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. For C3 A9,
    // 0x03 shifted by six and joined with 0x29 gives U+00E9, and i moves on by 2.
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k <= extra; ++k) {
        const auto d = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((d & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // still read.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3Fu);
    }
    i += size_t(extra) + 1;
    return cp;
}

}  // namespace

// Bad page and char lines are logged and skipped so that one of them does not cost the whole font.
// Success needs a common line with a good lineHeight, at least one page and at least one glyph; on
// failure `out` is left empty.
bool parseBMFont(std::string_view text, const std::string& what, BMFontConfig& out) {
    out = BMFontConfig();
    bool haveCommon = false;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Files with CRLF line ends would otherwise carry the '\r' into the last value of a line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string tag;
        auto f = fields(line, tag);
        bool ok = true;
        if (tag == "common") {
            out.lineHeight = float(number(f, "lineHeight", ok));
            if (!ok || out.lineHeight <= 0 || out.lineHeight > 4096) {
                logError("%s: line %d: bad lineHeight", what.c_str(), lineNo);
                out.lineHeight = 0;
                continue;
            }
            // A separate flag that is not checked: base, scaleW and scaleH may be absent and then
            // read as 0.
            bool b = true;
            out.base = float(number(f, "base", b));
            out.scaleW = int(number(f, "scaleW", b));
            out.scaleH = int(number(f, "scaleH", b));
            haveCommon = true;
        } else if (tag == "page") {
            const long id = number(f, "id", ok);
            auto file = f.find("file");
            if (!ok || id < 0 || id > 255 || file == f.end() || file->second.empty()) {
                logError("%s: line %d: bad page line, skipped", what.c_str(), lineNo);
                continue;
            }
            out.pages[int(id)] = file->second;
        } else if (tag == "char") {
            const long id = number(f, "id", ok);
            BMFontGlyph g;
            const long x = number(f, "x", ok), y = number(f, "y", ok);
            const long w = number(f, "width", ok), h = number(f, "height", ok);
            const long xo = number(f, "xoffset", ok), yo = number(f, "yoffset", ok);
            const long xa = number(f, "xadvance", ok);
            // The page is optional and falls back to 0, so it has its own flag and cannot make the
            // char line bad.
            bool pageOk = true;
            g.page = int(number(f, "page", pageOk));
            if (!pageOk) g.page = 0;
            // Bounds the values before they become floats; whole numbers in this range convert
            // exactly. Only the offsets and the advance may be negative, as the position and size
            // are also checked against 0.
            auto inRange = [](long v) { return v >= -4096 && v <= 65536; };
            if (!ok || id < 0 || id > 0x10FFFF || x < 0 || y < 0 || w < 0 || h < 0 || !inRange(x) || !inRange(y) ||
                !inRange(w) || !inRange(h) || !inRange(xo) || !inRange(yo) || !inRange(xa)) {
                logError("%s: line %d: bad char line, skipped", what.c_str(), lineNo);
                continue;
            }
            g.rect = Rect(float(x), float(y), float(w), float(h));
            g.xoffset = float(xo);
            g.yoffset = float(yo);
            g.xadvance = float(xa);
            out.glyphs[uint32_t(id)] = g;
        }
        // info, chars, kerning(s) and anything else: not needed.
    }
    if (!haveCommon || out.glyphs.empty() || out.pages.empty()) {
        logError("%s: not a usable bitmap font (%s)", what.c_str(),
                 !haveCommon ? "no common line" : out.glyphs.empty() ? "no glyphs" : "no page");
        out = BMFontConfig();
        return false;
    }
    return true;
}

// --- LabelBMFont ---------------------------------------------------------------------------

LabelBMFont::LabelBMFont() { anchor_ = Vec2(0.5f, 0.5f); }

// Labels already made keep working, since each holds its own reference to its font data and pages.
void LabelBMFont::purgeCachedData() { fontCache().clear(); }

namespace {
const ResetHook kResetFonts(ResetScope::Engine, reset_order::kCaches, [] { LabelBMFont::purgeCachedData(); });
}  // namespace

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    return createAutoreleasedBy<LabelBMFont>([&](LabelBMFont& l) { return l.initWithString(text, fntFile); });
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile) {
    auto& cache = fontCache();
    auto it = cache.find(fntFile);
    if (it == cache.end()) {
        auto data = FileUtils::instance().getFileData(fntFile, kMaxFontBytes);
        auto config = std::make_shared<BMFontConfig>();
        // A font that fails to load is not put in the cache, so the next label asking for it tries
        // the file again.
        if (!data || !parseBMFont(*data, fntFile, *config)) {
            logError("LabelBMFont: font \"%s\" not loaded", fntFile.c_str());
            return false;
        }
        it = cache.emplace(fntFile, std::move(config)).first;
    }
    const std::string folder = folderOf(fntFile);
    // Pages are gathered in a local map and the members are assigned only once every page has
    // loaded, so a failure leaves the label's earlier font and text in place.
    std::map<int, RefPtr<Texture2D>> pages;
    for (const auto& [id, file] : it->second->pages) {
        Texture2D* t = TextureCache::instance().addImage(folder + file);
        if (!t) {
            logError("LabelBMFont: page %d \"%s\" of \"%s\" not loaded", id, file.c_str(), fntFile.c_str());
            return false;
        }
        pages[id] = t;
    }
    config_ = it->second;
    pages_ = std::move(pages);
    fntFile_ = fntFile;
    text_ = text;
    layout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    text_ = text;
    layout();
}

// Works in two passes. The first places glyphs from left to right with y measured down from the
// top of their line, and the second flips y once the number of lines, and so the total height, is
// known.
void LabelBMFont::layout() {
    quads_.clear();
    if (!config_ || text_.empty()) {
        setContentSize(Size());
        return;
    }
    struct Placed {
        Quad q;
        int line;
    };
    std::vector<Placed> placed;
    float pen = 0, widest = 0;
    int line = 0;
    // Limits the log to one message per layout, shared by missing glyphs and glyphs outside their
    // page.
    bool reported = false;
    for (size_t i = 0; i < text_.size();) {
        const uint32_t cp = nextCodePoint(text_, i);
        if (cp == '\n') {
            widest = std::max(widest, pen);
            pen = 0;
            ++line;
            continue;
        }
        auto g = config_->glyphs.find(cp);
        if (g == config_->glyphs.end()) {
            if (!reported) logError("LabelBMFont: \"%s\" has no glyph U+%04X (in \"%s\")", fntFile_.c_str(), cp, text_.c_str());
            reported = true;
            // A character without a glyph takes no space: the pen stays where it is.
            continue;
        }
        const BMFontGlyph& gl = g->second;
        auto page = pages_.find(gl.page);
        // Tested against the real texture size, not the scaleW and scaleH the font file states.
        const bool inside = page != pages_.end() && gl.rect.maxX() <= float(page->second->getPixelsWide()) &&
                            gl.rect.maxY() <= float(page->second->getPixelsHigh());
        // A glyph reaching outside its page gets no quad but still advances the pen. An empty one,
        // such as a space, does the same without a message.
        if (!inside && gl.rect.size.width > 0) {
            if (!reported) logError("LabelBMFont: glyph U+%04X of \"%s\" lies outside its page", cp, fntFile_.c_str());
            reported = true;
        } else if (gl.rect.size.width > 0 && gl.rect.size.height > 0) {
            // y measured down from the line's top for now.
            placed.push_back({{Rect(pen + gl.xoffset, gl.yoffset, gl.rect.size.width, gl.rect.size.height), gl.rect,
                               gl.page},
                              line});
        }
        pen += gl.xadvance;
    }
    // The last line has no newline after it to record its width.
    widest = std::max(widest, pen);
    const float lh = config_->lineHeight;
    // A trailing newline counts as one more, empty line.
    const float height = float(line + 1) * lh;
    for (Placed& p : placed) {
        Rect& r = p.q.quad;
        // Turns the distance from the top into a bottom edge with y up. With two lines of height
        // 30, a glyph 20 high with yoffset 5 lands at 60 − (0 + 5 + 20) = 35 on the first line and
        // at 60 − (30 + 5 + 20) = 5 on the second.
        r.origin.y = height - (float(p.line) * lh + r.origin.y + r.size.height);
        quads_.push_back(p.q);
    }
    setContentSize(Size(widest, height));
}

void LabelBMFont::draw(const DrawContext& ctx) {
    if (!ctx.device) return;
    // The label's opacity is scaled by the one passed down in the context: 255 leaves it
    // unchanged, 0 hides the text.
    const Color4B color{color_.r, color_.g, color_.b, uint8_t(unsigned(opacity_) * ctx.opacity / 255)};
    for (const Quad& q : quads_) {
        auto page = pages_.find(q.page);
        if (page == pages_.end()) continue;
        const Rect& r = q.quad;
        const Vec2 corners[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
        Vec2 uvs[4];
        textureRectCoords(page->second.get(), q.texRect, false, uvs);
        drawQuad(ctx, page->second.get(), corners, uvs, color);
    }
}

}  // namespace eng
