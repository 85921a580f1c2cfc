#pragma once
// The game's one random source, in the manner of lrand48: a 48-bit linear congruential
// generator (a = 0x5DEECE66D, c = 11) seeded like srand48. Used from the engine thread only.
#include <cstdint>

namespace eng {

void seedRandom(long seed);
// Non-negative 31-bit value, like lrand48().
long random48();
// Uniform in [0, 1), like drand48().
double randomUnit();
// Uniform in [-1, 1): the particle systems' variance helper.
float randomMinus1To1();

}  // namespace eng
