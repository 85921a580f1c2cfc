/*
 * Sets up full-screen nodes, ties touch and back-key registration to the time a layer is on
 * screen, fills rectangles with colour and fades from one scene to the next. A layer keeps two
 * flags for each kind of input, one for what was asked and one for what is registered; setters
 * change the first, and registration follows while the layer runs. A fade enters the new scene
 * itself, counts time in update and hands that scene to the director when the time is up; its
 * onExit then closes the old one.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace eng {

// --- Scene ---------------------------------------------------------------------------------

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    ignoreAnchor_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
    setContentSize(Director::instance().getWinSize());
    return true;
}

// --- Layer ---------------------------------------------------------------------------------

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    ignoreAnchor_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
    setContentSize(Director::instance().getWinSize());
    return true;
}

// Covers a layer destroyed while still registered, so that neither the dispatcher nor the director
// keeps a pointer to it. After onExit both flags are false and nothing is removed twice.
Layer::~Layer() {
    unregisterTouch();
    if (keypadRegistered_) Director::instance().removeKeypadDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    auto& d = Director::instance().getTouchDispatcher();
    if (touchMode_ == TouchMode::OneByOne)
        d.addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    else
        d.addStandardDelegate(this, touchPriority_);
}

void Layer::unregisterTouch() {
    if (!touchRegistered_) return;
    auto& d = Director::instance().getTouchDispatcher();
    // removeDelegate takes a plain void pointer, and the two delegate bases sit at different
    // addresses inside a layer, so each is cast to the type it was registered as. Both are removed
    // whatever touchMode_ says, because setTouchMode has already changed it by then.
    d.removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    d.removeDelegate(static_cast<StandardTouchDelegate*>(this));
    touchRegistered_ = false;
}

void Layer::onEnter() {
    if (touchEnabled_ && !touchRegistered_) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
    if (keypadEnabled_ && !keypadRegistered_) {
        Director::instance().addKeypadDelegate(this);
        keypadRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouch();
    if (keypadRegistered_) {
        Director::instance().removeKeypadDelegate(this);
        keypadRegistered_ = false;
    }
    Node::onExit();
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    // Before the layer runs only the flag is kept; onEnter registers from it.
    if (!running_) return;
    if (on) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    } else {
        unregisterTouch();
    }
}

void Layer::setTouchMode(TouchMode m) {
    if (touchMode_ == m) return;
    // Stored before registering again, which reads it. unregisterTouch clears touchRegistered_, so
    // it is set again below; otherwise onExit would skip the removal.
    touchMode_ = m;
    if (touchRegistered_) {
        unregisterTouch();
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
}

void Layer::setTouchPriority(int p) {
    if (touchPriority_ == p) return;
    touchPriority_ = p;
    if (touchRegistered_) {
        unregisterTouch();
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
}

void Layer::setSwallowsTouches(bool s) {
    if (swallowsTouches_ == s) return;
    swallowsTouches_ = s;
    // Only the targeted registration passes this value on; in AllAtOnce mode the layer registers
    // again with the same arguments.
    if (touchRegistered_) {
        unregisterTouch();
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!running_) return;
    if (on) {
        Director::instance().addKeypadDelegate(this);
        keypadRegistered_ = true;
    } else if (keypadRegistered_) {
        Director::instance().removeKeypadDelegate(this);
        keypadRegistered_ = false;
    }
}

// --- LayerColor ----------------------------------------------------------------------------

LayerColor* LayerColor::create() { return create(Color4B{0, 0, 0, 0}); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::instance().getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleasedBy<LayerColor>([&](LayerColor& l) {
        return l.initWithColor(color, width, height);
    });
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::instance().getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Layer::init sets the window size, so it must run before the given size is stored.
    Layer::init();
    color_ = Color3B{color.r, color.g, color.b};
    opacity_ = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(const DrawContext& ctx) {
    if (!ctx.device) return;
    // Multiplies two opacities on a 0 to 255 scale: 128 and 128 give 16384 / 255, cut to 64.
    uint8_t a = uint8_t(unsigned(opacity_) * ctx.opacity / 255);
    if (a == 0) return;
    const Color4B colour{color_.r, color_.g, color_.b, a};
    // Unrotated (scaled or flipped at most): one rectangle, which devices can fill directly.
    if (ctx.world.b == 0 && ctx.world.c == 0) {
        const Rect r = ctx.world.applyRect(Rect(Vec2(), size_));
        if (ctx.shows(r)) ctx.device->fillRect(r, colour, BlendMode::Alpha);
        return;
    }
    const Vec2 c[4] = {{0, 0}, {size_.width, 0}, {0, size_.height}, {size_.width, size_.height}};
    const Vec2 uv[4] = {};
    drawQuad(ctx, nullptr, c, uv, colour);
}

// --- TransitionFade ------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* next, const Color3B& color) {
    return createAutoreleasedBy<TransitionFade>([&](TransitionFade& t) {
        return t.initWithDuration(duration, next, color);
    });
}

bool TransitionFade::initWithDuration(float duration, Scene* next, const Color3B& color) {
    // onEnter and visit use in_ without a check, so a null next scene has to be refused here.
    if (!next) return false;
    Scene::init();
    duration_ = duration;
    color_ = color;
    in_ = next;
    return true;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    auto& d = Director::instance();
    // The director has already made this the running scene; the previous one is still entered.
    out_ = d.previousRunningScene();
    if (out_) out_->onExitTransitionDidStart();
    // Turning input off cancels touches in progress, so this comes before the new scene enters and
    // its layers can register.
    d.getTouchDispatcher().setEnabled(false);
    in_->onEnter();
    elapsed_ = 0;
    finished_ = false;
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // The slack ends the fade on the frame whose time sum rounds just under the duration. A
    // duration of 0 ends at the first update.
    if (elapsed_ + 1e-5f >= duration_) finish();
}

void TransitionFade::finish() {
    finished_ = true;
    unscheduleUpdate();
    Director::instance().replaceScene(in_.get());
}

void TransitionFade::onExit() {
    Scene::onExit();
    Director::instance().getTouchDispatcher().setEnabled(true);
    if (out_) {
        // The old scene stayed entered so that it could still be drawn; it gets its exit now,
        // unless it has already left, then its cleanup, and the reference is dropped.
        if (out_->isRunning()) out_->onExit();
        out_->cleanup();
        out_.reset();
    }
}

void TransitionFade::cleanup() { Scene::cleanup(); }

// Draws one scene and a colour cover over it. With a duration of 1, half is 0.5: at 0.25 the old
// scene lies under a cover of 0.5, at 0.5 the new scene is fully covered, and at 0.75 the cover is
// back to 0.5. Past the end the value turns negative and is clamped to 0.
void TransitionFade::visit(const DrawContext& ctx) {
    float half = duration_ * 0.5f;
    float a;
    if (elapsed_ < half) {
        if (out_) out_->visit(ctx);
        a = half > 0 ? elapsed_ / half : 1;
    } else {
        in_->visit(ctx);
        a = half > 0 ? 1 - (elapsed_ - half) / half : 0;
    }
    a = std::clamp(a, 0.0f, 1.0f);
    if (!ctx.device || a <= 0) return;
    Size s = Director::instance().getWinSize();
    const Vec2 c[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    const Vec2 uv[4] = {};
    drawQuad(*ctx.device, Affine(), nullptr, c, uv, Color4B{color_.r, color_.g, color_.b, uint8_t(a * 255)});
}

}  // namespace eng
