#pragma once
// Random sources in the manner of lrand48: 48-bit linear congruential generators
// (a = 0x5DEECE66D, c = 11) seeded like srand48. Used from the engine thread only.
//
// There are two: the game's source, that the game's rules draw from, and the effects' source,
// that visual effects (particle variance and the like) draw from. Adding, removing or changing an
// effect never changes what the game spawns, and the game's sequence stays lrand48's own.
#include <cstdint>

namespace eng {

class Random48 {
public:
    explicit Random48(long seed = 0x1234ABCD) { seed48(seed); }
    void seed48(long seed) { state_ = ((uint64_t(uint32_t(seed)) << 16) | 0x330E) & kMask; }
    // Non-negative 31-bit value, like lrand48().
    long next() { return long(step() >> 17); }
    // Uniform in [0, 1), like drand48().
    double unit() { return double(step()) / double(uint64_t(1) << 48); }
    // Uniform in [-1, 1).
    float minus1To1() { return float(unit() * 2.0 - 1.0); }
    uint64_t state() const { return state_; }

private:
    static constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;
    uint64_t step() {
        state_ = (0x5DEECE66DULL * state_ + 0xB) & kMask;
        return state_;
    }
    uint64_t state_ = 0;
};

Random48& gameRandom();
Random48& effectRandom();

// Seeds both sources: the game's with `seed` (as srand48 would), the effects' with a value
// derived from it, so one seed fixes a whole run.
void seedRandom(long seed);
// The game's source.
long random48();
double randomUnit();
// The effects' source: the particle systems' variance helper.
float randomMinus1To1();

}  // namespace eng
