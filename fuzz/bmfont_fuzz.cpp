// Bitmap fonts: any text read as a BMFont text file; an accepted font has a line height and
// glyphs that point at pages and have no negative size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/content/LabelBMFont.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::BMFontConfig font;
    if (!eng::parseBMFont(text, "fuzz", font)) return 0;
    FUZZ_CHECK(!font.glyphs.empty());
    FUZZ_CHECK(std::isfinite(font.lineHeight) && std::isfinite(font.base));
    for (const auto& entry : font.glyphs) {
        const eng::BMFontGlyph& g = entry.second;
        FUZZ_CHECK(g.rect.size.width >= 0 && g.rect.size.height >= 0);
        FUZZ_CHECK(std::isfinite(g.xoffset) && std::isfinite(g.yoffset) && std::isfinite(g.xadvance));
    }
    return 0;
}
