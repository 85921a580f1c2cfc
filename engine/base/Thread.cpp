/*
 * Remembers which thread owns the engine and queues work for it from others. post() and drain()
 * share a mutex-guarded list, which drain() empties in one swap before it runs anything.
 */
#include "engine/base/Thread.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine/base/Log.h"

namespace eng {
namespace {
// Set during static initialisation, which runs on the thread that starts the program.
std::atomic<std::thread::id> gEngineThread{std::this_thread::get_id()};
}  // namespace

void bindEngineThread() { gEngineThread = std::this_thread::get_id(); }

bool onEngineThread() { return std::this_thread::get_id() == gEngineThread.load(std::memory_order_relaxed); }

void reportWrongThread(const char* what) {
    logError("engine object touched off the engine thread: %s", what);
    std::abort();
}

void TaskQueue::post(std::function<void()> task) {
    // An empty function is dropped here, since calling it in drain() would throw.
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void TaskQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
    }
    // Runs without the lock, so a task may itself call post() on this queue without a deadlock.
    for (auto& t : batch) t();
}

bool TaskQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.empty();
}

}  // namespace eng
