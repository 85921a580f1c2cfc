#pragma once
#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace eng {

// The root of a screen: covers the whole design area.
class Scene : public Node {
public:
    static Scene* create();
    bool init();

public:
    Scene() = default;
protected:
};

enum class TouchMode { AllAtOnce, OneByOne };

// A screen layer: positioned by its bottom-left corner, full-screen by default, and optionally a
// touch receiver (targeted or standard) and a back-key receiver while it is running.
class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    static Layer* create();
    bool init();
    ~Layer() override;

    void onEnter() override;
    void onExit() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode m);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int p);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool s);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Registers with the dispatcher by the current mode, priority and swallowing; subclasses may
    // override to register differently.
    virtual void registerWithTouchDispatcher();

    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

public:
    Layer() = default;
protected:
    void unregisterTouch();

    bool touchEnabled_ = false;
    bool touchRegistered_ = false;
    bool keypadEnabled_ = false;
    bool keypadRegistered_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
};

// A layer filled with one colour (its opacity is the colour's alpha).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(const DrawContext& ctx) override;

public:
    LayerColor() = default;
protected:
};

// Replaces one scene with another through black: the old scene fades out over the first half,
// the new one fades in over the second. Input is off while it runs.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* next, const Color3B& color = kBlack);
    bool initWithDuration(float duration, Scene* next, const Color3B& color);

    void onEnter() override;
    void onExit() override;
    void visit(const DrawContext& ctx) override;
    void update(float dt) override;
    void cleanup() override;
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }

public:
    TransitionFade() = default;
private:
    void finish();
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;  // the scene faded out, from onEnter to onExit
    float duration_ = 0;
    float elapsed_ = 0;
    Color3B color_{0, 0, 0};
    bool finished_ = false;
};

}  // namespace eng
