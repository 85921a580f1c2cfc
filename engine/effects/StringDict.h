#pragma once
// A small dictionary of strings that keeps its keys in insertion order (the order readers met
// them in the file), so callers that walk it see a stable, meaningful order.
#include <string>
#include <utility>
#include <vector>

namespace eng {

class StringDict {
public:
    using Entry = std::pair<std::string, std::string>;

    // Inserts or replaces; a replaced key keeps its original position.
    void set(const std::string& key, const std::string& value) {
        for (auto& e : entries_)
            if (e.first == key) { e.second = value; return; }
        entries_.emplace_back(key, value);
    }
    // Inserts only when the key is new; true when inserted.
    bool insert(const std::string& key, const std::string& value) {
        if (has(key)) return false;
        entries_.emplace_back(key, value);
        return true;
    }
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // The value, or null when the key is absent.
    const std::string* find(const std::string& key) const {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    // The value, or `fallback` when the key is absent.
    std::string valueForKey(const std::string& key, const std::string& fallback = "") const {
        const std::string* v = find(key);
        return v ? *v : fallback;
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace eng
