#pragma once
// Ids for the sprite manager's actors, so that values computed away from the nodes (the contact
// pass's marks) can name an actor and find it again only while it lives.
#include <cstdint>
#include <vector>

// An actor's id: the slot it holds and the slot's generation when it was given. A slot is reused
// once its actor has gone, with the next generation, so an id of an actor that has gone never
// finds the one that took its place.
struct ActorId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ActorId&) const = default;
};

template <class T>
class ActorTable {
public:
    ActorId add(T* actor) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index].actor = actor;
        return ActorId{index, slots_[index].generation};
    }
    // The slot's generation moves on; an unknown or stale id is ignored.
    void remove(ActorId id) {
        if (!find(id)) return;
        Slot& slot = slots_[id.index];
        slot.actor = nullptr;
        ++slot.generation;
        free_.push_back(id.index);
    }
    // The actor, or null when it has gone (or the id was never given).
    T* find(ActorId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.actor : nullptr;
    }

private:
    struct Slot {
        std::uint32_t generation = 0;
        T* actor = nullptr;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};
