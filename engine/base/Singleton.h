#pragma once
// The two forms of a process-wide pointer.
//
// Singleton<T> owns the one instance of T, made on first use by the owner's accessor
// (sharedTools(), sharedHeroConfigData() ...) and released by the application's end or a test;
// the next use makes a fresh one. Making is safe from any thread: concurrent first callers wait
// for the one construction and all see it finished (the loading thread may make the first call).
// Releasing belongs to the engine thread while no other thread uses the instance. A reference-
// counted T is released, any other deleted.
//
// CurrentInstance<T> names, without owning, the one object of a kind that is live now (the level
// being played, the results on screen): the object sets itself when it starts and clears itself
// when it goes, and clearing by another object does nothing. Engine thread only.
//
// Both put themselves back in the application's state reset (StateReset.h) once used, so a test
// never finds what an earlier one made.
#include <atomic>
#include <mutex>
#include <type_traits>

#include "engine/base/Ref.h"
#include "engine/base/StateReset.h"

namespace eng {

template <class T>
class Singleton {
public:
    constexpr Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // The instance; made by make() (which returns a finished T*, and must not ask this slot
    // again) when there is none.
    template <class Make>
    T* get(Make&& make) {
        if (T* p = p_.load(std::memory_order_acquire)) return p;
        std::lock_guard<std::mutex> lock(making_);
        T* p = p_.load(std::memory_order_relaxed);
        if (!p) {
            p = make();
            watchForReset();
            p_.store(p, std::memory_order_release);
        }
        return p;
    }
    // The instance, or null when none has been made since the last release.
    T* peek() const { return p_.load(std::memory_order_acquire); }

    void release() {
        T* p = p_.exchange(nullptr, std::memory_order_acq_rel);
        if (!p) return;
        if constexpr (std::is_base_of_v<Ref, T>) p->release();
        else delete p;
    }
    // Installs `p` (owned from now on) in place of the current instance, which is released.
    // Engine thread, as release().
    void reset(T* p) {
        release();
        watchForReset();
        p_.store(p, std::memory_order_release);
    }

private:
    void watchForReset() {
        if (watched_) return;
        watched_ = true;
        addResetHook(ResetScope::Application, reset_order::kCaches, [this] { release(); });
    }

    std::atomic<T*> p_{nullptr};
    std::mutex making_;
    bool watched_ = false;  // under making_, or on the engine thread with no maker running
};

template <class T>
class CurrentInstance {
public:
    constexpr CurrentInstance() = default;
    CurrentInstance(const CurrentInstance&) = delete;
    CurrentInstance& operator=(const CurrentInstance&) = delete;

    T* get() const { return p_; }
    void set(T* p) {
        if (!watched_) {
            watched_ = true;
            addResetHook(ResetScope::Application, reset_order::kCaches, [this] { p_ = nullptr; });
        }
        p_ = p;
    }
    void clear(const T* p) {
        if (p_ == p) p_ = nullptr;
    }

private:
    T* p_ = nullptr;
    bool watched_ = false;
};

}  // namespace eng
