#pragma once
// The level's event track: the objects of the TMX object group "object1" of a story or challenge
// level file ("levelData/level%d.tmx", "levelData/level%d-%d.tmx"), sorted along x. The TMX map
// itself is an invisible child of the scrolling map; it slides from the right edge of the screen
// to x = -W (W = the map's width in pixels) in W / 90 s, and an event falls due when its x, carried
// by the map, passes the right edge. Every restart takes the full W / 90 s again for whatever
// distance is left, so each pause (a tip screen, a boss fight) slows the rest of the track.
//
// Reading is strict where the game would otherwise go wrong: an object with a non-numeric
// property, a monster or item id the definition tables do not hold, or a position the map never
// carries to the screen edge is logged with the file and the object and left out. A file that is
// missing, is not a TMX map, has no "object1" group or yields no event at all is logged as an
// error and reported by getTrackFailed(): such a run must never count as passed.
//
// Engine thread only.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Ref.h"
#include "engine/effects/StringDict.h"

namespace eng {
class Node;
class TMXTiledMap;
struct TMXMapInfo;
}  // namespace eng
class DataInitial;

// One property of an event.
struct KEY_VALUE {
    std::string key;
    std::string value;
};

// One event of a track. x and y are map pixels from the map's left and bottom edges.
struct LevelEvent {
    int x = 0;
    int y = 0;
    std::string name;
    std::vector<KEY_VALUE> properties;  // every entry of the object, in the object's own order

    // The value of `key`, or null.
    const std::string* find(const std::string& key) const;
    // `key` read as a decimal integer the way the event interpreter reads it (leading white space,
    // sign, digits up to the first other character, saturated to int; 0 without digits), or
    // `fallback` when the key is absent.
    int getInt(const std::string& key, int fallback = 0) const;
};

// The event names the game gives a meaning.
inline constexpr const char* kLevelEventNames[] = {
    "createMonster", "randCreateSprite", "createMonsters", "createItems",
    "createItem",    "addTips",          "createLevel6Boss", "showUseSpeedUPUI",
};
// The properties the interpreter reads as integers; a track must write them as whole numbers.
inline constexpr const char* kLevelEventIntKeys[] = {
    "mId", "aId", "pId", "posX", "posY", "mType", "data8", "data9", "data10", "data11", "tipsId",
};
// The largest item column a "createItem" event may ask for ("data8").
inline constexpr int kMaxItemColumn = 20;
// The monsters' movement patterns ("aId") are 0 ... kMaxMonsterAction.
inline constexpr int kMaxMonsterAction = 18;
// Tips ("tipsId") name the tip pictures 0 ... kTipCount - 1.
inline constexpr int kTipCount = 8;
// Placements ("posX", "posY") lie within this many design units of the screen's origin.
inline constexpr int kMaxPlacement = 2000;

// The result of reading the events of one map.
struct LevelEventReading {
    std::vector<std::unique_ptr<LevelEvent>> events;  // sorted
    bool hasGroup = false;  // the map has an object group "object1"
    int skipped = 0;        // objects left out
    float lastX = 0;        // x of the last event (0 without events)
};

// Reads, checks and sorts the objects of "object1". `file` names the track in messages;
// `screenWidth` and the map's width bound the positions that can ever fall due. With `tables`
// null the monster and item ids are not checked.
LevelEventReading readLevelEvents(const eng::TMXMapInfo& map, const std::string& file, float screenWidth,
                                  const DataInitial* tables);

class MapEvents {
public:
    static constexpr int kMoveActionTag = 11123;
    static constexpr float kMovePixelsPerSecond = 90;  // W / 90 s for the whole run

    // Loads the track, adds its map to `mapNode` at z -1 (when given) at (screen width, 0); the map
    // stands still until resumeMapAction(). Ids are checked against `tables`, by default the
    // game's (DataInitial::initialDataSource()).
    MapEvents(const std::string& file, eng::Node* mapNode);
    MapEvents(const std::string& file, eng::Node* mapNode, const DataInitial* tables);
    ~MapEvents();
    MapEvents(const MapEvents&) = delete;
    MapEvents& operator=(const MapEvents&) = delete;

    // Starts the motion, or restarts it after a pause: to (-W, 0) in W / 90 s from wherever the
    // map stands.
    void resumeMapAction();
    // Stops the map, and so the track.
    void pauseMapAction();
    // The next event when it is due, else null; at most one per call. A call that finds no event
    // left marks the track as handed out.
    LevelEvent* getIsAbledEvent();
    // (screen width - map x) / last x, in 0 ... 1. A track without events reads 0 until it has
    // been handed out, then 1.
    float getMovePercent() const;
    // The map's x, truncated towards zero.
    int getMapPositionX() const;
    // The track order of two object dictionaries: by x, then by y.
    static bool ComparePosByX(const eng::StringDict& a, const eng::StringDict& b);

    // True once a request has found no event left.
    bool getAllHandedOut() const { return allHandedOut_; }
    // True when the file was missing or unreadable, not a TMX map, had no "object1" group or no
    // usable event: the run cannot be passed on this track.
    bool getTrackFailed() const { return failed_; }
    const std::string& getFileName() const { return file_; }
    const std::vector<std::unique_ptr<LevelEvent>>& getEvents() const { return events_; }
    int getNextIndex() const { return nextIndex_; }
    float getMapLength() const { return mapLength_; }
    float getLastX() const { return lastX_; }
    eng::TMXTiledMap* getMap() const { return map_.get(); }

    // "file", "events" (count), "next", "over", "percent", "x", "length", "failed".
    nlohmann::ordered_json dumpState() const;

private:
    eng::RefPtr<eng::TMXTiledMap> map_;
    std::string file_;
    float mapLength_ = 0;
    int nextIndex_ = 0;
    std::vector<std::unique_ptr<LevelEvent>> events_;
    bool allHandedOut_ = false;
    float lastX_ = 0;
    bool failed_ = false;
    float screenWidth_ = 800;
};
