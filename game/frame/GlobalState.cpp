/*
 * Holds the storage behind the shared screen state and constants.
 */
#include "game/frame/GlobalState.h"

int CURRENT_LAYER = 0;
int gMapId = -1;
const float gScaleY = 0.667f;
const float PI = 3.1415925f;
const float gComputTime = 0.1f;
