#pragma once
// Actions change a node over time. The manager steps each running action once per frame; an
// interval action maps its elapsed time to t in [0, 1] and calls update(t), so end values are
// exact: the last step always lands on t = 1.
#include "engine/base/Ref.h"

namespace eng {

class Node;

inline constexpr int kActionTagInvalid = -1;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; original_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    virtual void step(float dt) = 0;
    // t in [0, 1].
    virtual void update(float) {}
    // A fresh copy with the same parameters (not started).
    virtual Action* clone() const = 0;
    // The opposite action where one exists, else null.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return original_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* original_ = nullptr;
    int tag_ = kActionTagInvalid;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }

protected:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override { FiniteTimeAction::startWithTarget(target); done_ = false; }
    void step(float) override { done_ = true; update(1); }

private:
    bool done_ = false;
};

}  // namespace eng
