#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Thread.h"
#include "engine/base/Types.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"

namespace eng {

class Scene;
class Layer;

// Where a design area of `design` points shows in a frame of `frame` pixels when it keeps its
// aspect: as large as fits, centred, the rest left for bars. Origin top-left, in frame pixels.
Rect letterboxRect(Size frame, Size design);

// The application's life-cycle receiver, implemented by the game.
class Application {
public:
    virtual ~Application() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

// Owns the scene stack, the scheduler, the action manager and the touch dispatcher, and advances
// them all with step(dt). Scene changes requested during a frame take effect at the start of the
// next step, as on a phone.
class Director {
public:
    static Director& instance();

    // --- scenes ----------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return running_.get(); }
    // While a scene change is being applied: the scene that was running before it.
    Scene* previousRunningScene() const { return previous_.get(); }
    // Bottom to top, the running scene last (a pending change already applied).
    std::vector<Scene*> sceneStack() const;

    // --- time ------------------------------------------------------------------------------
    void step(float dt);
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    unsigned long getTotalFrames() const { return frames_; }
    double getTotalTime() const { return totalTime_; }

    // Engine services polled once per step even while paused (the texture loader delivers its
    // completions here): after the scheduler, before a pending scene change. Kept by reset().
    void addFrameHook(const void* owner, std::function<void()> fn);
    void removeFrameHook(const void* owner);
    // Work that overlaps the drawing of a frame: `before` runs once the frame's updates, hooks
    // and scene change are done, right before the scene is drawn; `after` right after drawing,
    // before the autorelease pool drains. Nothing moves in between, so `before` may hand a
    // read-only job to another thread and `after` wait for it. Runs also while paused; kept
    // by reset().
    void addDrawHook(const void* owner, std::function<void()> before, std::function<void()> after);
    void removeDrawHook(const void* owner);
    // Results from worker threads: posted from any thread, run on the engine thread once a
    // step (even while paused), after the frame hooks. Workers never touch nodes themselves.
    TaskQueue& engineQueue() { return engineQueue_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }

    // --- screen ----------------------------------------------------------------------------
    // The window's size in pixels; the design area is stretched over it, or letterboxed
    // (letterboxRect) when set. The drawing device is told the same.
    void setFrameSize(float width, float height);
    void setLetterboxed(bool on) { letterboxed_ = on; }
    bool isLetterboxed() const { return letterboxed_; }
    // The part of the frame the design area covers, origin top-left.
    Rect designViewport() const;
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // Window pixels (origin top-left) to scene points (origin bottom-left).
    Vec2 convertToGL(const Vec2& view) const;
    Vec2 convertToUI(const Vec2& scene) const;

    void setRenderDevice(std::unique_ptr<RenderDevice> device);
    RenderDevice& getRenderDevice() { return *device_; }
    void setClearColor(Color4B c) { clear_ = c; }
    // Draws the running scene into the device (without beginning or ending a frame).
    void drawScene();

    // --- input -----------------------------------------------------------------------------
    // Touches in window pixels.
    void handleTouches(TouchDispatcher::Phase phase, const std::vector<std::pair<int, Vec2>>& viewPoints);
    void keyBack();
    void keyMenu();
    void addKeypadDelegate(Layer* layer);
    void removeKeypadDelegate(Layer* layer);

    // --- end -------------------------------------------------------------------------------
    // Asks the host to close: the main loop ends after the current frame.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }
    // Tears down every scene and all engine state (used at exit and between tests).
    void reset();

private:
    Director();
    void applyPendingScene();
    std::vector<Layer*> keypadReceivers() const;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<Scene> previous_;
    bool nextIsReplace_ = false;
    bool paused_ = false;
    bool ended_ = false;
    bool nextDeltaZero_ = false;
    double animationInterval_ = 1.0 / 60.0;
    unsigned long frames_ = 0;
    double totalTime_ = 0;
    Size frameSize_{800, 480};
    bool letterboxed_ = false;
    Size designSize_{800, 480};
    Color4B clear_{0, 0, 0, 255};

    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    std::vector<Layer*> keypad_;
    std::unique_ptr<RenderDevice> device_;
    std::vector<std::pair<const void*, std::function<void()>>> frameHooks_;
    struct DrawHook {
        const void* owner;
        std::function<void()> before, after;
    };
    std::vector<DrawHook> drawHooks_;
    TaskQueue engineQueue_;
};

}  // namespace eng
