#pragma once
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Touch.h"

namespace eng {

// Delivers platform touches: targeted receivers first (ascending priority, then registration
// order), then standard receivers. Receivers may register or unregister during delivery; such
// changes take effect for the next event.
class TouchDispatcher {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* d, int priority);
    void removeDelegate(const void* d);
    void removeAllDelegates();
    void setPriority(const void* d, int priority);
    bool isRegistered(const void* d) const;

    // Platform entry: one event for a set of fingers. Positions in scene points; view positions
    // in window pixels (may equal the scene ones when the platform has no window).
    struct Point {
        int id;
        Vec2 scene;
        Vec2 view;
    };
    void handle(Phase phase, const std::vector<Point>& points);

    // Input off (a scene transition): every touch in progress is cancelled first, so no receiver
    // is left holding a half-done gesture and no finger record outlives the pause of input (its id
    // would otherwise carry later moves that nobody saw begin). Touches while off are dropped.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Claimants get onTouchCancelled, standard receivers onTouchesCancelled; then the records go.
    void cancelAll();
    const Touch* findTouch(int id) const;
    size_t activeTouchCount() const { return touches_.size(); }

private:
    struct Handler {
        void* delegate;
        Ref* owner = nullptr;  // the receiver as a counted object, held while it is served
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        int priority;
        bool swallows;
        unsigned long order;
        std::vector<int> claimed;  // touch ids claimed by a targeted receiver
        bool removed = false;
    };
    void add(std::unique_ptr<Handler> h);
    void compact();
    // The handlers of one delivery, each receiver held alive until the delivery ends.
    struct Snapshot {
        std::vector<Handler*> handlers;
        std::vector<RefPtr<Ref>> holds;
    };
    Snapshot snapshot() const;
    // Tells claimants of these touches and the standard receivers that saw them begin that they
    // are cancelled; their claims go.
    void deliverCancel(const TouchList& touches);
    // A "began" for a finger that is already down: its old touch is cancelled first.
    void cancelTouch(int id);

    std::vector<std::unique_ptr<Handler>> handlers_;  // sorted: targeted first, then by priority
    std::map<int, std::unique_ptr<Touch>> touches_;
    std::set<int> standardSeen_;  // ids whose began went to the standard receivers
    // Records cancelled during a delivery: the delivery still holds them until it ends.
    std::vector<std::unique_ptr<Touch>> retired_;
    unsigned long cancels_ = 0;  // bumped by cancelAll(): a running delivery stops
    unsigned long nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace eng
