#pragma once
// Process-wide state and constants shared by every screen.

// 1 while a level is running and may be paused; 0 otherwise.
extern int CURRENT_LAYER;
// Background map (0–3) whose images are in the texture cache; −1 before the first level.
extern int gMapId;
// Design units to scene points.
extern const float gScaleY;
// One unit in the last place below the float nearest to π.
extern const float PI;
// The score tick, in seconds.
extern const float gComputTime;

// Puts the engine and all of the game's process-wide state (its singletons, the current screens,
// the flags above, hidden counters and caches) back as a fresh process has them: what a test
// fixture calls before and after each case. Engine thread, no other thread running.
void resetGameState();
