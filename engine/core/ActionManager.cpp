/*
 * Steps actions frame by frame, grouped into one Element per target, with index_ for lookup and
 * elements_ for the run order. While update runs, removal only empties slots or marks an Element
 * gone, so the loop's positions and pointers stay valid. Cleared slots and empty targets are swept
 * once the loop ends, and compact then frees the Elements that are gone.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

ActionManager::Element* ActionManager::find(Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

// The paused argument counts only for a target's first action; later ones follow the state its
// Element already has.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        // Elements are held by pointer, so those stored in index_ survive growth of the vector.
        elements_.push_back(std::make_unique<Element>(Element{target, {}, paused}));
        e = elements_.back().get();
        index_[target] = e;
    }
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The lookup uses the original target, which stop() leaves set while it nulls the current one.
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (auto& a : e->actions)
        if (a.get() == action) {
            // The slot may own the last reference. It is cleared before stop() runs, so a lookup
            // made from there no longer finds the action.
            RefPtr<Action> hold = a;
            a.reset();
            hold->stop();
            return;
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Element* e = find(target))
        for (auto& a : e->actions)
            if (a && a->getTag() == tag) {
                RefPtr<Action> hold = a;
                a.reset();
                hold->stop();
                return;
            }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    Element* e = it->second;
    // Leaving the index first means an action added from a stop() below gets a new Element instead
    // of joining this dying one.
    index_.erase(it);
    e->gone = true;
    dirty_ = true;
    std::vector<RefPtr<Action>> stopped;
    for (auto& a : e->actions)
        if (a) stopped.push_back(std::move(a));
    e->actions.clear();
    for (auto& a : stopped) a->stop();
    // During update the loop still holds a pointer to an Element, so freeing waits for the
    // compaction at its end.
    if (!updating_) compact();
}

void ActionManager::compact() {
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(elements_, [](const auto& e) { return e->gone; });
}

void ActionManager::removeAllActions() {
    // Targets are gathered first because each removal may compact elements_.
    std::vector<Node*> targets;
    for (auto& e : elements_)
        if (!e->gone) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (Element* e = find(target))
        for (auto& a : e->actions)
            if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    // Slots cleared during this frame are not counted: three slots with one null give 2.
    return size_t(std::count_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return bool(a); }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // The count is fixed here, so targets added by a step wait for the next frame.
    for (size_t i = 0, n = elements_.size(); i < n; ++i) {
        Element* e = elements_[i].get();
        if (e->paused || e->gone) continue;
        // An action may remove its node from the tree and so drop its last owner.
        RefPtr<Node> hold(e->target);
        // Actions started while this loop runs get their first step next frame.
        for (size_t j = 0, m = e->actions.size(); j < m && !e->gone; ++j) {
            // This reference keeps the action alive if its own step clears the slot.
            RefPtr<Action> a = e->actions[j];
            if (!a) continue;
            a->step(dt);
            // The step may have stopped it (slot cleared) or finished it.
            if (j < e->actions.size() && e->actions[j] == a && a->isDone()) {
                e->actions[j].reset();
                a->stop();
            }
        }
    }
    updating_ = false;
    for (auto& e : elements_) {
        if (e->gone) continue;
        // Slots may close up only now; doing so earlier would shift actions under the inner loop's
        // index.
        std::erase_if(e->actions, [](const auto& a) { return !a; });
        if (e->actions.empty()) {
            index_.erase(e->target);
            e->gone = true;
            dirty_ = true;
        }
    }
    compact();
}

}  // namespace eng
