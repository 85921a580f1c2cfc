#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Action.h"

namespace eng {

class Node;

// Runs actions per target in the order the targets first got one; paused targets keep their
// actions frozen. Safe against actions that add, stop or remove others (or their own node) while
// they run. A target's actions are found through an index; a target whose actions are all removed
// leaves the index at once, so a new node that gets a freed one's address starts afresh.
class ActionManager {
public:
    void update(float dt);

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

private:
    struct Element {
        Node* target;
        std::vector<RefPtr<Action>> actions;  // null slots are removed between frames
        bool paused = false;
        bool gone = false;  // out of the index; dropped from the run order at the next compaction
    };
    Element* find(Node* target) const;
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;  // run order: first action's arrival
    std::unordered_map<Node*, Element*> index_;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace eng
