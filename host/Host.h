#pragma once
// The desktop host: sets up the engine's platform (files, device, audio, message receiver),
// creates the application delegate and runs the main loop, in a window or headless.
#include "engine/core/Renderer.h"
#include "host/Options.h"

namespace host {

// Runs the game with the given options; the process exit code.
int runHost(const Options& options);

// The current scene drawn off screen over `clear`, 800 x 480 RGBA with row 0 at the top; empty
// outside a headless run. Engine thread (an Options::afterStep hook).
eng::DecodedImage captureFrame(eng::Color4B clear);

// True when this build runs the game's application delegate, false for the stand-in demo screen
// (a build without game/frame/AppDelegate.h).

}  // namespace host
