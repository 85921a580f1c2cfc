#pragma once
// The desktop host: sets up the engine's platform (files, device, audio, message receiver),
// creates the application delegate and runs the main loop, in a window or headless.
#include <memory>
#include <string>

#include "engine/core/Renderer.h"
#include "host/Options.h"

namespace host {

// Runs the game with the given options; the process exit code.
int runHost(const Options& options);

// The current scene drawn off screen over `clear`, 800 x 480 RGBA with row 0 at the top; empty
// outside a headless run. Engine thread (an Options::afterStep hook).
eng::DecodedImage captureFrame(eng::Color4B clear);

class Host;

// The window mode of runHost for a platform that owns the loop (the browser calls frame() once
// per animation frame and must not be blocked): the same set-up, frames and end.
class WindowSession {
public:
    // `letterboxed`: the design area keeps its aspect, fitted into the window with bars around.
    WindowSession(const Options& options, bool letterboxed);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Sets up and launches the game; false (logged) when it cannot run.
    bool start();
    // One pass of the window loop: events, due steps, drawing. False once the game is over.
    bool frame();
    // Writes what the options ask for at exit and tears down; the exit code.
    int finish();
    // The game goes to the background (a running level pauses, music stops) or comes back.
    void setBackground(bool on);
    void back();
    void resizeWindow(int width, int height);
    // The state dump, as --dump writes it.
    std::string stateJson() const;
    // The frame times so far (options.stats must be set): frames, p50/p90/p99/max in ms, and the
    // counts over 16.7 ms and over 700 ms. An empty object without statistics.
    std::string frameStatsJson() const;
    void resetFrameStats();

private:
    std::unique_ptr<Host> host_;
};

}  // namespace host
