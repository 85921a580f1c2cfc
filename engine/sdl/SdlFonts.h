#pragma once
// System-font text for the SDL backend: a label's font name is found by family (on the desktop
// through fontconfig, SystemFonts.cpp; on the web among the fonts of the asset tree,
// engine/web/AssetFonts.cpp), and font files are read through FileUtils and opened with SDL_ttf
// from memory. The cache keeps what a label needs on every render (the face a name resolved to,
// the open font per size), so the lookup is asked once per name and again only for glyphs none
// of its fonts has. Engine thread only: labels are rendered there.
#include <tuple>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

// A font file and the face inside it (a collection such as .ttc holds several).
struct FontFace {
    std::string file;  // "" when there is none
    int index = 0;
    bool empty() const { return file.empty(); }
    // Spelled out: the web build's library has no three-way comparison of strings.
    bool operator==(const FontFace& o) const { return index == o.index && file == o.file; }
    bool operator<(const FontFace& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

// The face a label's font name stands for. A name ending in ".ttf", ".ttc" or ".otf" that exists
// in the asset tree is that file. Anything else is a family name matched by fontconfig with its
// own aliases ("Arial" → Liberation Sans); a family written in another script ("微软雅黑") asks
// for a font that has that script's letters, and an unknown family gets fontconfig's default.
// Empty (logged) only when fontconfig finds no font at all.
FontFace fontFaceForName(const std::string& name);
// A name ending in ".ttf", ".ttc" or ".otf" that exists in the asset tree; empty otherwise.
FontFace assetFontFile(const std::string& name);

// The face the platform's lookup ranks first for `family` among those that have every code
// point in `needed`, or the one that has most of them when none has all. Han characters also ask
// for Simplified Chinese, the game's text, so a CJK family picks its Chinese forms. Empty when
// there is no font at all.
FontFace fontFaceWithGlyphs(const std::string& family, const std::vector<uint32_t>& needed);

// UTF-8 to code points; a malformed byte becomes U+FFFD (and sets *malformed), so text always
// renders. And back.
std::vector<uint32_t> decodeUtf8(const std::string& s, bool* malformed);
std::string encodeUtf8(const std::vector<uint32_t>& cps);

class SdlFontCache {
public:
    SdlFontCache() = default;
    ~SdlFontCache();
    SdlFontCache(const SdlFontCache&) = delete;
    SdlFontCache& operator=(const SdlFontCache&) = delete;

    // The font for a label's font name at a pixel size; null (logged once) when none opens.
    TTF_Font* font(const std::string& name, int size);
    // `primary` (the font for name and size) when it has every glyph of `text`; otherwise the font
    // of that size that has most of the missing ones, among the faces found for this name so far
    // and, for code points not asked about before, the one fontconfig suggests.
    TTF_Font* fontWithGlyphs(const std::string& name, int size, TTF_Font* primary,
                             const std::vector<uint32_t>& text);
    size_t openFontCount() const { return open_.size(); }

private:
    TTF_Font* open(const FontFace& face, int size);
    const FontFace& faceFor(const std::string& name);

    // SDL_ttf reads the file lazily through the RWops, so its bytes live as long as the font.
    struct OpenFont {
        TTF_Font* font;
        std::shared_ptr<const std::string> bytes;
    };
    bool ttfReady_ = false;
    bool ttfFailed_ = false;
    std::map<std::string, FontFace> faces_;                            // by font name
    std::map<std::string, std::vector<FontFace>> fallbacks_;           // by font name
    std::map<std::string, std::set<uint32_t>> asked_;                  // by font name
    std::map<std::string, std::shared_ptr<const std::string>> files_;  // by file
    std::map<std::pair<FontFace, int>, OpenFont> open_;
    std::set<std::pair<FontFace, int>> broken_;  // failed to open: not retried
};

}  // namespace eng
