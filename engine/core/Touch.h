#pragma once
#include <vector>

#include "engine/base/Types.h"

namespace eng {

// One finger. Locations are in scene points (origin bottom-left); view locations in window
// pixels (origin top-left) as the platform reported them.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
    Vec2 viewLocation;

    int getID() const { return id; }
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getLocationInView() const { return viewLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

using TouchList = std::vector<Touch*>;

// A receiver of one touch at a time, in priority order (lower value first). Claiming on began
// means the later moved/ended/cancelled of that touch come here; a swallowing receiver's claim
// hides the touch from every receiver after it.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool onTouchBegan(Touch*) { return false; }
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};

// A receiver of every touch not swallowed, all at once.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void onTouchesBegan(const TouchList&) {}
    virtual void onTouchesMoved(const TouchList&) {}
    virtual void onTouchesEnded(const TouchList&) {}
    virtual void onTouchesCancelled(const TouchList&) {}
};

inline constexpr int kMenuTouchPriority = -128;

}  // namespace eng
