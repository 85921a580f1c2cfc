// The web build's font lookup. A page has no fontconfig and no system fonts to read, so the
// build ships its own in the asset tree (fonts/, subsets made for the game's text): Liberation
// Sans for Latin families ("Arial") and WenQuanYi Micro Hei for Chinese ones ("微软雅黑"). A
// family decides which of the two is tried first; glyph coverage is read from each font's
// character map with FreeType, once per font.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/sdl/SdlFonts.h"

namespace eng {

namespace {

struct ShippedFont {
    const char* file;
    bool chinese;
};
constexpr ShippedFont kShipped[] = {
    {"fonts/LiberationSans-Regular.ttf", false},
    {"fonts/WenQuanYiMicroHei.ttf", true},
};
constexpr size_t kShippedCount = sizeof kShipped / sizeof kShipped[0];

// A family written in another script, or a known Chinese family, asks for the Chinese font.
bool isChineseFamily(const std::string& family) {
    if (std::any_of(family.begin(), family.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return true;
    static const char* const kNames[] = {"SimHei", "SimSun", "Microsoft YaHei", "WenQuanYi", "Heiti", "PingFang"};
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](const char* n) { return family.find(n) != std::string::npos; });
}

// A shipped font's path and face, opened once for its character map (engine thread only).
class Coverage {
public:
    static Coverage& instance() {
        static Coverage c;
        return c;
    }
    // Null when the font is not in the asset tree (logged once).
    FT_Face face(size_t i) {
        if (!tried_[i]) {
            tried_[i] = true;
            open(i);
        }
        return faces_[i];
    }
    std::string path(size_t i) const { return paths_[i]; }

private:
    Coverage() = default;
    ~Coverage() {
        for (FT_Face f : faces_)
            if (f) FT_Done_Face(f);
        if (library_) FT_Done_FreeType(library_);
    }
    void open(size_t i) {
        auto& files = FileUtils::instance();
        if (!files.isFileExist(kShipped[i].file)) {
            logError("Fonts: the shipped font %s is missing from the asset tree", kShipped[i].file);
            return;
        }
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            logError("Fonts: FreeType cannot start");
            return;
        }
        paths_[i] = files.fullPathForFilename(kShipped[i].file);
        std::optional<std::string> bytes = files.getFileDataAtPath(paths_[i]);
        if (!bytes || bytes->empty()) return;  // logged by FileUtils
        bytes_[i] = std::make_unique<std::string>(std::move(*bytes));
        FT_Face f = nullptr;
        if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes_[i]->data()),
                               FT_Long(bytes_[i]->size()), 0, &f) != 0) {
            logError("Fonts: %s is not a font file", paths_[i].c_str());
            return;
        }
        faces_[i] = f;
    }

    FT_Library library_ = nullptr;
    FT_Face faces_[kShippedCount] = {};
    bool tried_[kShippedCount] = {};
    std::string paths_[kShippedCount];
    std::unique_ptr<std::string> bytes_[kShippedCount];  // FreeType reads the face from them
};

}  // namespace

FontFace fontFaceWithGlyphs(const std::string& family, const std::vector<uint32_t>& needed) {
    const bool chinese = isChineseFamily(family);
    FontFace best;
    size_t bestCount = 0;
    bool any = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < kShippedCount; ++i) {
            if (kShipped[i].chinese != (pass == 0 ? chinese : !chinese)) continue;
            FT_Face f = Coverage::instance().face(i);
            if (!f) continue;
            const size_t count = size_t(std::count_if(needed.begin(), needed.end(),
                                                      [&](uint32_t cp) { return FT_Get_Char_Index(f, cp) != 0; }));
            if (!any || count > bestCount) {
                best = FontFace{Coverage::instance().path(i), 0};
                bestCount = count;
                any = true;
            }
            if (count == needed.size()) return best;
        }
    }
    // A glyph no shipped font has would draw as nothing: the font subset missed a character.
    if (any) {
        for (uint32_t cp : needed) {
            bool found = false;
            for (size_t i = 0; i < kShippedCount && !found; ++i)
                if (FT_Face f = Coverage::instance().face(i)) found = FT_Get_Char_Index(f, cp) != 0;
            if (!found) logError("Fonts: no shipped font has a glyph for U+%04X", unsigned(cp));
        }
    }
    return best;
}

FontFace fontFaceForName(const std::string& name) {
    if (FontFace file = assetFontFile(name); !file.empty()) return file;
    FontFace face = fontFaceWithGlyphs(name, {});
    if (face.empty()) logError("Fonts: no shipped font for \"%s\"", name.c_str());
    return face;
}

}  // namespace eng
