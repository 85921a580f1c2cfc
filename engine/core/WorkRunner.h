#pragma once
// Where work that must not hold up the engine thread runs: the texture loader's decoding, the
// level-entry loading. The work is a step function that does one small piece and says whether
// it found any. On a platform with threads (phones, the desktop) a thread of its own calls it
// whenever there is work; where there are none (the web build) the director's per-frame poll
// calls it on the engine thread until the work is done or the frame's budget is spent, so the
// screen keeps animating while it loads. The host picks the mode for every runner.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class WorkRunner {
public:
    enum class Mode { Thread, Slices };
    // The mode runners take when they start (at their first notify() after a stop()).
    static void setDefaultMode(Mode mode);
    static Mode defaultMode();
    // Time the slices of one runner may take in one frame: at least one step runs.
    static constexpr std::chrono::microseconds kSliceBudget{4000};

    // `step` does one piece of work and returns false when it found nothing to do. In Thread
    // mode it runs on the runner's threads (`workers` of them, at once when there are several),
    // so whatever it shares is guarded by its owner. Slices ignore `workers`.
    WorkRunner(const char* name, std::function<bool()> step, unsigned workers = 1);
    ~WorkRunner();
    WorkRunner(const WorkRunner&) = delete;
    WorkRunner& operator=(const WorkRunner&) = delete;

    // There is work: starts the runner if needed and has it look again.
    void notify();
    // Returns once every piece of work notified so far is done: waits for the thread, or runs
    // the remaining steps here. Engine thread.
    void finish();
    // Ends the runner after its current step (the thread is joined); work not done stays
    // undone. The next notify() starts it again, in the mode in force then.
    void stop();
    bool running() const { return started_; }
    unsigned workers() const { return workers_; }
    // The cores this process may run on (its affinity mask), at least 1.
    static unsigned usableCores();
    Mode mode() const { return mode_; }

private:
    void threadMain();
    void runSlices();

    const char* name_;
    std::function<bool()> step_;
    Mode mode_ = Mode::Thread;
    bool started_ = false;  // engine thread only

    std::mutex mutex_;
    unsigned workers_;
    std::condition_variable wake_;  // threads: work or stop
    std::condition_variable idle_;  // finish(): every thread found no work
    unsigned long notified_ = 0;    // notify() calls; each thread remembers the last it took
    unsigned unseen_ = 0;           // threads that have not taken the latest notify() yet
    unsigned busy_ = 0;             // threads running steps
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace eng
