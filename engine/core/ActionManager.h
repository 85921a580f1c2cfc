#pragma once
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Action.h"

namespace eng {

class Node;

// Runs actions per target in the order the targets first got one; paused targets keep their
// actions frozen. Safe against actions that add, stop or remove others (or their own node) while
// they run.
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
    };
    Element* find(Node* target) const;
    std::vector<std::unique_ptr<Element>> elements_;
    bool updating_ = false;
};

}  // namespace eng
