// The web host of kwafe: the desktop host's window session driven by the browser's animation
// frames. The page (engine/web/page.js) passes the options from its URL and has mounted the
// saves folder before main() runs; main() sets the session up and returns, and the session then
// lives for as long as the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/WorkRunner.h"
#include "engine/web/WebPage.h"
#include "host/Host.h"
#include "host/Options.h"

namespace {

host::WindowSession* gSession = nullptr;  // the page's, never freed while it is open
bool gEnded = false;                      // the game closed itself (its quit, the back key in a level)
std::string gFinalState;                  // the state dump as the game closed
std::string gReply;                       // the last JSON handed to the page
double gCssW = 0, gCssH = 0, gRatio = 0;

// The canvas fills the viewport through its style; the window (and so the drawing buffer, at
// the device's pixel ratio) follows its size.
void followCanvasSize() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const double ratio = emscripten_get_device_pixel_ratio();
    if (w == gCssW && h == gCssH && ratio == gRatio) return;
    gCssW = w;
    gCssH = h;
    gRatio = ratio;
    gSession->resizeWindow(int(std::lround(w)), int(std::lround(h)));
}

void frame() {
    followCanvasSize();
    static bool first = true;
    const bool running = gSession->frame();
    if (first) {
        first = false;
        EM_ASM({ Module.kwafePage.firstFrame(); });
    }
    if (running) return;
    // As a phone's app closing: the session ends (what it holds is saved), and a tap starts the
    // page afresh.
    emscripten_cancel_main_loop();
    gFinalState = gSession->stateJson();
    gEnded = true;
    gSession->finish();
    eng::log("kwafe: the game has closed");
    EM_ASM({ Module.kwafePage.ended(); });
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* kwafe_state_dump() {
    gReply = gEnded ? gFinalState : gSession ? gSession->stateJson() : "null";
    return gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* kwafe_frame_stats() {
    gReply = gSession && !gEnded ? gSession->frameStatsJson() : "null";
    return gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE void kwafe_reset_frame_stats(int) {
    if (gSession && !gEnded) gSession->resetFrameStats();
}

// A hidden page or a phone held upright: the game goes to the background (a running level
// pauses) until neither holds.
EMSCRIPTEN_KEEPALIVE void kwafe_set_background(int on) {
    if (gSession && !gEnded) gSession->setBackground(on != 0);
}

EMSCRIPTEN_KEEPALIVE void kwafe_back(int) {
    if (gSession && !gEnded) gSession->back();
}

EMSCRIPTEN_KEEPALIVE int kwafe_ended(int) { return gEnded ? 1 : 0; }

}  // extern "C"

int main(int argc, char** argv) {
    host::Options options;
    std::string error;
    switch (host::parseOptions(argc, argv, options, error)) {
        case host::ParseResult::Help:
            std::fputs(host::usageText().c_str(), stdout);
            return 0;
        case host::ParseResult::Error:
            eng::logError("kwafe: the page's options: %s", error.c_str());
            return 2;
        case host::ParseResult::Run: break;
    }
    if (options.headless) {
        eng::log("kwafe: a page always has a window; --headless is ignored");
        options.headless = false;
    }
    // A page has no threads: background work runs in slices between frames, the contact pass
    // inline in the frame.
    eng::WorkRunner::setDefaultMode(eng::WorkRunner::Mode::Slices);
    if (options.contacts == "thread") eng::log("kwafe: a page has no threads; the contact pass runs inline");
    options.contacts = "inline";  // the host sets MySpriteManager's default contact pass from it
    options.dataDir = eng::web::kDataDir;
    options.assets = "/assets";
    // The page reads the frame times through kwafe.frameStats().
    options.stats = true;
    eng::web::commitSavesToPage();

    gSession = new host::WindowSession(options, true);
    if (!gSession->start()) {
        eng::logError("kwafe: the game cannot start in this browser");
        EM_ASM({ Module.kwafePage.message('The game cannot start in this browser.'); });
        return 1;
    }
    // The browser calls frame() on every animation frame; main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
