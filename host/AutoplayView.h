#pragma once
// What the autoplay player sees of the running game: read on the engine thread between frames,
// changing nothing.
#include "host/Autoplay.h"

namespace host::autoplay {

View lookAtGame();

}  // namespace host::autoplay
