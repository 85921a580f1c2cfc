#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/sdl/SdlFonts.h"

// The desktop's font lookup: families and glyph coverage through fontconfig.
namespace eng {

namespace {

bool isHan(uint32_t cp) {
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0x20000 && cp <= 0x2FA1F);
}

bool fontconfigReady() {
    static const bool ready = [] {
        if (FcInit()) {
            // Without FcFini fontconfig leaves blocks unreachable at exit, which the leak
            // checker reports; nothing of ours holds fontconfig objects by then.
            std::atexit(FcFini);
            return true;
        }
        logError("Fonts: fontconfig cannot load its configuration; no system fonts");
        return false;
    }();
    return ready;
}

}  // namespace

FontFace fontFaceWithGlyphs(const std::string& family, const std::vector<uint32_t>& needed) {
    if (!fontconfigReady()) return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return {};
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcCharSet* wanted = FcCharSetCreate();
    for (uint32_t cp : needed) FcCharSetAddChar(wanted, cp);
    // fontconfig ranks coverage above the family, so asking for the glyphs brings the fonts that
    // have them first while the family still decides among those.
    if (!needed.empty()) FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    if (std::any_of(needed.begin(), needed.end(), isHan))
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);

    FontFace best;
    FcChar32 bestCount = 0;
    const FcChar32 all = FcCharSetCount(wanted);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        FcCharSet* has = nullptr;
        FcChar32 count = 0;
        if (all > 0 && FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch)
            count = FcCharSetIntersectCount(wanted, has);
        if (best.empty() || count > bestCount) {
            int index = 0;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            best = FontFace{reinterpret_cast<const char*>(file), index};
            bestCount = count;
        }
        if (count == all) break;
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return best;
}

FontFace fontFaceForName(const std::string& name) {
    if (FontFace file = assetFontFile(name); !file.empty()) return file;
    // A family written in another script is a font of that script: ask for its letters too.
    bool malformed = false;
    std::vector<uint32_t> letters;
    for (uint32_t cp : decodeUtf8(name, &malformed))
        if (cp >= 0x80 && cp != 0xFFFD) letters.push_back(cp);
    FontFace face = fontFaceWithGlyphs(name, letters);
    if (face.empty()) logError("Fonts: no font installed for \"%s\"", name.c_str());
    return face;
}

}  // namespace eng
