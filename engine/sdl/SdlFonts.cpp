/*
 * Turns font names into open SDL_ttf fonts and finds substitutes for characters a font lacks, with
 * UTF-8 conversion alongside. A name resolves to a face, and a face with a size to an open font;
 * both steps are cached, failures included. Fonts opened from one file share its bytes in memory,
 * which must stay alive as long as the fonts do. Fallback faces found for a name are remembered
 * and tried before the system is asked again.
 */
#include "engine/sdl/SdlFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// Only s is lowered, so the suffix must be given in lower case.
bool endsWithNoCase(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

bool isFontFileName(const std::string& name) {
    return endsWithNoCase(name, ".ttf") || endsWithNoCase(name, ".ttc") || endsWithNoCase(name, ".otf");
}

}  // namespace

// A bad byte yields one U+FFFD and decoding resumes at the very next byte. E2 82 41 gives U+FFFD
// twice and then 'A': the lead byte fails on 41, and 82 cannot start a sequence.
std::vector<uint32_t> decodeUtf8(const std::string& s, bool* malformed) {
    std::vector<uint32_t> out;
    *malformed = false;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The leading bits 110, 1110 and 11110 announce 2, 3 and 4 bytes. A continuation byte
        // matches none of them and gets 0, which fails below.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // Checked before the loop reads ahead, so a sequence cut off at the end is not read past
        // the string.
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = cp << 6 | (cc & 0x3F);
        }
        // The smallest code point for each length, indexed by len. C0 80 decodes to 0, below 0x80,
        // and is refused as an overlong form.
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            *malformed = true;
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

// Expects valid code points, such as decodeUtf8 returns. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
std::string encodeUtf8(const std::vector<uint32_t>& cps) {
    std::string s;
    for (uint32_t cp : cps) {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | cp >> 6);
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | cp >> 12);
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | cp >> 18);
            s += char(0x80 | (cp >> 12 & 0x3F));
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }
    return s;
}

FontFace assetFontFile(const std::string& name) {
    auto& files = FileUtils::instance();
    if (isFontFileName(name) && files.isFileExist(name)) return FontFace{files.fullPathForFilename(name), 0};
    return {};
}

SdlFontCache::~SdlFontCache() {
    // Fonts must be closed before TTF_Quit, and while their entries still hold the bytes they read
    // from.
    for (auto& [key, f] : open_) TTF_CloseFont(f.font);
    open_.clear();
    if (ttfReady_) TTF_Quit();
}

const FontFace& SdlFontCache::faceFor(const std::string& name) {
    auto it = faces_.find(name);
    // An empty face is stored as well, so a name without a font is looked up once.
    if (it == faces_.end()) it = faces_.emplace(name, fontFaceForName(name)).first;
    return it->second;
}

TTF_Font* SdlFontCache::open(const FontFace& face, int size) {
    if (face.empty()) return nullptr;
    const auto key = std::make_pair(face, size);
    if (auto it = open_.find(key); it != open_.end()) return it->second.font;
    if (broken_.count(key)) return nullptr;
    if (!ttfReady_) {
        if (ttfFailed_) return nullptr;
        if (TTF_Init() != 0) {
            logError("Fonts: SDL_ttf unavailable: %s", TTF_GetError());
            ttfFailed_ = true;
            return nullptr;
        }
        ttfReady_ = true;
    }
    // Marking the key up front covers each early return below; a face that failed at this size is
    // not tried or logged again.
    broken_.insert(key);  // until it opens
    // Keyed by file alone, so other sizes and faces of the same file reuse the bytes already read.
    auto& bytes = files_[face.file];
    if (!bytes) {
        std::optional<std::string> data = FileUtils::instance().getFileDataAtPath(face.file);
        if (!data) return nullptr;  // logged by FileUtils
        bytes = std::make_shared<const std::string>(std::move(*data));
    }
    if (bytes->empty() || bytes->size() > size_t(INT_MAX)) {
        logError("Fonts: %s is not a font file (%zu bytes)", face.file.c_str(), bytes->size());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, size, face.index) : nullptr;
    if (!f) {
        logError("Fonts: cannot open font %s (face %d): %s", face.file.c_str(), face.index, TTF_GetError());
        return nullptr;
    }
    broken_.erase(key);
    // SDL_ttf reads glyphs from the memory on demand, so the entry keeps its own share of the
    // bytes beside the font.
    open_[key] = OpenFont{f, bytes};
    return f;
}

TTF_Font* SdlFontCache::font(const std::string& name, int size) { return open(faceFor(name), size); }

// Returns primary when it has every glyph, otherwise the fallback that covers most of what it
// lacks. It gives primary back when no fallback helps.
TTF_Font* SdlFontCache::fontWithGlyphs(const std::string& name, int size, TTF_Font* primary,
                                       const std::vector<uint32_t>& text) {
    if (!primary) return nullptr;
    std::vector<uint32_t> missing;
    for (uint32_t cp : text)
        if (cp != '\n' && cp != '\r' && !TTF_GlyphIsProvided32(primary, cp)) missing.push_back(cp);
    if (missing.empty()) return primary;
    // Duplicates must go, since coverage is compared with missing.size(); unique needs the sorted
    // order to find them.
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());

    auto coverage = [&](TTF_Font* f) {
        return size_t(std::count_if(missing.begin(), missing.end(),
                                    [&](uint32_t cp) { return TTF_GlyphIsProvided32(f, cp) != 0; }));
    };
    TTF_Font* best = primary;
    size_t bestCount = 0;
    // True means the face covers everything missing and the search can stop. A partial match is
    // kept only if it beats the best so far, so a tie stays with the earlier face.
    auto consider = [&](const FontFace& face) {
        TTF_Font* f = open(face, size);
        if (!f) return false;
        const size_t c = coverage(f);
        if (c > bestCount) {
            best = f;
            bestCount = c;
        }
        return c == missing.size();
    };
    std::vector<FontFace>& known = fallbacks_[name];
    for (const FontFace& face : known)
        if (consider(face)) return best;
    // The lookup is asked once for each code point the name's fonts lack, not on every render.
    std::set<uint32_t>& asked = asked_[name];
    // One new code point is enough to ask again, and then for the whole set: with A asked before
    // and A and B missing now, the lookup gets both.
    const bool news = std::any_of(missing.begin(), missing.end(), [&](uint32_t cp) { return !asked.count(cp); });
    if (!news) return best;
    // Recorded before the lookup, so code points that no font provides are not asked for again
    // under this name.
    asked.insert(missing.begin(), missing.end());
    const FontFace face = fontFaceWithGlyphs(isFontFileName(name) ? std::string() : name, missing);
    // An empty face, the name's own face or one already tried above could add nothing.
    if (face.empty() || face == faceFor(name) || std::find(known.begin(), known.end(), face) != known.end())
        return best;
    known.push_back(face);
    // The result does not matter here: best is updated inside, and is returned even if coverage is
    // partial.
    consider(face);
    return best;
}

}  // namespace eng
