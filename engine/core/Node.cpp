/*
 * Keeps a tree of reference-counted nodes and drives them through entering, drawing, leaving and
 * clean-up. A parent retains its children and keeps them sorted by z-order, while a child points
 * back with a plain pointer. Adding to a running node sends enter handlers down the new subtree;
 * removing from one sends exit handlers before the link is cut. Handlers may change the tree, so
 * the walks that call them run over retained copies. Timers and actions live in the Director's
 * Scheduler and ActionManager under the node's address, resumed on entering and paused on leaving.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

namespace eng {
namespace {
// Shared by all nodes and raised on every insert, so the sibling with the larger arrival_ was
// placed later. It has no lock: addChild and reorderChild check for the engine thread before they
// reach insertChild.
unsigned long gArrival = 0;

// Holds a node for the length of a tree change whose handlers may drop the last other reference.
// A node already being destroyed (no references left) is not held: that would destroy it twice.
RefPtr<Node> keepAlive(Node* n) { return n->getReferenceCount() ? RefPtr<Node>(n) : RefPtr<Node>(); }
}  // namespace

Node::Node() = default;

Node* Node::create() { return createAutoreleased<Node>(); }

Node::~Node() {
    // A node may die with timers or actions still registered (never added, or removed without
    // clean-up); nothing may call back into it afterwards.
    scheduler().unscheduleAllForTarget(this);
    actionManager().removeAllActionsFromTarget(this);
    // Children get no exit or clean-up call here, only the release that balances addChild's
    // retain. parent_ is cleared first because a child retained elsewhere lives on and would point
    // at freed memory.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
}

Scheduler& Node::scheduler() const { return Director::instance().getScheduler(); }
ActionManager& Node::actionManager() const { return Director::instance().getActionManager(); }

// --- hierarchy -----------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kNodeTagInvalid); }

void Node::addChild(Node* child, int zOrder, int tag) {
    ENG_CHECK_ENGINE_THREAD("addChild");
    ENG_ASSERT(child != nullptr, "addChild: child is null");
    if (!child) return;
    ENG_ASSERT(child->parent_ == nullptr, "addChild: child already has a parent");
    // A child that has a parent is refused, not moved: the caller must remove it from the old one
    // first.
    if (child->parent_) return;
    child->retain();
    child->tag_ = tag;
    insertChild(child, zOrder);
    child->parent_ = this;
    if (running_) {
        // The child's handlers may remove it, this node, or this node's parent.
        RefPtr<Node> self = keepAlive(this), hold(child);
        child->onEnter();
        if (child->parent_ == this && running_) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->arrival_ = ++gArrival;
    // Finds the first sibling with a larger z, so a new node lands behind its equals: among z
    // values -1, 0, 0, 2 a new 0 goes to index 3, just before the 2. The search needs children_
    // sorted already.
    auto it = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(it, child);
}

void Node::removeChild(Node* child, bool cleanup) {
    ENG_CHECK_ENGINE_THREAD("removeChild");
    if (!child || child->parent_ != this) return;
    // Both stay alive until the end: the child's handlers may remove it (then it is done here),
    // a sibling, or this node itself.
    RefPtr<Node> self = keepAlive(this), hold(child);
    if (running_) {
        child->onExitTransitionDidStart();
        if (child->parent_ == this) child->onExit();
    }
    // Without cleanup, timers and actions stay registered, merely paused by onExit, and go on when
    // the child enters a running tree again.
    if (cleanup && child->parent_ == this) child->cleanup();
    if (child->parent_ != this) return;
    if (auto it = std::find(children_.begin(), children_.end(), child); it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    ENG_CHECK_ENGINE_THREAD("removeAllChildren");
    if (children_.empty()) return;
    // The children there now go; one that a handler removes on the way is done already, and
    // one that a handler adds stays.
    RefPtr<Node> self = keepAlive(this);
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) {
        if (c->parent_ != this) continue;
        if (running_) {
            c->onExitTransitionDidStart();
            if (c->parent_ == this) c->onExit();
        }
        if (cleanup && c->parent_ == this) c->cleanup();
    }
    for (auto& c : kids) {
        if (c->parent_ != this) continue;
        c->parent_ = nullptr;
        c->release();
    }
    // Released entries can still be read here because kids holds a reference to each. What stays
    // are the children that handlers added meanwhile.
    std::erase_if(children_, [this](const Node* c) { return c->parent_ != this; });
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

// Calls no handler and leaves the reference count alone. An unchanged z still moves the child
// behind its equals: A, B, C all at 0 become B, C, A after reorderChild(A, 0).
void Node::reorderChild(Node* child, int zOrder) {
    ENG_CHECK_ENGINE_THREAD("reorderChild");
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, zOrder);
}

// An attached node must go through its parent: writing zOrder_ directly would break the sorting
// that insertChild's search and the drawing order rely on.
void Node::setZOrder(int z) {
    if (parent_) parent_->reorderChild(this, z);
    else zOrder_ = z;
}

// --- geometry ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) { position_ = p; markTransformDirty(); }
void Node::setAnchorPoint(const Vec2& a) { anchor_ = a; markTransformDirty(); }
void Node::ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; markTransformDirty(); }
void Node::setContentSize(const Size& s) { size_ = s; markTransformDirty(); }
void Node::setScaleX(float s) { scaleX_ = s; markTransformDirty(); }
void Node::setScaleY(float s) { scaleY_ = s; markTransformDirty(); }
void Node::setRotation(float d) { rotation_ = d; markTransformDirty(); }

const Affine& Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    transform_ = computeNodeToParentTransform();
    transformDirty_ = false;
    return transform_;
}

// Chooses the translation so that the anchor lands on position_. With size 100 x 40, anchor (0.5,
// 0.5), position (200, 100), rotation 90 and scale 1, the anchor in points is (50, 20), a = d = 0,
// b = -1 and c = 1. So tx = 200 - 20 = 180 and ty = 100 + 50 = 150, and (50, 20) maps to (200,
// 100).
Affine Node::computeNodeToParentTransform() const {
    // position · rotation (clockwise) · scale · (−anchor in points)
    float rad = -rotation_ * kDegToRad;
    float c = rotation_ == 0 ? 1.0f : std::cos(rad);
    float s = rotation_ == 0 ? 0.0f : std::sin(rad);
    Vec2 ap = ignoreAnchor_ ? Vec2() : getAnchorPointInPoints();
    Affine t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // topmost ancestor's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const { return nodeToParentTransform().applyRect(Rect(Vec2(), size_)); }
Rect Node::computeBoundingBox() const { return computeNodeToParentTransform().applyRect(Rect(Vec2(), size_)); }

Vec2 Node::convertToNodeSpace(const Vec2& w) const { return worldToNodeTransform().apply(w); }
Vec2 Node::convertToWorldSpace(const Vec2& l) const { return nodeToWorldTransform().apply(l); }
// Measures from the anchor instead of the node's origin: with size 100 x 40 and anchor (0.5, 0.5),
// node-space (60, 20) becomes (10, 0). The anchor counts even when ignoreAnchor_ is set.
Vec2 Node::convertToNodeSpaceAR(const Vec2& w) const { return convertToNodeSpace(w) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& l) const { return convertToWorldSpace(l + getAnchorPointInPoints()); }
Vec2 Node::convertTouchToNodeSpace(const Touch* t) const { return convertToNodeSpace(t->getLocation()); }
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* t) const { return convertToNodeSpaceAR(t->getLocation()); }

// --- life cycle ----------------------------------------------------------------------------

void Node::onEnter() {
    RefPtr<Node> self = keepAlive(this);
    running_ = true;
    resumeSchedulerAndActions();
    // Copy: a child's onEnter may add or remove siblings, or take this node off the stage.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    // running_ is already true, so a child removed and added again during this loop was entered by
    // addChild; testing its running_ keeps it from entering twice.
    for (auto& c : kids)
        if (c->parent_ == this && running_ && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this && running_) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    RefPtr<Node> self = keepAlive(this);
    pauseSchedulerAndActions();
    // Cleared before the children leave, so that a node added by one of their handlers is not
    // entered under a parent on its way out.
    running_ = false;
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    RefPtr<Node> self = keepAlive(this);
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) c->cleanup();
}

// --- drawing -------------------------------------------------------------------------------

void Node::visit(const DrawContext& parent) {
    if (!visible_) return;
    visitChildrenAndSelf(parent);
}

void Node::visitChildrenAndSelf(const DrawContext& parent) {
    DrawContext ctx = parent;
    ctx.world = parent.world * nodeToParentTransform();
    DrawContext kids = ctx;
    // Scales the product back to 0..255: an inherited 128 and an own 128 give 16384 / 255 = 64.
    // ctx keeps the inherited value alone, so draw has to apply opacity_ itself.
    if (cascadeOpacity_) kids.opacity = uint8_t(unsigned(parent.opacity) * opacity_ / 255);
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(kids);
    draw(ctx);
    for (; i < children_.size(); ++i) children_[i]->visit(kids);
}

// --- actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ENG_ASSERT(action != nullptr, "runAction: action is null");
    if (!action) return nullptr;
    actionManager().addAction(action, this, !running_);
    return action;
}
void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { actionManager().removeAction(a); }
void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, const_cast<Node*>(this)); }
size_t Node::numberOfRunningActions() const {
    return actionManager().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- schedules -----------------------------------------------------------------------------

void Node::scheduleUpdate() {
    // The lambda holds a bare pointer and does not keep the node alive, which is why the
    // destructor has to unschedule. It calls the virtual update, so a subclass's override runs.
    scheduler().scheduleUpdate(this, [this](float dt) { update(dt); }, !running_, this);
}
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(const std::string& key, Callback fn, float interval, unsigned repeat, float delay) {
    scheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_, this);
}
void Node::scheduleOnce(const std::string& key, Callback fn, float delay) {
    // Repeat 0 means no call after the first, so the interval of 0 never comes into play.
    schedule(key, std::move(fn), 0, 0, delay);
}
void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }
void Node::unscheduleAllSelectors() { scheduler().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}
void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

}  // namespace eng
