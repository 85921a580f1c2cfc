#pragma once
// Type tests on scene nodes for code that runs every frame (the built-in player's view and the
// lists it shares with the state dump). dynamic_cast walks the class graph comparing type names,
// up to a microsecond a test, while whether a node is a T depends on its dynamic type alone: each
// type is tested once per thread, later tests read a small table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Node.h"

namespace host {

// Whether `node` (not null) is a T.
template <class T>
bool nodeIs(const eng::Node* node) {
    // Open addressing on the address of the type's record (a type with two records, one per
    // shared library, takes two slots). A game has far fewer node types than slots; should they
    // all fill, the test is made every time.
    struct Slot {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    constexpr std::size_t kSlots = 256;
    thread_local std::array<Slot, kSlots> known{};
    const std::type_info* type = &typeid(*node);
    std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
    for (std::size_t probe = 0; probe < kSlots; ++probe, i = (i + 1) % kSlots) {
        Slot& s = known[i];
        if (s.type == type) return s.is;
        if (!s.type) {
            s = {type, dynamic_cast<const T*>(node) != nullptr};
            return s.is;
        }
    }
    return dynamic_cast<const T*>(node) != nullptr;
}

// `node` as a T, or null, as dynamic_cast gives it. A T that has Node as a plain base is reached
// with a static cast once the type is known to be one; other classes (an interface beside Node)
// take dynamic_cast, but only for the nodes that are one.
template <class T>
const T* nodeCast(const eng::Node* node) {
    if (!node || !nodeIs<T>(node)) return nullptr;
    if constexpr (requires { static_cast<const T*>(node); }) return static_cast<const T*>(node);
    else return dynamic_cast<const T*>(node);
}

}  // namespace host
