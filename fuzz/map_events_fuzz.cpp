// Level tracks: any text read as a TMX map and, when it was accepted, its "object1" read as the
// level's events against small definition tables. The events that survive are sorted, fall due
// somewhere on the track, and name only ids the tables hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/effects/TMXTiledMap.h"
#include "fuzz/EngineFuzzSupport.h"
#include "game/data/DataInitial.h"
#include "game/level/MapEvents.h"

namespace {

const DataInitial& tables() {
    static const DataInitial t = [] {
        DataInitial d(false);
        d.parseMonsterData(R"(<r><m ID="0" n="bomb"/><m ID="3" n="wreck"/><m ID="10" n="jet"/><m ID="20" n="doctor"/></r>)");
        d.parseItemData(R"(<r><i itemId="0" itemName="coin" itemDesc="c"/><i itemId="2" itemName="cover" itemDesc="c"/></r>)");
        return d;
    }();
    return t;
}

bool hasMonster(int id) {
    for (const MonsterData& m : tables().monsterList())
        if (m.id == id) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpEngine();
    (void)tables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::TMXMapInfo map;
    if (!eng::parseTMX(text, "fuzz", fuzzEmptyDir(), map)) return 0;
    LevelEventReading r = readLevelEvents(map, "fuzz", 800, &tables());
    size_t objects = 0;
    for (const auto& g : map.objectGroups)
        if (g.name == "object1") { objects = g.objects.size(); break; }
    FUZZ_CHECK(r.events.size() + size_t(r.skipped) == objects);
    FUZZ_CHECK(r.hasGroup || objects == 0);
    const double end = double(map.width) * double(map.tileWidth) + 800;
    for (size_t i = 0; i < r.events.size(); ++i) {
        const LevelEvent& e = *r.events[i];
        FUZZ_CHECK(double(e.x) < end);
        if (i > 0) {
            const LevelEvent& p = *r.events[i - 1];
            FUZZ_CHECK(p.x < e.x || (p.x == e.x && p.y <= e.y));
        }
        if (e.name.compare(0, 13, "createMonster") == 0 || e.name == "createLevel6Boss")
            FUZZ_CHECK(hasMonster(e.getInt("mId", -1)));
        if (e.name == "createItem") {
            const int n = e.getInt("data8");
            FUZZ_CHECK(n >= 0 && n <= kMaxItemColumn);
        }
    }
    FUZZ_CHECK(r.events.empty() ? r.lastX == 0 : r.lastX == float(r.events.back()->x));
    return 0;
}
