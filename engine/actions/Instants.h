#pragma once
// Actions that happen at once: on their first step (or, inside a sequence, when the sequence's
// time reaches them). create(), clone() and reverse() return autoreleased actions.
#include <functional>

#include "engine/base/Types.h"
#include "engine/core/Action.h"

namespace eng {

// Calls a function.
class CallFunc : public ActionInstant {
public:
    using Function = std::function<void()>;
    static CallFunc* create(Function fn);
    // Member-function form: CallFunc::create(layer, &LevelLayer::reviveEnd). The object is not
    // retained; it must outlive the action.
    template <class T>
    static CallFunc* create(T* object, void (T::*method)()) {
        return create(Function([object, method] { (object->*method)(); }));
    }
    bool init(Function fn);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

private:
    Function fn_;
};

// Calls a function with the action's node.
class CallFuncN : public ActionInstant {
public:
    using Function = std::function<void(Node*)>;
    static CallFuncN* create(Function fn);
    // Member-function form: CallFuncN::create(layer, &LevelLayer::setItemToPlayer).
    template <class T>
    static CallFuncN* create(T* object, void (T::*method)(Node*)) {
        return create(Function([object, method](Node* n) { (object->*method)(n); }));
    }
    bool init(Function fn);
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

private:
    Function fn_;
};

class Hide;

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

// Removes the node from its parent with clean-up (which stops this and every other action of
// the node); the node is destroyed then if nothing else holds it.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
    RemoveSelf* clone() const override;
};

// Sets the position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 position_;
};

}  // namespace eng
