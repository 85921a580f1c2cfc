/*
 * Turns the objects of a TMX object group into a sorted list of level events and hands them out as
 * an invisible map slides left. Constructing MapEvents loads the map, and readLevelEvents filters
 * its objects through rejectReason, sorts the survivors and copies them into LevelEvent records.
 * After that, resumeMapAction moves the map node, and its x position is the clock that
 * getIsAbledEvent and getMovePercent read. Nothing falls due by itself: the owner has to keep
 * asking getIsAbledEvent, which advances a single index through the list.
 */
#include "game/level/MapEvents.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

#include "engine/actions/Intervals.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/effects/TMXTiledMap.h"
#include "engine/platform/FileUtils.h"
#include "game/data/DataInitial.h"

namespace {

// The leading decimal integer of `s` (white space, sign, digits), saturated to int; 0 without
// digits. This is how the game reads event numbers, so "12.5" is 12 and "-32" is -32.
int leadingInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool neg = false;
    // A single sign is consumed here, so "--5" finds no digit after it and reads as 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Stopping at INT_MAX + 1 keeps v from overflowing on long digit strings. The extra 1 lets
        // a negative number reach INT_MIN exactly, while a positive one is clamped back to INT_MAX
        // below.
        if (v > INT_MAX) { v = INT_MAX + 1LL; break; }
    }
    if (neg) v = -v;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A whole decimal integer in int range and nothing else (spaces around it allowed).
bool wholeInt(std::string_view s, int& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // from_chars accepts a minus but no plus, so a leading plus is removed first. A lone "+"
    // becomes empty and fails the test below.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end pointer must reach the end of the text: for "12.5" parsing succeeds but stops at the
    // dot, so the text is refused. Values beyond int fail through r.ec.
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// An absent key and a value without digits both give 0. Callers that must tell absence apart test
// has() first.
int dictInt(const eng::StringDict& d, const char* key) {
    const std::string* v = d.find(key);
    return v ? leadingInt(*v) : 0;
}

// This is a prefix test over the 13 letters of "createMonster", so "createMonsters" and any longer
// name starting that way also get the monster checks.
bool namesMonster(const std::string& name) {
    return name.compare(0, 13, "createMonster") == 0 || name == "createLevel6Boss";
}

bool knownName(const std::string& name) {
    for (const char* n : kLevelEventNames)
        if (name == n) return true;
    return false;
}

bool hasMonster(const DataInitial& t, int id) {
    return std::any_of(t.monsterList().begin(), t.monsterList().end(), [id](const MonsterData& m) { return m.id == id; });
}

bool hasItem(const DataInitial& t, int id) {
    return std::any_of(t.itemList().begin(), t.itemList().end(), [id](const ItemData& m) { return m.id == id; });
}

// Why the object cannot be an event, or empty when it can. Problems that leave the event harmless
// (no name, a name the game does not know) are only logged by the caller.
// Why a value of the object lies outside lo ... hi, or empty when it does not (or is absent).
std::string outside(const eng::StringDict& o, const char* key, int lo, int hi, const char* what) {
    // An absent key passes, so a property that must be present needs its own has() test, as mId
    // and data10 get in rejectReason.
    if (!o.has(key)) return {};
    const int v = dictInt(o, key);
    if (v >= lo && v <= hi) return {};
    return std::string(what) + " " + key + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " ... " +
           std::to_string(hi);
}

// Returns the first problem found, so an object is logged with one reason even if it has several.
// The whole-number checks must come first: the range checks after them read through dictInt, which
// would take "4.5" as 4 and let it pass.
std::string rejectReason(const eng::StringDict& o, float maxX, const DataInitial* tables) {
    // Every number the reader takes is a whole decimal in range: "1e3" or "12.5" would otherwise
    // be read by their leading digits as another value.
    for (const char* key : {"x", "y"}) {
        // The parsed value is discarded; only success matters here. An absent coordinate is
        // accepted and later reads as 0.
        int v = 0;
        const std::string* s = o.find(key);
        if (s && !wholeInt(*s, v)) return std::string(key) + " \"" + *s + "\" is not a whole number";
    }
    for (const char* key : kLevelEventIntKeys) {
        int v = 0;
        const std::string* s = o.find(key);
        if (s && !wholeInt(*s, v)) return std::string("property ") + key + " \"" + *s + "\" is not a whole number";
    }
    for (const char* key : {"posX", "posY"})
        if (std::string r = outside(o, key, -kMaxPlacement, kMaxPlacement, "placement"); !r.empty()) return r;
    // An event falls due when x + map x < screen width, and the map stops at -W. With W = 1200 and
    // a screen of 800, maxX is 2000: x 1999 ends at 799 and falls due, x 2000 ends at 800 and
    // never would.
    if (float(dictInt(o, "x")) >= maxX)
        return "x " + o.valueForKey("x") + " lies beyond the end of the track (the map never carries it on screen)";
    const std::string name = o.valueForKey("name");
    if (name == "addTips") return outside(o, "tipsId", 0, kTipCount - 1, "tip");
    const bool monster = namesMonster(name), item = name == "createItem";
    // Names without an id end here as acceptable, including empty and unknown ones, which
    // readLevelEvents reports but keeps.
    if (!monster && !item) return {};
    // Without this test a missing mId would read as 0, which can be a valid id in the tables.
    if (!o.has("mId")) return "it has no mId";
    const int id = dictInt(o, "mId");
    if (tables && monster && !hasMonster(*tables, id))
        return "monster id " + std::to_string(id) + " is not in the definition tables";
    if (tables && item && !hasItem(*tables, id))
        return "item id " + std::to_string(id) + " is not in the definition tables";
    if (monster) {
        // Each movement pattern with the values it moves by: outside them the monster stands
        // still, and a level that waits for it never ends.
        if (std::string r = outside(o, "aId", 0, kMaxMonsterAction, "movement"); !r.empty()) return r;
        // A missing aId reads as 0 and so counts as movement 0.
        const int action = dictInt(o, "aId");
        if (action == 15 && !o.has("data10")) return "movement 15 has no data10 (its direction, 0 ... 3)";
        if (action == 15) return outside(o, "data10", 0, 3, "movement 15's direction");
        if (action == 5) {
            // Flies to (data8 / 1280 of the screen's width, data9 design units up): on the screen.
            if (std::string r = outside(o, "data8", 0, 1280, "movement 5's target"); !r.empty()) return r;
            return outside(o, "data9", 0, 720, "movement 5's target");
        }
    }
    if (item) {
        // A missing data8 reads as 0, which is inside the allowed range.
        const int count = dictInt(o, "data8");
        if (count < 0 || count > kMaxItemColumn)
            return "item count data8 " + std::to_string(count) + " is outside 0 ... " + std::to_string(kMaxItemColumn);
    }
    return {};
}

}  // namespace

// Linear search; if a key occurred twice, the first entry would win.
const std::string* LevelEvent::find(const std::string& key) const {
    for (const KEY_VALUE& kv : properties)
        if (kv.key == key) return &kv.value;
    return nullptr;
}

// The fallback covers only an absent key. A key that is present but holds no digits gives 0.
int LevelEvent::getInt(const std::string& key, int fallback) const {
    const std::string* v = find(key);
    return v ? leadingInt(*v) : fallback;
}

// Compares numbers, not text, so "90" sorts before "100". Equal positions compare false both ways,
// which is the strict ordering std::stable_sort requires.
bool MapEvents::ComparePosByX(const eng::StringDict& a, const eng::StringDict& b) {
    const int ax = dictInt(a, "x"), bx = dictInt(b, "x");
    if (ax != bx) return ax < bx;
    return dictInt(a, "y") < dictInt(b, "y");
}

LevelEventReading readLevelEvents(const eng::TMXMapInfo& map, const std::string& file, float screenWidth,
                                  const DataInitial* tables) {
    LevelEventReading out;
    // The first group named "object1" is used; a later one with the same name is ignored.
    const eng::TMXObjectGroupInfo* group = nullptr;
    for (const auto& g : map.objectGroups)
        if (g.name == "object1") { group = &g; break; }
    if (!group) return out;
    out.hasGroup = true;

    // The last position the map carries past the screen edge: it stops at x = -W.
    const float maxX = float(map.width) * float(map.tileWidth) + screenWidth;
    // Pointers into the map's own object list, so sorting moves no dictionaries. They stay valid
    // because the map is const here and outlives this call.
    std::vector<const eng::StringDict*> kept;
    kept.reserve(group->objects.size());
    for (size_t i = 0; i < group->objects.size(); ++i) {
        const eng::StringDict& o = group->objects[i];
        const std::string name = o.valueForKey("name");
        const std::string reason = rejectReason(o, maxX, tables);
        if (!reason.empty()) {
            eng::logError("MapEvents: %s: object %zu \"%s\" at x %s: %s; skipped", file.c_str(), i + 1, name.c_str(),
                          o.valueForKey("x", "0").c_str(), reason.c_str());
            ++out.skipped;
            continue;
        }
        if (name.empty())
            eng::logError("MapEvents: %s: object %zu at x %s has no name; it does nothing", file.c_str(), i + 1,
                          o.valueForKey("x", "0").c_str());
        else if (!knownName(name))
            eng::logError("MapEvents: %s: object %zu at x %s: event \"%s\" is not one the game knows; it does nothing",
                          file.c_str(), i + 1, o.valueForKey("x", "0").c_str(), name.c_str());
        kept.push_back(&o);
    }
    // The sort has to be stable so that objects at the same x and y keep their file order and are
    // handed out in it.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const eng::StringDict* a, const eng::StringDict* b) { return MapEvents::ComparePosByX(*a, *b); });
    out.events.reserve(kept.size());
    for (const eng::StringDict* o : kept) {
        auto e = std::make_unique<LevelEvent>();
        e->x = dictInt(*o, "x");
        e->y = dictInt(*o, "y");
        e->name = o->valueForKey("name");
        e->properties.reserve(o->size());
        // The strings are copied, so the finished events no longer depend on the map's
        // dictionaries.
        for (const auto& [k, v] : *o) e->properties.push_back({k, v});
        // Overwritten on each pass; because the list is sorted, the value left at the end is the
        // largest x.
        out.lastX = float(e->x);
        out.events.push_back(std::move(e));
    }
    return out;
}

MapEvents::MapEvents(const std::string& file, eng::Node* mapNode)
    : MapEvents(file, mapNode, DataInitial::initialDataSource()) {}

// Ends with a map_ in every branch, so the other methods use it without a null check. Failure is
// recorded in failed_ and the log instead.
MapEvents::MapEvents(const std::string& file, eng::Node* mapNode, const DataInitial* tables) : file_(file) {
    // Must be set before the map is placed and the events are read, since both depend on it.
    screenWidth_ = eng::Director::instance().getWinSize().width;
    const bool exists = eng::FileUtils::instance().isFileExist(file);
    if (!exists) eng::logError("MapEvents: level track \"%s\" is missing; the level has no events", file.c_str());
    if (exists) map_ = eng::TMXTiledMap::create(file);
    if (!map_) {
        // A blank map keeps every operation meaningful: it stands at the screen edge, never due.
        map_ = eng::createAutoreleasedBy<eng::TMXTiledMap>([](eng::TMXTiledMap&) { return true; });
    }
    if (mapNode) mapNode->addChild(map_.get(), -1);
    nextIndex_ = 0;
    // The map size is in tiles and the tile size in pixels: 30 tiles of 30 pixels give a length of
    // 900.
    mapLength_ = map_->getMapSize().width * map_->getTileSize().width;
    map_->setPosition(screenWidth_, 0);

    lastX_ = 0;
    if (exists && map_->isEmpty()) {
        eng::logError("MapEvents: level track \"%s\" could not be read as a TMX map; the level has no events", file.c_str());
        failed_ = true;
    } else if (exists) {
        LevelEventReading r = readLevelEvents(map_->getMapInfo(), file, screenWidth_, tables);
        events_ = std::move(r.events);
        lastX_ = r.lastX;
        if (!r.hasGroup)
            eng::logError("MapEvents: level track \"%s\" has no object group \"object1\"; the level has no events", file.c_str());
        else if (events_.empty())
            eng::logError("MapEvents: level track \"%s\" holds no usable event", file.c_str());
        // Covers a missing group, an empty group and a group whose objects were all rejected,
        // since each leaves the list empty.
        failed_ = events_.empty();
    } else {
        failed_ = true;
    }
    allHandedOut_ = false;
}

MapEvents::~MapEvents() = default;

void MapEvents::resumeMapAction() {
    // Clears the running move first, so calling this twice does not leave two moves pulling on the
    // same map.
    map_->stopAllActions();
    // Always the full duration, wherever the map stands: a pause stretches the rest of the track.
    const float duration = mapLength_ / kMovePixelsPerSecond;
    // A map of no length has nowhere to slide and stays where it is.
    if (duration <= 0) return;
    eng::Action* move = eng::MoveTo::create(duration, eng::Vec2(-mapLength_, 0));
    move->setTag(kMoveActionTag);
    map_->runAction(move);
}

void MapEvents::pauseMapAction() { map_->stopAllActions(); }

int MapEvents::getMapPositionX() const { return int(map_->getPositionX()); }

// Checking only the event at nextIndex_ is enough because the list is sorted by x. The returned
// pointer still belongs to events_ and is valid as long as this object lives.
LevelEvent* MapEvents::getIsAbledEvent() {
    if (nextIndex_ >= int(events_.size())) {
        // Set by the request after the last event, not by the one that returns it.
        allHandedOut_ = true;
        return nullptr;
    }
    LevelEvent* e = events_[size_t(nextIndex_)].get();
    // The sum is formed in long long because x has no lower bound in the checks: an x near INT_MIN
    // plus a negative map position would overflow int. The comparison is strict, so an event
    // exactly at the edge waits.
    if (float(static_cast<long long>(e->x) + getMapPositionX()) < screenWidth_) {
        ++nextIndex_;
        return e;
    }
    return nullptr;
}

float MapEvents::getMovePercent() const {
    // Avoids dividing by zero without events or when the last one is at x 0; progress then jumps
    // from 0 to 1 once the track is handed out.
    if (lastX_ <= 0) return allHandedOut_ ? 1.0f : 0.0f;
    const float p = (screenWidth_ - map_->getPositionX()) / lastX_;
    // The clamp is needed because the map usually slides on after the last event has passed the
    // edge.
    return std::clamp(p, 0.0f, 1.0f);
}

// The ordered JSON type keeps the keys in the order they are assigned here.
nlohmann::ordered_json MapEvents::dumpState() const {
    nlohmann::ordered_json j;
    j["file"] = file_;
    j["events"] = events_.size();
    j["next"] = nextIndex_;
    j["over"] = allHandedOut_;
    j["percent"] = getMovePercent();
    j["x"] = getMapPositionX();
    j["length"] = mapLength_;
    j["failed"] = failed_;
    return j;
}
