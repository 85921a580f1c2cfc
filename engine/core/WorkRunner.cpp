#include "engine/core/WorkRunner.h"

#include <atomic>

#if defined(__linux__)
#include <pthread.h>
#endif

#include "engine/core/Director.h"

namespace eng {

namespace {
std::atomic<WorkRunner::Mode> gDefaultMode{WorkRunner::Mode::Thread};
}  // namespace

void WorkRunner::setDefaultMode(Mode mode) { gDefaultMode = mode; }
WorkRunner::Mode WorkRunner::defaultMode() { return gDefaultMode; }

WorkRunner::WorkRunner(const char* name, std::function<bool()> step) : name_(name), step_(std::move(step)) {}

WorkRunner::~WorkRunner() { stop(); }

void WorkRunner::notify() {
    if (!started_) {
        started_ = true;
        mode_ = defaultMode();
        if (mode_ == Mode::Thread) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                stop_ = false;
                pending_ = false;
            }
            thread_ = std::thread([this] { threadMain(); });
        } else {
            Director::instance().addFrameHook(this, [this] { runSlices(); });
        }
    }
    if (mode_ == Mode::Thread) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_ = true;
        }
        wake_.notify_one();
    }
    // Slices look for work on every frame anyway.
}

void WorkRunner::threadMain() {
#if defined(__linux__)
    pthread_setname_np(pthread_self(), name_);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (stop_) return;
        pending_ = false;
        busy_ = true;
        lock.unlock();
        // Work notified while a step runs sets pending_ again, so nothing is missed.
        bool more = true;
        while (more) {
            more = step_();
            std::lock_guard<std::mutex> check(mutex_);
            if (stop_) more = false;
        }
        lock.lock();
        busy_ = false;
        if (!pending_) idle_.notify_all();
    }
}

void WorkRunner::runSlices() {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + kSliceBudget;
    while (step_() && Clock::now() < end) {
    }
}

void WorkRunner::finish() {
    if (!started_) return;
    if (mode_ == Mode::Slices) {
        while (step_()) {
        }
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (!pending_ && !busy_); });
}

void WorkRunner::stop() {
    if (!started_) return;
    started_ = false;
    if (mode_ == Mode::Slices) {
        Director::instance().removeFrameHook(this);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable()) thread_.join();
}

}  // namespace eng
