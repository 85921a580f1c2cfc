/*
 * Connects the host's life-cycle calls to the director, the music and the running level. Launch
 * sets the screen up and enters the logo scene; going to the background pauses a level that can be
 * paused and then the music.
 */
#include "game/frame/AppDelegate.h"

#include "engine/base/StateReset.h"
#include "engine/platform/Audio.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/LogoLayer.h"
#include "game/frame/SceneFlow.h"
#include "game/frame/ToolsFun.h"

namespace {
// A function-local static is built on first use, so callers do not depend on the start-up order of
// other files.
std::function<void()>& levelPauseHandler() {
    static std::function<void()> handler;
    return handler;
}
const eng::ResetHook kResetPauseHandler(eng::ResetScope::Application, eng::reset_order::kCaches,
                                        [] { levelPauseHandler() = nullptr; });
}  // namespace

void AppDelegate::setLevelPauseHandler(std::function<void()> handler) { levelPauseHandler() = std::move(handler); }

std::optional<eng::Vec2> AppDelegate::jumpButtonPoint() {
    return runningLevelJumpPoint();
}

AppDelegate::~AppDelegate() {
    HeroConfigData::releaseHeroConfigData();
    ToolsFun::releaseTools();
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = eng::Director::instance();
    // 800 x 480 stretched over the whole screen: no borders, aspect ratio not kept.
    director.setDesignResolutionSize(800, 480);
    director.setAnimationInterval(1.0 / 60.0);
    director.runWithScene(LogoLayer::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // Outside a level only the music is paused. An installed handler replaces the level's own
    // pause and is not called in addition to it.
    if (CURRENT_LAYER == 1) {
        if (levelPauseHandler()) levelPauseHandler()();
        else pauseRunningLevel();
    }
    eng::Audio::instance().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() { eng::Audio::instance().resumeBackgroundMusic(); }

// Peeking first avoids creating and loading a profile just to save it when the game closes before
// one was used.
extern "C" void Java_com_zorp_kwafe_pendrix_kwafe_nativecloseApp() {
    // What the run spent (a revive's diamonds, sprints, covers) is kept when the player leaves
    // from inside a level.
    if (HeroConfigData::s_sharedHeroConfigData.peek()) HeroConfigData::sharedHeroConfigData()->writeData();
    eng::Director::instance().end();
}
