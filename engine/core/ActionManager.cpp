#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

ActionManager::Element* ActionManager::find(Node* target) const {
    for (auto& e : elements_)
        if (e->target == target) return e.get();
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        elements_.push_back(std::make_unique<Element>(Element{target, {}, paused}));
        e = elements_.back().get();
    }
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : elements_)
        for (auto& a : e->actions)
            if (a.get() == action) {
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
    Element* e = find(target);
    if (!e) return;
    std::vector<RefPtr<Action>> stopped;
    for (auto& a : e->actions)
        if (a) stopped.push_back(std::move(a));
    for (auto& a : e->actions) a.reset();
    for (auto& a : stopped) a->stop();
    if (!updating_) {
        elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                       [target](const auto& x) { return x->target == target; }),
                        elements_.end());
    }
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (auto& e : elements_) targets.push_back(e->target);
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
    for (size_t i = 0, n = elements_.size(); i < n; ++i) {
        Element* e = elements_[i].get();
        if (e->paused) continue;
        // Actions started while this loop runs get their first step next frame.
        for (size_t j = 0, m = e->actions.size(); j < m; ++j) {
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
    for (auto& e : elements_)
        e->actions.erase(std::remove_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return !a; }),
                         e->actions.end());
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [](const auto& e) { return e->actions.empty(); }),
                    elements_.end());
}

}  // namespace eng
