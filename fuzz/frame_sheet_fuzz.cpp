// Frame sheets: any text read as a sheet property list and added against a 256×128 texture;
// every frame the cache keeps must lie inside that texture.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/content/Plist.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Texture2D.h"
#include "fuzz/EngineFuzzSupport.h"

// Parses the input, fills the shared frame cache from it, checks what the cache kept, then empties
// the cache so that the next input starts with none.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::PlistValue root;
    // Nothing has reached the cache or the pool yet, so this return needs no endIteration().
    if (!eng::parsePlist(text, "fuzz", root)) return 0;
    eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::create(256, 128, nullptr, "sheet.png"));
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    cache.addSpriteFramesWithPlist(root, "fuzz.plist", texture.get());
    const eng::PlistValue& frames = root["frames"];
    for (size_t i = 0; i < frames.size(); ++i) {
        const eng::SpriteFrame* f = cache.findSpriteFrame(frames.keyAt(i));
        if (!f) continue;
        const eng::Rect rc = f->getRect();
        // A rotated frame takes up its rectangle with the sides swapped: 30×10 at x = 240 spans 10
        // across and ends at 250, inside 256, where unswapped it would reach 270.
        const float w = f->isRotated() ? rc.size.height : rc.size.width;
        const float h = f->isRotated() ? rc.size.width : rc.size.height;
        FUZZ_CHECK(rc.size.width > 0 && rc.size.height > 0 && rc.origin.x >= 0 && rc.origin.y >= 0);
        FUZZ_CHECK(rc.origin.x + w <= 256 && rc.origin.y + h <= 128);
    }
    cache.removeSpriteFramesFromFile("fuzz.plist");
    // Zero holds only because the previous input left the cache empty.
    FUZZ_CHECK(cache.frameCount() == 0);
    endIteration();
    return 0;
}
