/*
 * Runs callbacks by frame time. Each entry is owned by one of two lists, updates_ or timers_,
 * while index_ holds plain pointers to the live ones by target. Unscheduling takes an entry out of
 * the index and marks it removed at once, but it is destroyed only in compact(), which waits until
 * no update is running. That is why a callback may unschedule anything, itself included.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {
namespace {
// Frame times are summed in float; without slack a 0.1 s timer at 1/60 s frames would fire on
// the seventh frame instead of the sixth whenever the sum rounds just below the interval.
constexpr float kTimerSlack = 1e-5f;
}  // namespace

// keep is a plain pointer and is read here, so a target has to unschedule its entries before it is
// destroyed. An object whose count is zero is not held.
RefPtr<Ref> Scheduler::holdTarget(const Timer& t) {
    return t.keep && t.keep->getReferenceCount() ? RefPtr<Ref>(t.keep) : RefPtr<Ref>();
}

Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) const {
    auto it = index_.find(target);
    if (it == index_.end()) return nullptr;
    if (key.empty()) return it->second.update;
    for (Timer* t : it->second.timers)
        if (t->key == key) return t;
    return nullptr;
}

// The Timer itself stays allocated until compact(), so fireTimer can go on using it after this
// call.
void Scheduler::retire(Timer* t) {
    t->removed = true;
    dirty_ = true;
    auto it = index_.find(t->target);
    if (it == index_.end()) return;
    Entries& e = it->second;
    if (e.update == t) e.update = nullptr;
    std::erase(e.timers, t);
    if (!e.update && e.timers.empty()) index_.erase(it);
}

void Scheduler::schedule(const void* target, const std::string& key, Callback fn, float interval,
                         unsigned repeat, float delay, bool paused, Ref* keep) {
    // For a key already in use, the callback, repeat, delay, paused and keep passed in are
    // ignored.
    if (Timer* t = find(target, key)) {
        // Re-scheduling an existing timer changes its interval only, keeping its progress.
        t->interval = interval;
        return;
    }
    auto t = std::make_unique<Timer>(Timer{target, key, std::move(fn), interval, repeat, delay});
    t->delayDone = delay <= 0;
    t->paused = paused;
    t->keep = keep;
    // The plain pointer stays valid when the list grows, since only the unique_ptr moves.
    index_[target].timers.push_back(t.get());
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    // An empty key would make find() return the every-frame update, which unscheduleUpdate
    // handles.
    if (key.empty()) return;
    if (Timer* t = find(target, key)) retire(t);
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::scheduleUpdate(const void* target, Callback fn, bool paused, Ref* keep) {
    if (find(target, "")) return;
    auto t = std::make_unique<Timer>(Timer{target, "", std::move(fn), 0, 0, 0});
    t->delayDone = true;
    t->paused = paused;
    t->keep = keep;
    index_[target].update = t.get();
    updates_.push_back(std::move(t));
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (Timer* t = find(target, "")) retire(t);
    if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    if (it->second.update) it->second.update->removed = true;
    // Marked directly, because retire() would erase from this vector while the loop walks it.
    for (Timer* t : it->second.timers) t->removed = true;
    index_.erase(it);
    dirty_ = true;
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &timers_})
        for (auto& t : *list) t->removed = true;
    index_.clear();
    dirty_ = true;
    if (!updating_) compact();
}

// Marks existing entries only; one scheduled later starts with its own paused argument.
void Scheduler::pauseTarget(const void* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    if (it->second.update) it->second.update->paused = true;
    for (Timer* t : it->second.timers) t->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    if (it->second.update) it->second.update->paused = false;
    for (Timer* t : it->second.timers) t->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = index_.find(target);
    if (it == index_.end()) return false;
    // One entry answers for the whole target: the update if there is one, otherwise the oldest
    // timer.
    if (it->second.update) return it->second.update->paused;
    return !it->second.timers.empty() && it->second.timers.front()->paused;
}

void Scheduler::compact() {
    if (!dirty_) return;
    dirty_ = false;
    for (auto* list : {&updates_, &timers_}) std::erase_if(*list, [](const auto& t) { return t->removed; });
}

void Scheduler::fireTimer(Timer& t, float dt) {
    t.sinceLast += dt;
    // The first fire comes when the delay ends, without waiting for an interval; time beyond the
    // delay is not carried over. With neither delay nor interval left to wait for, the timer fires
    // on every frame.
    if (!t.delayDone) {
        t.elapsed += dt;
        if (t.elapsed + kTimerSlack < t.delay) return;
        t.delayDone = true;
        t.elapsed = 0;
    } else if (t.interval > 0) {
        t.elapsed += dt;
        if (t.elapsed + kTimerSlack < t.interval) return;
        // At most one call per frame; a long frame does not cause a burst.
        t.elapsed = std::min(t.elapsed - t.interval, t.interval);
        if (t.elapsed < 0) t.elapsed = 0;
    }
    float passed = t.sinceLast;
    t.sinceLast = 0;
    // A repeat of 2 gives three calls: fired is 0, 1, then 2, which is the last. Retiring before
    // the call lets the callback schedule the same key as a new timer.
    bool last = t.repeat != kRepeatForever && t.fired >= t.repeat;
    ++t.fired;
    if (last) retire(&t);
    // No copy needed: entries unscheduled during the update stay in their list until it ends.
    RefPtr<Ref> hold = holdTarget(t);
    t.fn(passed);
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    // Indexes are used because a callback may grow the list, and the count is fixed so that
    // updates added now wait for the next frame. The timer count is read after this loop, so a
    // timer scheduled by an update callback already advances in this frame.
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        Timer& t = *updates_[i];
        if (t.removed || t.paused) continue;
        RefPtr<Ref> hold = holdTarget(t);
        t.fn(dt);
    }
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        Timer& t = *timers_[i];
        if (t.removed || t.paused) continue;
        fireTimer(t, dt);
    }
    updating_ = false;
    compact();
}

}  // namespace eng
