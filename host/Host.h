#pragma once
// The desktop host: sets up the engine's platform (files, device, audio, message receiver),
// creates the application delegate and runs the main loop, in a window or headless.
#include "host/Options.h"

namespace host {

// Runs the game with the given options; the process exit code.
int runHost(const Options& options);

// True when this build runs the game's application delegate, false for the stand-in demo screen
// (a build without game/frame/AppDelegate.h).

}  // namespace host
