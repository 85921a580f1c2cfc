/*
 * Carries out one-shot actions in update(), ignoring the time passed in. Those that act on a node
 * do nothing without a target, and clones are built anew from the stored settings.
 */
#include "engine/actions/Instants.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace eng {

CallFunc* CallFunc::create(Function fn) { return createAutoreleased<CallFunc>(std::move(fn)); }

bool CallFunc::init(Function fn) {
    // An empty function is logged but still accepted, so update() has to test fn_ again.
    if (!fn) logError("CallFunc: empty function, the action will do nothing");
    fn_ = std::move(fn);
    return true;
}

void CallFunc::update(float) {
    // The call may stop this action and drop the last reference to it (a node removing itself).
    RefPtr<CallFunc> keep(this);
    if (fn_) fn_();
}

CallFunc* CallFunc::clone() const { return create(fn_); }

CallFuncN* CallFuncN::create(Function fn) { return createAutoreleased<CallFuncN>(std::move(fn)); }

bool CallFuncN::init(Function fn) {
    if (!fn) logError("CallFuncN: empty function, the action will do nothing");
    fn_ = std::move(fn);
    return true;
}

void CallFuncN::update(float) {
    // Held for the same reason as in CallFunc::update: the callback may release this action.
    RefPtr<CallFuncN> keep(this);
    if (fn_ && target_) fn_(target_);
}

CallFuncN* CallFuncN::clone() const { return create(fn_); }

Show* Show::create() { return createAutoreleased<Show>(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }
// Reversing gives the opposite action, not the earlier state: a node already visible before Show
// ends up hidden.
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createAutoreleased<Hide>(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

RemoveSelf* RemoveSelf::create() { return createAutoreleased<RemoveSelf>(); }
void RemoveSelf::update(float) {
    // Removal with clean-up stops this action too, so it must be kept alive until the call
    // returns.
    RefPtr<RemoveSelf> keep(this);
    if (target_) target_->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const { return create(); }

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

}  // namespace eng
