/*
 * Bends the time of an inner interval action. Each step enters through update(), is clamped and
 * curved by easeTime(), and goes on to the inner action, which is started and stopped along with
 * the ease. clone() and reverse() rebuild the ease around a copied or reversed inner action and
 * give null when there is none. An ease without an opposite of its own is reversed by a wrapper
 * that mirrors its curve.
 */
#include "engine/actions/Eases.h"

#include <cmath>
#include <numbers>

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Tests the inner action before anything is created, because ActionEase::init reads its duration
// without a null check.
template <class T, class... Args>
T* makeEase(const char* who, ActionInterval* inner, Args... args) {
    if (!inner) {
        logError("%s: null action", who);
        return nullptr;
    }
    return createAutoreleased<T>(inner, args...);
}

// Rejects NaN, infinity, zero and negatives, since EaseOut divides by its rate and EaseElasticOut
// by its period. The fallback of 1 turns a rate ease into a straight line; for the period it is
// not the default of 0.3.
float checkedRate(float rate, const char* who) {
    if (std::isfinite(rate) && rate > 0) return rate;
    logError("%s: bad rate %f, using 1", who, double(rate));
    return 1;
}

}  // namespace

// --- ActionEase ----------------------------------------------------------------------------

bool ActionEase::init(ActionInterval* inner) {
    inner_ = inner;
    initWithDuration(inner->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target_) inner_->startWithTarget(target_);
}

// Between the ends the inner action can be handed values below 0 or above 1. A nested ease clamps
// them: 1.1 from an outer EaseBackOut reaches the inner curve as a plain 1.
void ActionEase::update(float t) {
    if (target_) inner_->update(easeTime(t));
}

void ActionEase::stop() {
    // The inner action ends first, and the guard reads target_ before the base stop runs.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

// The ends are pinned here because some curves miss them: EaseExponentialIn gives 2^-10, about
// 0.001, at 0, and EaseExponentialOut about 0.999 at 1.
float ActionEase::easeTime(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return curve(t);
}

ActionInterval* ActionEase::reversedInner() const { return detail::reverseAs<ActionInterval>(inner_.get(), "ActionEase"); }
ActionInterval* ActionEase::clonedInner() const { return detail::cloneAs<ActionInterval>(inner_.get(), "ActionEase"); }

// Mirrors the curve instead of choosing the opposite rate ease, because EaseOut is not the time
// reverse of EaseIn. With rate 2 at t = 0.5 the mirror of EaseIn gives 1 - 0.25 = 0.75, while
// EaseOut gives about 0.707.
ActionEase* ActionEase::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseReverse::create(r, this) : nullptr;
}

// --- EaseReverse ---------------------------------------------------------------------------

EaseReverse* EaseReverse::create(ActionInterval* reversedInner, const ActionEase* forward) {
    if (!forward) {
        logError("EaseReverse: null ease");
        return nullptr;
    }
    return makeEase<EaseReverse>("EaseReverse", reversedInner, forward);
}

bool EaseReverse::init(ActionInterval* reversedInner, const ActionEase* forward) {
    ActionEase::init(reversedInner);
    // The private copy keeps the curve independent of the ease it came from; a failed clone fails
    // the init.
    forward_ = forward->clone();
    return forward_ != nullptr;
}

// For an EaseIn of rate 2 at t = 0.25 this is 1 - 0.75² = 0.4375.
float EaseReverse::curve(float t) const { return 1 - forward_->easeTime(1 - t); }

EaseReverse* EaseReverse::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c, forward_.get()) : nullptr;
}

ActionEase* EaseReverse::reverse() const {
    // Back to the forward ease over the forward inner action.
    ActionInterval* r = reversedInner();
    if (!r) return nullptr;
    // The clone brings the right curve and rate but also a copy of its old inner action. That is
    // replaced by r, and the duration must follow it, as init() is not run again.
    ActionEase* fwd = forward_->clone();
    if (!fwd) return nullptr;
    fwd->inner_ = r;
    fwd->setDuration(r->getDuration());
    return fwd;
}

// --- Rate eases ----------------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* a, float rate) { return makeEase<EaseIn>("EaseIn", a, rate); }
bool EaseIn::init(ActionInterval* a, float rate) {
    rate_ = checkedRate(rate, "EaseIn");
    return ActionEase::init(a);
}
float EaseIn::curve(float t) const { return std::pow(t, rate_); }
EaseIn* EaseIn::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c, rate_) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* a, float rate) { return makeEase<EaseOut>("EaseOut", a, rate); }
bool EaseOut::init(ActionInterval* a, float rate) {
    rate_ = checkedRate(rate, "EaseOut");
    return ActionEase::init(a);
}
float EaseOut::curve(float t) const { return std::pow(t, 1 / rate_); }
EaseOut* EaseOut::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c, rate_) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* a, float rate) { return makeEase<EaseInOut>("EaseInOut", a, rate); }
bool EaseInOut::init(ActionInterval* a, float rate) {
    rate_ = checkedRate(rate, "EaseInOut");
    return ActionEase::init(a);
}
float EaseInOut::curve(float t) const {
    float u = t * 2;
    // Both halves meet at 0.5 and mirror each other: with rate 2, t = 0.25 gives 0.125 and t =
    // 0.75 gives 0.875. That symmetry is why reverse() can reuse this ease with the same rate.
    if (u < 1) return 0.5f * std::pow(u, rate_);
    return 1 - 0.5f * std::pow(2 - u, rate_);
}
EaseInOut* EaseInOut::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c, rate_) : nullptr;
}
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? create(r, rate_) : nullptr;
}

// --- Sine eases ----------------------------------------------------------------------------

EaseSineIn* EaseSineIn::create(ActionInterval* a) { return makeEase<EaseSineIn>("EaseSineIn", a); }
float EaseSineIn::curve(float t) const { return 1 - std::cos(t * kPi / 2); }
EaseSineIn* EaseSineIn::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c) : nullptr;
}

EaseSineOut* EaseSineOut::create(ActionInterval* a) { return makeEase<EaseSineOut>("EaseSineOut", a); }
float EaseSineOut::curve(float t) const { return std::sin(t * kPi / 2); }
EaseSineOut* EaseSineOut::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c) : nullptr;
}

// Exact, since 1 - sin((1 - t)·π/2) equals 1 - cos(t·π/2); no EaseReverse is needed.
ActionEase* EaseSineIn::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseSineOut::create(r) : nullptr;
}
ActionEase* EaseSineOut::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseSineIn::create(r) : nullptr;
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* a) { return makeEase<EaseSineInOut>("EaseSineInOut", a); }
float EaseSineInOut::curve(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }
EaseSineInOut* EaseSineInOut::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c) : nullptr;
}
EaseSineInOut* EaseSineInOut::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? create(r) : nullptr;
}

// --- Exponential eases ---------------------------------------------------------------------

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* a) {
    return makeEase<EaseExponentialIn>("EaseExponentialIn", a);
}
float EaseExponentialIn::curve(float t) const { return std::exp2(10 * (t - 1)); }
EaseExponentialIn* EaseExponentialIn::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c) : nullptr;
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* a) {
    return makeEase<EaseExponentialOut>("EaseExponentialOut", a);
}
float EaseExponentialOut::curve(float t) const { return 1 - std::exp2(-10 * t); }
EaseExponentialOut* EaseExponentialOut::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c) : nullptr;
}

ActionEase* EaseExponentialIn::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseExponentialOut::create(r) : nullptr;
}
ActionEase* EaseExponentialOut::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseExponentialIn::create(r) : nullptr;
}

// --- Back and elastic ----------------------------------------------------------------------

EaseBackOut* EaseBackOut::create(ActionInterval* a) { return makeEase<EaseBackOut>("EaseBackOut", a); }
float EaseBackOut::curve(float t) const {
    // With this s the curve peaks at about 1.1 near t = 0.58. Reversed through EaseReverse, it
    // dips to about -0.1 near t = 0.42.
    constexpr float s = 1.70158f;
    float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
EaseBackOut* EaseBackOut::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c) : nullptr;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* a, float period) {
    return makeEase<EaseElasticOut>("EaseElasticOut", a, period);
}
bool EaseElasticOut::init(ActionInterval* a, float period) {
    period_ = checkedRate(period, "EaseElasticOut");
    return ActionEase::init(a);
}
float EaseElasticOut::curve(float t) const {
    // A quarter period of shift makes the sine -1 at t = 0, so the curve starts from 0. With
    // period 0.3 it first passes 1 at t = 0.075 and reaches about 1.35 at t = 0.15.
    float s = period_ / 4;
    return std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / period_) + 1;
}
EaseElasticOut* EaseElasticOut::clone() const {
    ActionInterval* c = clonedInner();
    return c ? create(c, period_) : nullptr;
}

}  // namespace eng
