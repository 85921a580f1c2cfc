/*
 * Runs the game one frame at a time: step() advances actions and timers, runs hooks and queued
 * tasks, applies a pending scene change, draws, then drains the autorelease pool. The scene calls
 * edit the stack at once but merely record their target in next_; applyPendingScene() later sends
 * the exit and enter callbacks and moves running_. Touches are mapped from window pixels to design
 * points before dispatch, and key presses go to registered layers. reset() tears down the scenes
 * and the state tied to them.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/StateReset.h"
#include "engine/core/Scene.h"

namespace eng {

Director& Director::instance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static auto* d = new Director;
    return *d;
}

namespace {
const ResetHook kResetScenes(ResetScope::Engine, reset_order::kScenes, [] { Director::instance().reset(); });
}  // namespace

Director::Director() : device_(std::make_unique<NullRenderDevice>()) {}

// --- scenes --------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene || running_) return;
    pushScene(scene);
    // The first frame is drawn at launch: no time has passed yet.
    nextDeltaZero_ = true;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    // Drops the stack's reference to the old top scene; running_ keeps it alive if it is on stage,
    // until the change is applied.
    stack_.back() = scene;
    next_ = scene;
    nextIsReplace_ = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    stack_.emplace_back(scene);
    next_ = scene;
    nextIsReplace_ = false;
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    if (stack_.empty()) {
        // Popping the last scene leaves nothing to switch to, so running_ stays on stage while the
        // host closes.
        end();
        return;
    }
    next_ = stack_.back();
    // The popped scene is not coming back, so it gets cleanup() like a replaced one.
    nextIsReplace_ = true;
}

std::vector<Scene*> Director::sceneStack() const {
    std::vector<Scene*> v;
    for (auto& s : stack_) v.push_back(s.get());
    return v;
}

void Director::applyPendingScene() {
    // next_ is emptied before any callback runs, so a scene change requested from onEnter() or
    // onExit() is kept for the next step instead of being wiped here.
    RefPtr<Scene> next = std::move(next_);
    next_.reset();
    if (!next || next == running_) return;
    bool fromTransition = dynamic_cast<TransitionFade*>(running_.get()) != nullptr;
    bool toTransition = dynamic_cast<TransitionFade*>(next.get()) != nullptr;
    previous_ = running_;
    // When a fade comes in, the outgoing scene is not exited here; previous_ keeps it reachable
    // through previousRunningScene() while the fade enters.
    if (running_ && !toTransition) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        // A scene covered by a push skips cleanup(), since a later pop brings it back.
        if (nextIsReplace_) running_->cleanup();
    }
    if (fromTransition) {
        // A fade cut short by another change: the scene it was bringing in has been entered and
        // must leave again, or its timers and touch receivers would outlive it.
        Scene* in = static_cast<TransitionFade*>(previous_.get())->getInScene();
        if (in && in != next.get() && in->isRunning()) {
            in->onExitTransitionDidStart();
            in->onExit();
            in->cleanup();
        }
    }
    running_ = next;
    // At a fade's normal end the next scene is the one it brought in, already entered, so it is
    // told just that the transition finished; a second onEnter() would enter it twice.
    if (fromTransition && running_->isRunning()) {
        running_->onEnterTransitionDidFinish();
    } else if (!running_->isRunning()) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
    previous_.reset();
}

// --- time ----------------------------------------------------------------------------------

void Director::step(float dt) {
    if (nextDeltaZero_) {
        dt = 0;
        nextDeltaZero_ = false;
    }
    // Counted before the hooks run, so a hook reading getTotalFrames() gets the number of the
    // frame in progress. Frames and total time advance while paused too.
    ++frames_;
    totalTime_ += dt;
    if (!paused_) {
        // Actions first, so an action started by a schedule gets its first step next frame.
        actions_.update(dt * scheduler_.getTimeScale());
        // Takes the unscaled dt, whereas actions got it multiplied: at time scale 0.5, a dt of
        // 0.02 reaches them as 0.01.
        scheduler_.update(dt);
    }
    if (!frameHooks_.empty()) {
        // Copy: a hook may add or remove hooks.
        auto hooks = frameHooks_;
        for (auto& h : hooks) h.second();
    }
    engineQueue_.drain();
    // Comes after updates, hooks and queued tasks, so a change requested by one of them is already
    // on stage when this frame is drawn.
    if (next_) applyPendingScene();
    // Copies: a hook may add or remove hooks.
    auto drawHooks = drawHooks_;
    for (auto& h : drawHooks)
        if (h.before) h.before();
    device_->beginFrame(clear_);
    drawScene();
    device_->endFrame();
    // Walks the same copy as the before loop, so a job begun there still gets its after call if
    // its hook was removed meanwhile.
    for (auto& h : drawHooks)
        if (h.after) h.after();
    AutoreleasePool::instance().drain();
}

void Director::drawScene() {
    if (!running_) return;
    DrawContext ctx;
    ctx.device = device_.get();
    ctx.culls = true;
    ctx.view = Rect(Vec2(), designSize_);
    running_->visit(ctx);
}

void Director::addFrameHook(const void* owner, std::function<void()> fn) {
    // One hook per owner: adding again replaces the old one and moves it to the end, and an empty
    // function just removes it.
    removeFrameHook(owner);
    if (fn) frameHooks_.emplace_back(owner, std::move(fn));
}

void Director::removeFrameHook(const void* owner) {
    std::erase_if(frameHooks_, [owner](const auto& h) { return h.first == owner; });
}

void Director::addDrawHook(const void* owner, std::function<void()> before, std::function<void()> after) {
    removeDrawHook(owner);
    drawHooks_.push_back(DrawHook{owner, std::move(before), std::move(after)});
}

void Director::removeDrawHook(const void* owner) {
    std::erase_if(drawHooks_, [owner](const DrawHook& h) { return h.owner == owner; });
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

// --- screen --------------------------------------------------------------------------------

void Director::setFrameSize(float w, float h) {
    // Zero, negative or NaN sizes are ignored and the last good size stays, which keeps the
    // divisions in the coordinate conversions away from zero.
    if (w > 0 && h > 0) frameSize_ = Size(w, h);
}

void Director::setDesignResolutionSize(float w, float h) {
    if (w > 0 && h > 0) designSize_ = Size(w, h);
}

Rect letterboxRect(Size frame, Size design) {
    if (!(frame.width > 0 && frame.height > 0 && design.width > 0 && design.height > 0)) return Rect(Vec2(), frame);
    // The tighter axis sets the scale: an 800x480 design in a 1000x480 frame gives min(1.25, 1) =
    // 1, so it stays 800 wide with 100-pixel bars left and right.
    const float scale = std::min(frame.width / design.width, frame.height / design.height);
    const float w = design.width * scale, h = design.height * scale;
    return Rect((frame.width - w) * 0.5f, (frame.height - h) * 0.5f, w, h);
}

Rect Director::designViewport() const {
    return letterboxed_ ? letterboxRect(frameSize_, designSize_) : Rect(Vec2(), frameSize_);
}

Vec2 Director::convertToGL(const Vec2& v) const {
    // Y flips by measuring up from the viewport's bottom edge: with an 800x480 design stretched
    // over 1600x960, pixel (400, 240) becomes (200, 360). Points in the bars are not clamped and
    // land outside the design area.
    const Rect r = designViewport();
    return {(v.x - r.origin.x) * designSize_.width / r.size.width,
            (r.maxY() - v.y) * designSize_.height / r.size.height};
}

Vec2 Director::convertToUI(const Vec2& s) const {
    const Rect r = designViewport();
    return {r.origin.x + s.x * r.size.width / designSize_.width,
            r.maxY() - s.y * r.size.height / designSize_.height};
}

void Director::setRenderDevice(std::unique_ptr<RenderDevice> device) {
    // device_ is never left null, because drawing and getRenderDevice() dereference it unchecked.
    device_ = device ? std::move(device) : std::make_unique<NullRenderDevice>();
}

// --- input ---------------------------------------------------------------------------------

void Director::handleTouches(TouchDispatcher::Phase phase, const std::vector<std::pair<int, Vec2>>& viewPoints) {
    std::vector<TouchDispatcher::Point> pts;
    pts.reserve(viewPoints.size());
    for (auto& [id, v] : viewPoints) pts.push_back({id, convertToGL(v), v});
    touches_.handle(phase, pts);
}

void Director::addKeypadDelegate(Layer* layer) {
    // Holds plain pointers without a reference, so a layer must be removed before it dies.
    // Skipping duplicates keeps one press from reaching a layer twice.
    if (std::find(keypad_.begin(), keypad_.end(), layer) == keypad_.end()) keypad_.push_back(layer);
}

void Director::removeKeypadDelegate(Layer* layer) {
    keypad_.erase(std::remove(keypad_.begin(), keypad_.end(), layer), keypad_.end());
}

std::vector<Layer*> Director::keypadReceivers() const {
    // During a fade both screens are on stage; only the one being shown answers keys, so one
    // press never reaches two screens.
    auto* fade = dynamic_cast<TransitionFade*>(running_.get());
    if (!fade) return keypad_;
    std::vector<Layer*> in;
    for (Layer* l : keypad_) {
        const Node* n = l;
        while (n && n != fade->getInScene()) n = n->getParent();
        if (n) in.push_back(l);
    }
    return in;
}

void Director::keyBack() {
    // Copy: a handler may remove layers (and so keypad receivers).
    for (Layer* l : keypadReceivers())
        if (std::find(keypad_.begin(), keypad_.end(), l) != keypad_.end()) l->keyBackClicked();
}

void Director::keyMenu() {
    for (Layer* l : keypadReceivers())
        if (std::find(keypad_.begin(), keypad_.end(), l) != keypad_.end()) l->keyMenuClicked();
}

// --- end -----------------------------------------------------------------------------------

void Director::reset() {
    // Frame and draw hooks, the engine queue, the device and the screen sizes are left as they
    // are.
    next_.reset();
    if (running_) {
        if (running_->isRunning()) running_->onExit();
        running_->cleanup();
        // A fade has entered the scene it brings in; that scene is not its child.
        if (auto* fade = dynamic_cast<TransitionFade*>(running_.get())) {
            Scene* in = fade->getInScene();
            if (in && in->isRunning()) in->onExit();
            if (in) in->cleanup();
        }
    }
    // Scenes lower in the stack got no cleanup() when they were covered, so they get it now.
    for (auto& s : stack_)
        if (s != running_) s->cleanup();
    running_.reset();
    stack_.clear();
    AutoreleasePool::instance().drain();
    actions_.removeAllActions();
    scheduler_.unscheduleAll();
    touches_.removeAllDelegates();
    touches_.cancelAll();  // fingers still down belong to the scenes just torn down
    touches_.setEnabled(true);
    keypad_.clear();
    paused_ = false;
    ended_ = false;
    nextDeltaZero_ = false;
    frames_ = 0;
    totalTime_ = 0;
    scheduler_.setTimeScale(1.0f);
    AutoreleasePool::instance().drain();
}

}  // namespace eng
