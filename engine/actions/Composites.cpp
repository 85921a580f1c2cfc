/*
 * Builds actions out of other actions by driving each inner action through startWithTarget(),
 * update() or step(), and stop(). Sequence, Spawn and Repeat turn the fraction they are given back
 * into seconds and work out each inner action's own fraction from that; RepeatForever and Speed
 * pass on time steps instead. A null target_ means the composite is not running, so it is tested
 * again after calls that can run foreign code. Progress fields such as current_, finished_ and
 * pass_ record which inner actions still need a stop(). clone() and reverse() copy the inner
 * actions and go back through create(), so a copy starts without any progress.
 */
#include "engine/actions/Composites.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

// Dropping nulls here lets the loops over actions_ dereference every entry unchecked. An empty
// result is logged but still returned, which gives a composite with a total duration of 0.
std::vector<RefPtr<FiniteTimeAction>> collect(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (a) out.emplace_back(a);
        else logError("%s: null action skipped", who);
    }
    if (out.empty()) logError("%s: no actions", who);
    return out;
}

// Where the composite's time has got to, in seconds; t = 1 is exactly the end.
float timeAt(float t, float duration) { return t >= 1 ? duration : t * duration; }

}  // namespace

// --- Sequence ------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = collect(actions, "Sequence");
    // Running totals: durations 0.8, 0 and 0.8 give ends 0.8, 0.8 and 1.6, so a zero-length action
    // shares the end of the one before it and runs in the same update.
    float total = 0;
    ends_.clear();
    for (auto& a : actions_) {
        total += a->getDuration();
        ends_.push_back(total);
    }
    initWithDuration(total);
    return true;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// One call may finish several actions. With two of 0.5 s and t = 0.6, now is 0.6: the first gets
// update(1) and stop(), then the second is started and gets (0.6 - 0.5) / 0.5 = 0.2.
void Sequence::update(float t) {
    const float now = timeAt(t, duration_);
    // Every check of target_ below: the inner action just run may have stopped this sequence
    // (a call-back removing the node), after which nothing more may be touched.
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
            if (!target_) return;
        }
        // At t = 1 the time comparison is bypassed, so every remaining action is completed even if
        // rounding in the sums would put an end slightly later.
        if (t < 1 && now + detail::kTimeSlack < ends_[current_]) {
            float begin = ends_[current_] - a->getDuration();
            float d = a->getDuration();
            // current_ never moves back, so if t falls below the start of the current action, the
            // clamp holds that action at 0.
            a->update(d > 0 ? std::clamp((now - begin) / d, 0.0f, 1.0f) : 1.0f);
            return;
        }
        a->update(1);
        if (!target_) return;
        a->stop();
        currentStarted_ = false;
        ++current_;
    }
}

void Sequence::stop() {
    // Only the current action can be running: earlier ones were stopped as they finished and later
    // ones were not started. The flag is cleared first so that a nested stop() does not stop it
    // twice.
    if (target_ && currentStarted_ && current_ < actions_.size()) {
        currentStarted_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // A copy that fails is left out and the rest are kept, whereas reverse() gives up altogether.
    for (auto& a : actions_)
        if (auto* c = detail::cloneAs<FiniteTimeAction>(a.get(), "Sequence")) copies.push_back(c);
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        auto* r = detail::reverseAs<FiniteTimeAction>(it->get(), "Sequence");
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Spawn ---------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = collect(actions, "Spawn");
    float longest = 0;
    for (auto& a : actions_) longest = std::max(longest, a->getDuration());
    initWithDuration(longest);
    finished_.assign(actions_.size(), 0);
    return true;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared on every start, so the same Spawn can be run again.
    finished_.assign(actions_.size(), 0);
    for (auto& a : actions_) {
        if (!target_) return;
        a->startWithTarget(target_);
    }
}

// With durations 1 and 2 and t = 0.5, now is 1: the first action gets update(1) and is stopped,
// the second gets 0.5. Finished actions are skipped from then on.
void Spawn::update(float t) {
    const float now = timeAt(t, duration_);
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        float d = a->getDuration();
        // A zero-length action ends on the first update, which also keeps the division below from
        // seeing d = 0.
        bool ends = t >= 1 || d <= 0 || now + detail::kTimeSlack >= d;
        a->update(ends ? 1.0f : std::clamp(now / d, 0.0f, 1.0f));
        // If update() stopped this Spawn, stop() has already dealt with this action, so it must
        // not be stopped again.
        if (!ends || !target_) continue;
        finished_[i] = 1;
        a->stop();
    }
}

void Spawn::stop() {
    if (target_)
        for (size_t i = 0; i < actions_.size(); ++i)
            if (!finished_[i]) {
                // Marked before the call, so a nested stop() passes over it.
                finished_[i] = 1;
                actions_[i]->stop();
            }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : actions_)
        if (auto* c = detail::cloneAs<FiniteTimeAction>(a.get(), "Spawn")) copies.push_back(c);
    return create(copies);
}

// Reversed actions all start together. For durations 1 and 2, the reversed short one runs in the
// first second, not the last.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto& a : actions_) {
        auto* r = detail::reverseAs<FiniteTimeAction>(a.get(), "Spawn");
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Repeat --------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // Refused here because init() reads the action's duration unchecked.
    if (!action) {
        logError("Repeat: null action");
        return nullptr;
    }
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    inner_ = action;
    times_ = times;
    initWithDuration(action->getDuration() * float(times));
    return true;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    pass_ = 0;
    // With times_ = 0 nothing is started, and update() and stop() skip the inner action as pass_ <
    // times_ is false.
    if (target_ && times_ > 0) inner_->startWithTarget(target_);
}

// For a 0.5 s action repeated 3 times, t = 0.8 gives now = 1.2: any unfinished pass of the first
// two is completed, and the third gets (1.2 - 1.0) / 0.5 = 0.4.
void Repeat::update(float t) {
    const float now = timeAt(t, duration_);
    const float d = inner_->getDuration();
    while (target_ && pass_ < times_) {
        float passEnd = d * float(pass_ + 1);
        // A zero-length inner action fails the d > 0 test, so all its passes run in one update.
        if (t < 1 && d > 0 && now + detail::kTimeSlack < passEnd) {
            inner_->update(std::clamp((now - d * float(pass_)) / d, 0.0f, 1.0f));
            return;
        }
        inner_->update(1);
        if (!target_) return;
        inner_->stop();
        // No restart after the last pass: pass_ equal to times_ means the inner action is not
        // running, which stop() relies on.
        if (++pass_ < times_) inner_->startWithTarget(target_);
    }
}

void Repeat::stop() {
    if (target_ && pass_ < times_) {
        pass_ = times_;
        inner_->stop();
    }
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    auto* c = detail::cloneAs<FiniteTimeAction>(inner_.get(), "Repeat");
    return c ? create(c, times_) : nullptr;
}

Repeat* Repeat::reverse() const {
    auto* r = detail::reverseAs<FiniteTimeAction>(inner_.get(), "Repeat");
    return r ? create(r, times_) : nullptr;
}

// --- RepeatForever -------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logError("RepeatForever: null action");
        return nullptr;
    }
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (target_) inner_->startWithTarget(target_);
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // A long frame may cover several passes; the bound keeps a near-zero-length body from
    // spinning, and a zero-length one runs once a frame.
    for (int passes = 0; target_ && inner_->isDone() && passes < 64; ++passes) {
        // Taken before the restart. A 0.5 s pass that has reached 0.6 hands 0.1 to the next; the
        // max covers a pass that counts as done slightly short of its duration.
        float over = std::max(0.0f, inner_->getElapsed() - inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target_);
        if (!target_ || inner_->getDuration() <= 0) return;
        inner_->step(over);
    }
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const {
    auto* c = detail::cloneAs<ActionInterval>(inner_.get(), "RepeatForever");
    return c ? create(c) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    auto* r = detail::reverseAs<ActionInterval>(inner_.get(), "RepeatForever");
    return r ? create(r) : nullptr;
}

// --- Speed ---------------------------------------------------------------------------------

Speed* Speed::create(Action* action, float speed) {
    if (!action) {
        logError("Speed: null action");
        return nullptr;
    }
    return createAutoreleased<Speed>(action, speed);
}

bool Speed::init(Action* action, float speed) {
    inner_ = action;
    // A rejected speed leaves the default of 1 in place.
    setSpeed(speed);
    return true;
}

// Zero is accepted and holds the inner action still; negative or non-finite values keep the
// previous speed.
void Speed::setSpeed(float s) {
    if (std::isfinite(s) && s >= 0) {
        speed_ = s;
        return;
    }
    logError("Speed: bad speed %f, keeping %f", double(s), double(speed_));
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (target_) inner_->startWithTarget(target_);
}

void Speed::step(float dt) {
    // Only the step is scaled, so a changed speed affects later steps and not time already run.
    if (target_) inner_->step(dt * speed_);
}

void Speed::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

// The inner action decides the end: 2 s of it at speed 4 take about 0.5 s.
bool Speed::isDone() const { return inner_->isDone(); }

Speed* Speed::clone() const {
    // Any kind of Action will do here, so no cast to a finite or interval form is needed.
    Action* c = inner_->clone();
    return c ? create(c, speed_) : nullptr;
}

Speed* Speed::reverse() const {
    Action* r = inner_->reverse();
    if (!r) {
        logError("Speed: the inner action has no reverse");
        return nullptr;
    }
    return create(r, speed_);
}

}  // namespace eng
