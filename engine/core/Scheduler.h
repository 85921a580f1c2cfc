#pragma once
// Per-target timers and every-frame updates, advanced by the director once per frame with the
// frame's time multiplied by the time scale. Targets are paused and resumed as a whole; a paused
// target's timers keep their progress. Order is deterministic: updates first, then timers, each in
// the order they were scheduled.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

inline constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    void update(float dt);

    void schedule(const void* target, const std::string& key, Callback fn, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    void scheduleUpdate(const void* target, Callback fn, bool paused);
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
    };
    void fireTimer(Timer& t, float dt);
    Timer* find(const void* target, const std::string& key) const;
    static void compact(std::vector<std::unique_ptr<Timer>>& v);

    std::vector<std::unique_ptr<Timer>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    float timeScale_ = 1.0f;
    bool updating_ = false;
};

}  // namespace eng
