// Level configuration: the text read as an order file (list chosen by its first byte) and as the
// first and fifth sequence files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/data/LevelData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelData d(false);
    int list = size ? data[0] % LevelData::kOrderFileCount : 0;
    d.parseLevelInf(list, text, "fuzz");
    for (const MonsterOrder* o : *d.getEasyLevelDataInf())
        for (const CreateMInf* s : o->spawns) FUZZ_CHECK(s != nullptr);
    d.parseSpriteType(1, text, "fuzz");
    d.parseSpriteType(5, text, "fuzz");
    FUZZ_CHECK(d.getRoleBeginIndex() >= 0 && size_t(d.getRoleBeginIndex()) <= d.getSpriteType().size());
    return 0;
}
