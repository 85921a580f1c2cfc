#pragma once
#include <cstddef>
#include <vector>

namespace eng {
class Ref;

// Objects handed over by Ref::autorelease(); drain() releases each once. The director drains
// the pool once per frame, after the frame's logic and drawing.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* r) { objects_.push_back(r); }
    void drain();
    bool contains(const Ref* r) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace eng
