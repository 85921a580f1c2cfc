#include "game/frame/GlobalState.h"

#include "engine/base/StateReset.h"

int CURRENT_LAYER = 0;
int gMapId = -1;
const float gScaleY = 0.667f;
const float PI = 3.1415925f;
const float gComputTime = 0.1f;

namespace {
const eng::ResetHook kResetFlags(eng::ResetScope::Application, eng::reset_order::kCaches, [] {
    CURRENT_LAYER = 0;
    gMapId = -1;
});
}  // namespace

void resetGameState() {
    // The game's nodes live in the engine's scenes: they go first, then what they used.
    eng::resetEngineState();
    eng::runResetHooks(eng::ResetScope::Application);
}
