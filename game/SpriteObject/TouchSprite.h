#pragma once
// The on-screen jump button: a sprite that is also a targeted touch receiver. A finger that comes
// down on it leaves one pending press and shows the pressed image; the level picks the press up
// in its next frame (and clears it) and turns it into a jump.
#include "engine/content/Sprite.h"
#include "engine/core/Touch.h"

// 0: no press pending; 1: a press waits for the level to take it.
using TouchState = int;
inline constexpr TouchState kTouchStateNone = 0;
inline constexpr TouchState kTouchStatePending = 1;

class TouchSprite : public eng::Sprite, public eng::TargetedTouchDelegate {
public:
    // Autoreleased. The image missing is logged; the button still exists (with no image).
    static TouchSprite* createWithFile(const char* file);
    bool initTouchSpriteWithFile(const char* file);

    // The texture's rectangle centred on the anchor point, in node space relative to the anchor.
    eng::Rect rect() const;
    bool containsTouchLocation(const eng::Touch* touch) const;

    TouchState getCurTouchState() const { return touchState_; }
    void setCurTouchState(TouchState state) { touchState_ = state; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    void setImageTouched();
    void setImageNormal();

    void touchDelegateRetain() { retain(); }
    void touchDelegateRelease() { release(); }
    // The same object with one more reference: a button is never duplicated.
    TouchSprite* copy() {
        retain();
        return this;
    }

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

    void onEnter() override;
    void onExit() override;
    ~TouchSprite() override;

    static constexpr const char* kNormalImage = "ui/mainUi/jump1.png";
    static constexpr const char* kTouchedImage = "ui/mainUi/jump2.png";

private:
    bool visibleUpToScene() const;
    void unregisterTouch();

    TouchState touchState_ = kTouchStateNone;
    bool touchEnabled_ = true;
    bool registered_ = false;
};
