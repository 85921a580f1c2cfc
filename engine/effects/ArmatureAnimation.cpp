/*
 * Moves a playhead through one movement at a time and writes the resulting poses into the owning
 * armature. startMovement() fixes the rate, looping and blend, update() advances head_ by time,
 * and refreshPoses() turns head_ into bone poses and transforms. Events wait in pending_ and are
 * handed out at the end of update(), when the poses already show the new state; this happens even
 * while paused or stopped.
 */
#include <cmath>

#include "engine/base/Log.h"
#include "engine/effects/Armature.h"

namespace eng {
namespace {
// Frame positions are sums of float frame times; an end within this many frames counts as
// reached, so a pass of D frames ends on the D-th frame.
constexpr double kFrameSlack = 1e-3;
// A huge dt (a stall, or a tiny tween) must not flood the call-back with loop events.
constexpr int kMaxPassesPerUpdate = 16;
}  // namespace

void ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop) {
    const ArmatureData* d = owner_->getArmatureData();
    int index = d ? d->movementIndex(name) : -1;
    if (index < 0) {
        logError("Armature \"%s\": no movement \"%s\"", d ? d->name.c_str() : "", name.c_str());
        return;
    }
    startMovement(index, durationTo, durationTween, loop);
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop) {
    const ArmatureData* d = owner_->getArmatureData();
    if (!d || index < 0 || size_t(index) >= d->movements.size()) {
        logError("Armature \"%s\": no movement with index %d", d ? d->name.c_str() : "", index);
        return;
    }
    startMovement(index, durationTo, durationTween, loop);
}

void ArmatureAnimation::startMovement(int index, int durationTo, int durationTween, int loop) {
    const ArmatureData* d = owner_->getArmatureData();
    const ArmatureMovementData& m = d->movements[size_t(index)];
    movement_ = index;
    head_ = 0;
    const int tween = durationTween > 0 ? durationTween : m.duration;
    // 30 frames at 60 frames per second with a tween of 60 advance 30 frames per second, so a pass
    // takes one second.
    rate_ = double(d->frameRate) * double(m.duration) / double(tween);
    loop_ = loop < 0 ? m.loop : loop > 0;
    const int blend = durationTo >= 0 ? durationTo : m.blend;
    blendFrames_ = blend;
    blendElapsed_ = 0;
    // Must be copied before refreshPoses() overwrites the poses. A movement started in mid-blend
    // thus eases from what is shown, not from a keyframe.
    blendFrom_ = owner_->poses_;
    state_ = State::Playing;
    pending_.emplace_back(MovementEventType::Start, m.name);
    refreshPoses();
}

void ArmatureAnimation::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

// Only a paused movement resumes; after stop() or completion it takes play() or gotoAndPlay().
void ArmatureAnimation::resume() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void ArmatureAnimation::stop() {
    if (state_ == State::Playing || state_ == State::Paused) state_ = State::Stopped;
}

void ArmatureAnimation::gotoAndPause(int frame) {
    gotoAndPlay(frame);
    // The state is still Idle when no movement was ever started, and that must not turn into
    // Paused.
    if (state_ == State::Playing) state_ = State::Paused;
}

void ArmatureAnimation::gotoAndPlay(int frame) {
    const ArmatureData* d = owner_->getArmatureData();
    if (!d || movement_ < 0) return;
    const int duration = d->movements[size_t(movement_)].duration;
    // The end position itself is allowed; the next update() that advances time then completes the
    // movement or loops it.
    head_ = frame < 0 ? 0 : frame > duration ? duration : frame;
    // Ends any blend, so the frame appears exactly as keyed.
    blendFrames_ = 0;
    state_ = State::Playing;
    refreshPoses();
}

void ArmatureAnimation::setSpeedScale(float s) {
    if (!std::isfinite(s) || s < 0) {
        logError("Armature: bad speed scale %f ignored", double(s));
        return;
    }
    speedScale_ = s;
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    static const std::string kNone;
    const ArmatureData* d = owner_->getArmatureData();
    return d && movement_ >= 0 ? d->movements[size_t(movement_)].name : kNone;
}

int ArmatureAnimation::getCurrentFrameIndex() const { return int(std::floor(head_ + kFrameSlack)); }

int ArmatureAnimation::getMovementCount() const {
    const ArmatureData* d = owner_->getArmatureData();
    return d ? int(d->movements.size()) : 0;
}

float ArmatureAnimation::getPassSeconds() const {
    const ArmatureData* d = owner_->getArmatureData();
    if (!d || movement_ < 0 || rate_ <= 0) return 0;
    return float(double(d->movements[size_t(movement_)].duration) / rate_);
}

void ArmatureAnimation::refreshPoses() {
    const ArmatureData* d = owner_->getArmatureData();
    if (!d || movement_ < 0) return;
    const ArmatureMovementData& m = d->movements[size_t(movement_)];
    // Ten blend frames with three elapsed give 0.3; without a blend the factor is 1 and the target
    // is taken directly.
    const float blend = blendFrames_ > 0 ? float(std::fmin(1.0, blendElapsed_ / blendFrames_)) : 1.0f;
    for (size_t i = 0; i < d->bones.size(); ++i) {
        BonePose target = d->bones[i].rest.combinedWith(m.keyAt(i, head_));
        owner_->poses_[i] = blend < 1 && i < blendFrom_.size() ? blendFrom_[i].lerp(target, blend) : target;
    }
    owner_->computeTransforms();
}

void ArmatureAnimation::update(float dt) {
    const ArmatureData* d = owner_->getArmatureData();
    if (state_ == State::Playing && d && movement_ >= 0 && dt > 0) {
        const ArmatureMovementData& m = d->movements[size_t(movement_)];
        const double step = double(dt) * double(speedScale_);
        head_ += step * rate_;
        // Counted at the skeleton's rate and not at rate_, so a tween stretches the movement but
        // not the blend.
        blendElapsed_ += step * double(d->frameRate);
        int passes = 0;
        while (head_ >= double(m.duration) - kFrameSlack) {
            if (!loop_) {
                head_ = m.duration;
                state_ = State::Complete;
                pending_.emplace_back(MovementEventType::Complete, m.name);
                break;
            }
            pending_.emplace_back(MovementEventType::LoopComplete, m.name);
            // The remainder carries over into the next pass to keep time. The clamp is for an end
            // reached within the slack, where the difference is slightly negative.
            head_ = std::fmax(0.0, head_ - double(m.duration));
            if (++passes == kMaxPassesPerUpdate) {
                // With 10 frames and head_ at 205, sixteen passes leave 45 and this makes it 5:
                // the position stays right, only further loop events are dropped.
                head_ = std::fmod(head_, double(m.duration));
                break;
            }
        }
        refreshPoses();
    }
    if (pending_.empty()) return;
    // The call-back may play again (queueing new events for the next update) or release the
    // armature; keep it alive until delivery is over.
    RefPtr<Armature> keep(owner_);
    auto events = std::move(pending_);
    // A moved-from vector has no guaranteed content, and the call-backs below may append to
    // pending_.
    pending_.clear();
    if (!callback_) return;
    // A copy, because the call-back may set another one and would otherwise destroy the function
    // that is running.
    auto cb = callback_;
    for (auto& [type, name] : events) cb(owner_, type, name);
}

}  // namespace eng
