#pragma once
// Eases: run an inner interval action with its time bent by a curve e(t). Every curve starts at
// exactly 0 and ends at exactly 1, so eased actions keep exact end values. reverse() plays the
// eased motion backwards in time: the inner action's reverse under 1 − e(1 − t), which for the
// sine and exponential pairs is the opposite ease and for the in-out eases the same one.
#include "engine/base/Ref.h"
#include "engine/core/Action.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

    // The curve: 0 → 0 and 1 → 1 exactly.
    float easeTime(float t) const;

protected:
    virtual float curve(float t) const = 0;
    // The inner action reversed, or null (logged).
    ActionInterval* reversedInner() const;
    ActionInterval* clonedInner() const;

    RefPtr<ActionInterval> inner_;

private:
    friend class EaseReverse;  // rebuilds forward eases over a new inner action
};

// An ease played backwards in time: 1 − e(1 − t) over the reversed inner action.
class EaseReverse : public ActionEase {
public:
    static EaseReverse* create(ActionInterval* reversedInner, const ActionEase* forward);
    bool init(ActionInterval* reversedInner, const ActionEase* forward);
    EaseReverse* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;

private:
    RefPtr<ActionEase> forward_;  // only its curve is used; never started
};

// t^rate
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float getRate() const { return rate_; }

protected:
    float curve(float t) const override;

private:
    float rate_ = 1;
};

// t^(1/rate)
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    float getRate() const { return rate_; }

protected:
    float curve(float t) const override;

private:
    float rate_ = 1;
};

// 0.5·(2t)^rate for the first half, 1 − 0.5·(2 − 2t)^rate for the second.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    float getRate() const { return rate_; }

protected:
    float curve(float t) const override;

private:
    float rate_ = 1;
};

// 1 − cos(t·π/2)
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// sin(t·π/2)
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// −0.5·(cos(π·t) − 1)
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;

protected:
    float curve(float t) const override;
};

// 2^(10·(t − 1))
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// 1 − 2^(−10·t)
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// Overshoots the end a little, then settles: u²·((s + 1)·u + s) + 1 with u = t − 1, s = 1.70158.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;

protected:
    float curve(float t) const override;
};

// Springs past the end and rings down: 2^(−10t)·sin((t − p/4)·2π/p) + 1 (period p, 0.3 by
// default).
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    bool init(ActionInterval* action, float period);
    EaseElasticOut* clone() const override;
    float getPeriod() const { return period_; }

protected:
    float curve(float t) const override;

private:
    float period_ = 0.3f;
};

}  // namespace eng
