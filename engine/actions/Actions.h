#pragma once
// Every concrete action of the engine (sprite-frame animation lives with the sprites, progress
// with the progress timer).
#include "engine/actions/Composites.h"
#include "engine/actions/Eases.h"
#include "engine/actions/Instants.h"
#include "engine/actions/Intervals.h"
