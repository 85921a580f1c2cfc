#pragma once
// The engine thread. Only it touches reference-counted objects and nodes; other threads work on
// value snapshots and hand their results back through a TaskQueue that the engine thread drains
// once a frame. Debug builds check the rule where it is cheapest to break (retain, release,
// adding and removing children) and stop the program at the first breach.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// The engine thread is the one that started the program, unless a host binds another.
void bindEngineThread();
bool onEngineThread();
// Logs `what` and aborts when called off the engine thread.
void reportWrongThread(const char* what);

// Tasks posted from any thread, run on the engine thread by drain(), in the order posted.
class TaskQueue {
public:
    void post(std::function<void()> task);
    // Runs every task posted before the call; tasks posted by a running task wait for the next.
    void drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace eng

#ifdef NDEBUG
#define ENG_CHECK_ENGINE_THREAD(what) ((void)0)
#else
#define ENG_CHECK_ENGINE_THREAD(what)                              \
    do {                                                           \
        if (!::eng::onEngineThread()) ::eng::reportWrongThread(what); \
    } while (0)
#endif
