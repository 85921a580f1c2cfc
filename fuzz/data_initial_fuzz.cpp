// Monster, hero and item definition files: every record found again by its id, at most five
// circles each.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/data/DataInitial.h"

// One input goes through all three parsers of a single DataInitial, and each list that results is
// then checked against its own lookup by id.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Built anew for each input, so no record carries over to the next.
    DataInitial d(false);
    d.parseMonsterData(text, "fuzz");
    d.parseHeroData(text, "fuzz");
    d.parseItemData(text, "fuzz");
    // The lookup need only return something: two records sharing an id pass, whichever of them it
    // finds.
    for (const MonsterData& m : d.monsterList()) {
        FUZZ_CHECK(d.getMDataById(m.id) != nullptr);
        FUZZ_CHECK(m.boundRadius.size() <= kMaxBoundRadius);
    }
    for (const HeroData& h : d.heroList()) FUZZ_CHECK(d.getHDataById(h.id) && h.boundRadius.size() <= kMaxBoundRadius);
    for (const ItemData& i : d.itemList()) FUZZ_CHECK(d.getItemDataById(i.id) && i.boundRadius.size() <= kMaxBoundRadius);
    return 0;
}
