#include "engine/base/Random.h"

namespace eng {

Random48& gameRandom() {
    static Random48 r;
    return r;
}

Random48& effectRandom() {
    static Random48 r(0x5EEDEFFC);
    return r;
}

void seedRandom(long seed) {
    gameRandom().seed48(seed);
    // Any fixed mix that differs from the game's seed: the two sequences must not be the same.
    effectRandom().seed48(long(uint32_t(seed) * 2654435761u ^ 0x5EEDEFFCu));
}

long random48() { return gameRandom().next(); }

double randomUnit() { return gameRandom().unit(); }

float randomMinus1To1() { return effectRandom().minus1To1(); }

}  // namespace eng
