#include "engine/core/Action.h"

#include <algorithm>

namespace eng {
namespace {
// Summed float frame times land a hair short of round durations (30 × 1/60 < 0.5); an action
// within this of its end is finished, so half a second at 60 fps is 30 frames, not 31.
constexpr float kDurationSlack = 1e-5f;
}  // namespace

bool ActionInterval::initWithDuration(float d) {
    duration_ = d;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ + kDurationSlack >= duration_; }

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    }
    elapsed_ += dt;
    float t = duration_ > 0 && elapsed_ + kDurationSlack < duration_ ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f;
    update(t);
}

}  // namespace eng
