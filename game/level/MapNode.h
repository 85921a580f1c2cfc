#pragma once
// The moving world of a level: background layers scrolling right to left at their own speeds,
// the batch coins are added to, the plane of story level 5, and the parent of the hero. Effects
// shake the whole map; speed-ups and sprints change the layers' speeds.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Describable.h"
#include "engine/core/Node.h"

namespace eng {
class SpriteBatchNode;
}
class MapEvents;
struct LevelEvent;

// One background layer: a node holding two copies of the layer image side by side.
struct BkgNode {
    eng::Node* node = nullptr;  // owned by the map's scene graph
    int index = 0;
    int speed = 0;      // points per second
    int width = 0;      // width of one copy of the image
    int baseSpeed = 0;  // the normal speed `speed` is derived from
};

class MapNode : public eng::Node, public eng::Describable {
public:
    static constexpr int kLayerCount = 5;
    static constexpr int kGroundLayer = 2;
    static constexpr int kLayerTagBase = 100;
    static constexpr int kImageATag = 1234;
    static constexpr int kImageBTag = 5678;
    static constexpr int kShakeTag = 1234;
    static constexpr int kPlaneZ = 13000;
    static constexpr int kHeroZ = 2001;
    static constexpr int kMaxGroundBaseSpeed = 720;

    const char* describeName() const override { return "MapNode"; }

    static MapNode* create();
    MapNode();
    ~MapNode() override;
    bool init();

    // Builds the background layers of set `index` and starts scrolling.
    void moveInit(int index);
    // A shake lifts the map off the screen's bottom and left edges. The frames of the layered
    // sets reach past them; a set whose layers are one whole picture (set 2 up) gets that picture
    // drawn still behind the map instead: the node to put there, or null when none is needed.
    static eng::Node* createStillBackdrop(int index);
    void bkgMove(float dt);

    float getMapSpeed() const { return float(layers_[kGroundLayer].speed); }
    // Every layer's speed := integer part of (base speed × factor).
    void resetMapMoveSpeed(float factor);
    // Raises the ground layer's base (and current) speed, until it has passed 720.
    void addMapInitSpeed(float step);

    // Shakes the map for `duration` seconds; a new call restarts the shake.
    void shake(double duration, int amplitude, double period);
    void stopShake(float dt);
    // Shakes the map count + 1 times; the moves are relative, so it ends where it started.
    void shakeNum(int count, int amplitude, double period);

    void addMoneyItem(eng::Node* node);

    // --- the event track ------------------------------------------------------------------
    // Creates the level's event track from TMX file `name` once; endless runs ("endLessMode")
    // have none. Without a track the calls below do nothing, return null, report "over" and 0.
    void initMapEventNode(const std::string& name);
    const std::string& getTrackName() const { return trackName_; }
    MapEvents* getTrack() const { return track_.get(); }
    // The next due event (at most one per call), or null.
    LevelEvent* getMapEvent();
    // Starts the track, or restarts it after a pause (the rest takes the full W / 90 s again).
    void startMapEventMove();
    void resumeMapEventMove();
    void pauseMapEventMove();
    // Every event has been handed out (true without a track).
    bool eventParseOver() const;
    // Progress towards the last event, 0 ... 1 (0 without a track).
    float getMapEventParsePercent() const;
    // The track was missing or unusable: the run can never count as passed.
    bool getTrackFailed() const;

    int getMapIndex() const { return mapIndex_; }
    int getLayerCount() const { return layerCount_; }
    const BkgNode& getLayer(int i) const { return layers_[size_t(i)]; }
    eng::SpriteBatchNode* getItemBatch() const { return itemBatch_; }

    // How many layers scroll in a background set: 3 for sets 0-4, none for 5-9 (and unknown sets).
    static int layerCountOf(int mapIndex);

private:
    std::array<BkgNode, kLayerCount> layers_{};
    int layerCount_ = 0;
    int mapIndex_ = -1;
    eng::SpriteBatchNode* itemBatch_ = nullptr;
    std::string trackName_;
    std::unique_ptr<MapEvents> track_;
};
