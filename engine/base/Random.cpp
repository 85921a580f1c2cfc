#include "engine/base/Random.h"

namespace eng {
namespace {
constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;
constexpr uint64_t kA = 0x5DEECE66DULL;
constexpr uint64_t kC = 0xB;
uint64_t gState = 0x1234ABCD330EULL;  // srand48(0x1234ABCD)

uint64_t step() {
    gState = (kA * gState + kC) & kMask;
    return gState;
}
}  // namespace

void seedRandom(long seed) { gState = ((uint64_t(uint32_t(seed)) << 16) | 0x330E) & kMask; }

long random48() { return long(step() >> 17); }

double randomUnit() { return double(step()) / double(uint64_t(1) << 48); }

float randomMinus1To1() { return float(randomUnit() * 2.0 - 1.0); }

}  // namespace eng
