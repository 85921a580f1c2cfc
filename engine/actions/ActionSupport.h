#pragma once
// Helpers shared by the action implementations (not part of the public action API).
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Action.h"

namespace eng::detail {

// The same end tolerance as ActionInterval: a child or a pass whose end lies within this of the
// current time is finished, so composites end their parts on the frames the parts alone would.
inline constexpr float kTimeSlack = 1e-5f;

// Negative or non-finite durations are bad input: logged and treated as 0.
inline float checkedDuration(float d, const char* who) {
    if (std::isfinite(d) && d >= 0) return d;
    logError("%s: bad duration %f, using 0", who, double(d));
    return 0;
}

// clone()/reverse() return Action*; composites need their finite or interval form.
template <class T>
T* as(Action* a, const char* who, const char* what) {
    if (!a) return nullptr;
    T* t = dynamic_cast<T*>(a);
    if (!t) logError("%s: %s of an inner action has the wrong kind", who, what);
    return t;
}

template <class T>
T* cloneAs(const Action* a, const char* who) {
    return a ? as<T>(a->clone(), who, "clone") : nullptr;
}

template <class T>
T* reverseAs(const Action* a, const char* who) {
    if (!a) return nullptr;
    Action* r = a->reverse();
    if (!r) {
        logError("%s: an inner action has no reverse", who);
        return nullptr;
    }
    return as<T>(r, who, "reverse");
}

}  // namespace eng::detail
