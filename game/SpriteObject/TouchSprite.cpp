/*
 * Turns a finger on the button into a flag that the level polls. Entering the scene registers the
 * sprite with the touch dispatcher, and leaving it or being destroyed removes it. A touch is
 * claimed only while the button is enabled, visible and idle; after that the flag stays up until
 * setCurTouchState clears it.
 */
#include "game/SpriteObject/TouchSprite.h"

#include "engine/core/Director.h"

TouchSprite* TouchSprite::createWithFile(const char* file) {
    return eng::createAutoreleasedBy<TouchSprite>([&](TouchSprite& s) { return s.initTouchSpriteWithFile(file); });
}

bool TouchSprite::initTouchSpriteWithFile(const char* file) {
    if (file && initWithFile(file)) touchState_ = kTouchStateNone;
    return true;
}

// Without a texture the node's content size is used. A 112 by 112 image spans -56 to 56 on both
// axes.
eng::Rect TouchSprite::rect() const {
    const eng::Size s = texture_ ? texture_->getContentSize() : getContentSize();
    return {eng::Vec2(-s.width / 2, -s.height / 2), s};
}

bool TouchSprite::containsTouchLocation(const eng::Touch* touch) const {
    return rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

// Calls initWithFile directly, because initTouchSpriteWithFile would also reset touchState_ and
// lose the press just recorded.
void TouchSprite::setImageTouched() { initWithFile(kTouchedImage); }
void TouchSprite::setImageNormal() { initWithFile(kNormalImage); }

// Hiding a parent leaves this node's own flag set, so the whole chain is checked.
bool TouchSprite::visibleUpToScene() const {
    for (const eng::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool TouchSprite::onTouchBegan(eng::Touch* touch) {
    // A press still pending is not queued twice: the level takes at most one per frame.
    if (!touchEnabled_ || !visibleUpToScene() || touchState_ != kTouchStateNone ||
        !containsTouchLocation(touch))
        return false;
    touchState_ = kTouchStatePending;
    setImageTouched();
    return true;
}

void TouchSprite::onTouchMoved(eng::Touch*) {}

// Lifting the finger leaves the press pending: a tap shorter than a frame still jumps.
void TouchSprite::onTouchEnded(eng::Touch*) { setImageNormal(); }
void TouchSprite::onTouchCancelled(eng::Touch*) { setImageNormal(); }

void TouchSprite::onEnter() {
    if (!registered_) {
        eng::Director::instance().getTouchDispatcher().addTargetedDelegate(this, 0, true);
        registered_ = true;
    }
    eng::Sprite::onEnter();
}

void TouchSprite::onExit() {
    unregisterTouch();
    eng::Sprite::onExit();
}

TouchSprite::~TouchSprite() { unregisterTouch(); }

void TouchSprite::unregisterTouch() {
    if (!registered_) return;
    eng::Director::instance().getTouchDispatcher().removeDelegate(static_cast<eng::TargetedTouchDelegate*>(this));
    registered_ = false;
}
