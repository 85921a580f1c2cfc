// TMX maps: any text read as a map (every encoding and compression the reader knows), then, when
// it was accepted, its layers built as nodes and sampled.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/effects/TMXTiledMap.h"
#include "fuzz/EngineFuzzSupport.h"

// Sets up the engine once, then parses each input under the default limits. Rejected input must
// leave the map empty. Accepted input must have sizes within those limits, and only then are its
// layers built and sampled.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::TMXLimits limits;
    eng::TMXMapInfo map;
    if (!eng::parseTMX(text, "fuzz", fuzzEmptyDir(), map, limits)) {
        FUZZ_CHECK(map.layers.empty() && map.objectGroups.empty() && map.empty());
        return 0;
    }
    FUZZ_CHECK(map.width >= 0 && map.height >= 0 && map.width <= limits.maxSide && map.height <= limits.maxSide);
    size_t total = 0;
    for (const eng::TMXLayerInfo& l : map.layers) {
        FUZZ_CHECK(l.width >= 0 && l.height >= 0);
        // One gid per cell, so a 3 by 2 layer holds 6. The sign check comes first because a
        // negative side would turn into a huge size_t.
        FUZZ_CHECK(l.gids.size() == size_t(l.width) * size_t(l.height));
        total += l.gids.size();
    }
    FUZZ_CHECK(total <= limits.maxTiles);
    for (size_t i = 1; i < map.tilesets.size(); ++i)
        FUZZ_CHECK(map.tilesets[i - 1].firstGid <= map.tilesets[i].firstGid);
    for (const eng::TMXLayerInfo& l : map.layers) {
        eng::TMXLayer* layer = eng::TMXLayer::create(l, map);
        if (!layer) continue;
        // The outer values lie one cell beyond each edge; a layer of width 0 gives -1 as its last
        // column.
        for (float x : {-1.0f, 0.0f, float(l.width - 1), float(l.width)})
            for (float y : {-1.0f, 0.0f, float(l.height - 1), float(l.height)})
                (void)layer->getTileGIDWithFlagsAt(eng::Vec2(x, y));
    }
    endIteration();
    return 0;
}
