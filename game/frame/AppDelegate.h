#pragma once
#include <functional>
#include <optional>

#include "engine/core/Director.h"

// The application's life cycle: start-up into the logo scene, background and foreground, and
// the release of the singletons at the end.
class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Replaces how a running level pauses when the application leaves the screen (tests); by
    // default the level controller opens its pause overlay.
    static void setLevelPauseHandler(std::function<void()> handler);
    // Where the running level's jump button is, in scene points (the desktop's space bar presses
    // it); none outside a level.
    static std::optional<eng::Vec2> jumpButtonPoint();
};

// The host's close entry: ends the director, which closes the game.
extern "C" void Java_com_zorp_kwafe_pendrix_kwafe_nativecloseApp();
