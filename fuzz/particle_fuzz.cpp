// Particle files: any text read as a particle property list; an accepted configuration is run
// for a second of frames, which must keep the particle count within the configured maximum.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/content/Plist.h"
#include "engine/effects/ParticleSystem.h"
#include "fuzz/EngineFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::PlistValue root;
    if (!eng::parsePlist(text, "fuzz", root)) return 0;
    eng::ParticleConfig config;
    if (!eng::particleConfigFromPlist(root, fuzzEmptyDir() + "fuzz.plist", config)) return 0;
    FUZZ_CHECK(config.maxParticles >= 0);
    FUZZ_CHECK(std::isfinite(config.life) && std::isfinite(config.speed) && std::isfinite(config.startSize));
    eng::ParticleSystem* ps = eng::ParticleSystem::createWithConfig(config);
    if (ps) {
        for (int i = 0; i < 60; ++i) {
            ps->update(1.0f / 60.0f);
            FUZZ_CHECK(ps->getParticleCount() <= unsigned(ps->getTotalParticles()));
        }
    }
    endIteration();
    return 0;
}
