#pragma once
// Per-target timers and every-frame updates, advanced by the director once per frame with the
// frame's time multiplied by the time scale. Targets are paused and resumed as a whole; a paused
// target's timers keep their progress. Order is deterministic: updates first, then timers, each in
// the order they were scheduled. A target's entries are found through an index, not by scanning
// every timer, and they leave the index the moment they are unscheduled, so a new target that
// gets a freed one's address starts with none.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

inline constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    void update(float dt);

    // `keep`, when given, is held alive while its call-backs run (they may drop its last owner).
    void schedule(const void* target, const std::string& key, Callback fn, float interval,
                  unsigned repeat, float delay, bool paused, Ref* keep = nullptr);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    void scheduleUpdate(const void* target, Callback fn, bool paused, Ref* keep = nullptr);
    void unscheduleUpdate(const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

private:
    struct Timer {
        const void* target;
        std::string key;  // empty for every-frame updates
        Callback fn;
        float interval;
        unsigned repeat;   // further fires after the first
        float delay;
        float elapsed = 0;     // towards the next fire, remainder carried
        float sinceLast = 0;   // handed to the callback
        unsigned fired = 0;
        bool delayDone = false;
        bool paused = false;
        bool removed = false;
        Ref* keep = nullptr;
    };
    // A target's live entries: its every-frame update and its keyed timers.
    struct Entries {
        Timer* update = nullptr;
        std::vector<Timer*> timers;
    };
    void fireTimer(Timer& t, float dt);
    static RefPtr<Ref> holdTarget(const Timer& t);
    Timer* find(const void* target, const std::string& key) const;
    // Takes the entry out of the index; the list that owns it drops it at the next compaction.
    void retire(Timer* t);
    void compact();

    std::vector<std::unique_ptr<Timer>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_map<const void*, Entries> index_;
    bool dirty_ = false;  // retired entries wait in the lists
    float timeScale_ = 1.0f;
    bool updating_ = false;
};

}  // namespace eng
