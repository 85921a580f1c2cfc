// Level tracks: any text read as a TMX map and, when it was accepted, its "object1" read as the
// level's events against small definition tables. The events that survive are sorted, fall due
// somewhere on the track, name only ids the tables hold, write every number as the whole decimal
// the game reads, and ask their actions only for what the game can play to its end.
#include <cstddef>
#include <charconv>
#include <cstdint>
#include <string>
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

// The text as a whole decimal int (spaces around it and a '+' allowed), or false.
bool strictInt(std::string_view s, int& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Every number the game reads from the event is written as the value it reads.
void checkNumbers(const LevelEvent& e) {
    for (const char* key : {"x", "y"}) {
        const std::string* v = e.find(key);
        int n = 0;
        FUZZ_CHECK(!v || strictInt(*v, n));
    }
    for (const char* key : kLevelEventIntKeys) {
        const std::string* v = e.find(key);
        int n = 0;
        if (!v) continue;
        FUZZ_CHECK(strictInt(*v, n));
        FUZZ_CHECK(e.getInt(key, -1) == n);
    }
}

// A monster that moves off the screen, a tip that has a picture: what a run needs to end.
void checkPlayable(const LevelEvent& e) {
    const auto in = [&e](const char* key, int lo, int hi) {
        const int v = e.getInt(key, lo);
        return v >= lo && v <= hi;
    };
    FUZZ_CHECK(in("posX", -kMaxPlacement, kMaxPlacement) && in("posY", -kMaxPlacement, kMaxPlacement));
    if (e.name == "addTips") FUZZ_CHECK(in("tipsId", 0, kTipCount - 1));
    if (e.name.compare(0, 13, "createMonster") != 0 && e.name != "createLevel6Boss") return;
    FUZZ_CHECK(in("aId", 0, kMaxMonsterAction));
    const int action = e.getInt("aId", 0);
    if (action == 15) FUZZ_CHECK(e.find("data10") && in("data10", 0, 3));
    if (action == 5) FUZZ_CHECK(in("data8", 0, 1280) && in("data9", 0, 720));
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
        checkNumbers(e);
        checkPlayable(e);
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
