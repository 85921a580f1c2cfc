#pragma once
// Actions made of other actions. They retain their inner actions; create(), clone() and
// reverse() return autoreleased actions. Composites stop at once (and touch nothing more) when an
// inner action stops them, for example a call-back that removes the node.
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Action.h"

namespace eng {

// Runs actions one after another. Its duration is the sum of theirs; when a frame crosses from
// one to the next, the first is finished (update(1)) and the next started and advanced in the
// same frame. Instant actions run exactly when the sequence's time reaches them, so a sequence of
// instant actions only runs them all, in order, on its first step.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More*... more) {
        return create({first, static_cast<FiniteTimeAction*>(more)...});
    }
    // Null entries are logged and skipped.
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;
    // The reversed actions in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;
    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> ends_;  // cumulative end time of each action
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs actions together for the longest of their durations; the shorter ones finish early and
// are left at their end.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More*... more) {
        return create({first, static_cast<FiniteTimeAction*>(more)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<char> finished_;
};

// Runs an action `times` times; every pass ends with update(1) before the next starts.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned pass_ = 0;
};

// Runs an action again and again; the time a step overshoots one pass is carried into the next.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

// Runs an action with its time multiplied by a factor (changeable while it runs).
class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    bool init(Action* action, float speed);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override;
    Speed* clone() const override;
    Speed* reverse() const override;
    float getSpeed() const { return speed_; }
    void setSpeed(float s);
    Action* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<Action> inner_;
    float speed_ = 1;
};

}  // namespace eng
