#pragma once
// Intrusive reference counting. An object starts with one reference owned by its creator;
// autorelease() hands that reference to the current pool, which drops it at the end of the frame.
#include <cstdint>
#include <utility>

#include "engine/base/Thread.h"

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() {
        ENG_CHECK_ENGINE_THREAD("retain");
        ++refCount_;
    }
    void release();
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    uint32_t refCount_ = 1;
};

// Owning smart pointer over Ref: retains on copy/assign, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

// The one body of every create(): new T, initialised by init(T&), autoreleased; nullptr (the
// object deleted) when init returns false. For initialisers with their own names and arguments.
template <class T, class Init>
T* createAutoreleasedBy(Init&& init) {
    T* t = new T();
    if (!init(*t)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

// create() through T::init(args...).
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    return createAutoreleasedBy<T>([&](T& t) { return t.init(std::forward<Args>(args)...); });
}

}  // namespace eng
