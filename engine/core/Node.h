#pragma once
// The scene graph node: transform, children ordered by z-order then insertion, tags, visibility,
// opacity and colour, schedules and actions bound to the node's running state.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"

namespace eng {

class Action;
class Scheduler;
class ActionManager;
struct Touch;

inline constexpr int kNodeTagInvalid = -1;

class Node : public Ref {
public:
    static Node* create();
    bool init() { return true; }
    ~Node() override;

    // --- hierarchy -------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    virtual void reorderChild(Node* child, int zOrder);
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }

    // --- geometry --------------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return size_; }

    virtual void setScale(float s) { setScaleX(s); setScaleY(s); }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    // When on, the node's opacity multiplies its children's.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setFlipX(bool f) { flipX_ = f; }
    virtual void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // Node → parent transform, and the compositions up to the scene.
    const Affine& nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    // The content rectangle in the parent's space (axis-aligned hull under rotation and scale).
    Rect boundingBox() const;
    // The same two, computed afresh without touching the cached transform: they only read the
    // node, so another thread may call them while the engine thread draws (drawing fills the
    // cache) as long as nothing moves the node meanwhile.
    Affine computeNodeToParentTransform() const;
    Rect computeBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- life cycle ------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops every action and schedule of this node and its descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- drawing ---------------------------------------------------------------------------
    virtual void visit(const DrawContext& parent);
    virtual void draw(const DrawContext&) {}

    // --- actions ---------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- schedules -------------------------------------------------------------------------
    // Every frame, update(dt) is called while the node runs.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float) {}

    using Callback = std::function<void(float)>;
    // A keyed timer: `repeat` further calls after the first (kRepeatForever: no end), the first
    // after `delay`, then one every `interval` seconds (0: every frame).
    void schedule(const std::string& key, Callback fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& key, Callback fn, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();

    // Member-function forms: node->schedule(&LevelLayer::levelLayerUpdate, 0.1f).
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule(memberKey(fn), [self, fn](float dt) { (self->*fn)(dt); }, interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        schedule(fn, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) { unschedule(memberKey(fn)); }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const { return isScheduled(memberKey(fn)); }

    // Pauses or resumes this node's schedules and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Arbitrary user value, not owned.
    void setUserData(void* d) { userData_ = d; }
    void* getUserData() const { return userData_; }

    template <class F>
    static std::string memberKey(F fn) {
        std::string k(sizeof(fn), '\0');
        std::memcpy(k.data(), &fn, sizeof(fn));
        return "\x01" + k;
    }

public:
    Node();
protected:
    void markTransformDirty() { transformDirty_ = true; }
    // Sorted insert keeping (zOrder, arrival) order.
    void insertChild(Node* child, int zOrder);
    // Visits children with z < 0, draws self, then the rest; shared by subclasses.
    void visitChildrenAndSelf(const DrawContext& ctx);
    Scheduler& scheduler() const;
    ActionManager& actionManager() const;

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int tag_ = kNodeTagInvalid;
    int zOrder_ = 0;
    unsigned long arrival_ = 0;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool cascadeOpacity_ = false;
    bool flipX_ = false, flipY_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    void* userData_ = nullptr;

    mutable Affine transform_;
    mutable bool transformDirty_ = true;
};

}  // namespace eng
