#include "engine/core/WorkRunner.h"

#include <atomic>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "engine/core/Director.h"

namespace eng {

namespace {
std::atomic<WorkRunner::Mode> gDefaultMode{WorkRunner::Mode::Thread};
}  // namespace

void WorkRunner::setDefaultMode(Mode mode) { gDefaultMode = mode; }
WorkRunner::Mode WorkRunner::defaultMode() { return gDefaultMode; }

WorkRunner::WorkRunner(const char* name, std::function<bool()> step, unsigned workers)
    : name_(name), step_(std::move(step)), workers_(workers ? workers : 1) {}

unsigned WorkRunner::usableCores() {
#if defined(__linux__)
    // hardware_concurrency() counts the machine's cores, not the ones taskset or a container
    // leaves to this process.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return unsigned(n);
    }
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

WorkRunner::~WorkRunner() { stop(); }

void WorkRunner::notify() {
    if (!started_) {
        started_ = true;
        mode_ = defaultMode();
        if (mode_ == Mode::Thread) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                stop_ = false;
                notified_ = 0;
                unseen_ = 0;
            }
            for (unsigned i = 0; i < workers_; ++i) threads_.emplace_back([this] { threadMain(); });
        } else {
            Director::instance().addFrameHook(this, [this] { runSlices(); });
        }
    }
    if (mode_ == Mode::Thread) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++notified_;
            // Every thread looks, so the work spreads over all of them.
            unseen_ = workers_;
        }
        wake_.notify_all();
    }
    // Slices look for work on every frame anyway.
}

void WorkRunner::threadMain() {
#if defined(__linux__)
    pthread_setname_np(pthread_self(), name_);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    unsigned long seen = 0;
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || notified_ != seen; });
        if (stop_) return;
        // Several notify() calls since this thread last looked count as one look (notify()
        // resets unseen_ to every thread each time).
        seen = notified_;
        --unseen_;
        ++busy_;
        lock.unlock();
        // Work notified while a step runs makes this thread look again, so nothing is missed.
        bool more = true;
        while (more) {
            more = step_();
            std::lock_guard<std::mutex> check(mutex_);
            if (stop_) more = false;
        }
        lock.lock();
        --busy_;
        if (unseen_ == 0 && busy_ == 0) idle_.notify_all();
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
    idle_.wait(lock, [this] { return stop_ || (unseen_ == 0 && busy_ == 0); });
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
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

}  // namespace eng
