#include "engine/base/Random.h"

#include "engine/base/StateReset.h"

namespace eng {
namespace {
constexpr long kEffectSeed = 0x5EEDEFFC;
}  // namespace

Random48& gameRandom() {
    static Random48 r;
    return r;
}

Random48& effectRandom() {
    static Random48 r(kEffectSeed);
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

namespace {
const ResetHook kResetRandom(ResetScope::Engine, reset_order::kPlatform, [] {
    gameRandom() = Random48();
    effectRandom() = Random48(kEffectSeed);
});
}  // namespace

}  // namespace eng
