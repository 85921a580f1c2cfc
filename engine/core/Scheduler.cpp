#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {
namespace {
// Frame times are summed in float; without slack a 0.1 s timer at 1/60 s frames would fire on
// the seventh frame instead of the sixth whenever the sum rounds just below the interval.
constexpr float kSlack = 1e-5f;
}  // namespace

Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) const {
    auto& list = key.empty() ? updates_ : timers_;
    for (auto& t : list)
        if (!t->removed && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(const void* target, const std::string& key, Callback fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (Timer* t = find(target, key)) {
        // Re-scheduling an existing timer changes its interval only, keeping its progress.
        t->interval = interval;
        return;
    }
    auto t = std::make_unique<Timer>(Timer{target, key, std::move(fn), interval, repeat, delay});
    t->delayDone = delay <= 0;
    t->paused = paused;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Timer* t = find(target, key)) t->removed = true;
    if (!updating_) compact(timers_);
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::scheduleUpdate(const void* target, Callback fn, bool paused) {
    if (find(target, "")) return;
    auto t = std::make_unique<Timer>(Timer{target, "", std::move(fn), 0, 0, 0});
    t->delayDone = true;
    t->paused = paused;
    updates_.push_back(std::move(t));
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (Timer* t = find(target, "")) t->removed = true;
    if (!updating_) compact(updates_);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&updates_, &timers_})
        for (auto& t : *list)
            if (t->target == target) t->removed = true;
    if (!updating_) {
        compact(updates_);
        compact(timers_);
    }
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &timers_})
        for (auto& t : *list) t->removed = true;
    if (!updating_) {
        updates_.clear();
        timers_.clear();
    }
}

void Scheduler::pauseTarget(const void* target) {
    for (auto* list : {&updates_, &timers_})
        for (auto& t : *list)
            if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    for (auto* list : {&updates_, &timers_})
        for (auto& t : *list)
            if (t->target == target) t->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    for (auto* list : {&updates_, &timers_})
        for (auto& t : *list)
            if (t->target == target && !t->removed) return t->paused;
    return false;
}

void Scheduler::compact(std::vector<std::unique_ptr<Timer>>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& t) { return t->removed; }), v.end());
}

void Scheduler::fireTimer(Timer& t, float dt) {
    t.sinceLast += dt;
    if (!t.delayDone) {
        t.elapsed += dt;
        if (t.elapsed + kSlack < t.delay) return;
        t.delayDone = true;
        t.elapsed = 0;
    } else if (t.interval > 0) {
        t.elapsed += dt;
        if (t.elapsed + kSlack < t.interval) return;
        // At most one call per frame; a long frame does not cause a burst.
        t.elapsed = std::min(t.elapsed - t.interval, t.interval);
        if (t.elapsed < 0) t.elapsed = 0;
    }
    float passed = t.sinceLast;
    t.sinceLast = 0;
    bool last = t.repeat != kRepeatForever && t.fired >= t.repeat;
    ++t.fired;
    if (last) t.removed = true;
    // Copy: the callback may unschedule itself or destroy its target.
    Callback fn = t.fn;
    fn(passed);
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        Timer& t = *updates_[i];
        if (t.removed || t.paused) continue;
        Callback fn = t.fn;
        fn(dt);
    }
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        Timer& t = *timers_[i];
        if (t.removed || t.paused) continue;
        fireTimer(t, dt);
    }
    updating_ = false;
    compact(updates_);
    compact(timers_);
}

}  // namespace eng
