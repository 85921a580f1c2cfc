#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
    ENG_CHECK_ENGINE_THREAD("release");
    ENG_ASSERT(refCount_ > 0, "release of an object without references");
    if (refCount_ == 0) return;
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects may be released during static destruction.
    static auto* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; take the batch first.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(objects_.begin(), objects_.end(), r) != objects_.end();
}

}  // namespace eng
