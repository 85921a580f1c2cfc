// Particle property lists → ParticleConfig.
#include <cmath>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/content/Plist.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Reads numbers from one dictionary and names the file in log messages. It holds references only,
// so the dictionary and the file name must outlive it.
struct PlistFields {
    const PlistValue& dict;
    const std::string& file;

    // Missing keys are 0, as in the format; non-finite or absurd values are logged.
    float get(const char* key, float fallback = 0, float lo = -1e7f, float hi = 1e7f) const {
        // An absent key gives the fallback silently, while a value that is present but not a
        // number gives it with a log line. The range is checked as double, before narrowing to
        // float.
        const PlistValue* v = dict.find(key);
        if (!v) return fallback;
        double d = v->asReal(std::nan(""));
        if (!std::isfinite(d)) {
            logError("Particles \"%s\": %s is not a number; using %g", file.c_str(), key, double(fallback));
            return fallback;
        }
        if (d < lo || d > hi) {
            logError("Particles \"%s\": %s = %g is out of range; clamped", file.c_str(), key, d);
            d = d < lo ? lo : hi;
        }
        return float(d);
    }
    // Reads four keys made from the prefix, such as startColorRed. An absent channel is 0, so a
    // colour without an alpha key is fully transparent.
    Color4F color(const char* prefix) const {
        const std::string p(prefix);
        return {get((p + "Red").c_str(), 0, 0, 1), get((p + "Green").c_str(), 0, 0, 1),
                get((p + "Blue").c_str(), 0, 0, 1), get((p + "Alpha").c_str(), 0, 0, 1)};
    }
};

}  // namespace

// On failure `out` keeps its old contents, since particleConfigFromPlist assigns it only at the
// very end.
bool loadParticleConfig(const std::string& plistFile, ParticleConfig& out) {
    PlistValue root;
    if (!loadPlistFile(plistFile, root)) return false;
    return particleConfigFromPlist(root, plistFile, out);
}

namespace {
std::unordered_map<std::string, ParticleConfig>& configCache() {
    static std::unordered_map<std::string, ParticleConfig> cache;
    return cache;
}
}  // namespace

// The returned pointer survives later insertions, because the map does not move its elements, but
// not clearParticleConfigCache. Callers that keep the values must copy them, as ParticleSystem
// does.
const ParticleConfig* cachedParticleConfig(const std::string& plistFile) {
    const std::string key = FileUtils::instance().fullPathForFilename(plistFile);
    auto& cache = configCache();
    if (auto it = cache.find(key); it != cache.end()) return &it->second;
    ParticleConfig c;
    // The file is loaded by the name given, not by the key, so its texture is looked for relative
    // to that name. A failed load is not stored, and the next call tries again.
    if (key.empty() || !loadParticleConfig(plistFile, c)) return nullptr;
    return &cache.emplace(key, std::move(c)).first->second;
}

void clearParticleConfigCache() { configCache().clear(); }

namespace {
const ResetHook kResetParticleConfigs(ResetScope::Engine, reset_order::kCaches, [] { clearParticleConfigCache(); });
}  // namespace

bool particleConfigFromPlist(const PlistValue& root, const std::string& plistFile, ParticleConfig& out) {
    if (!root.isDict()) {
        logError("Particles \"%s\": not a dictionary", plistFile.c_str());
        return false;
    }
    const PlistFields r{root, plistFile};
    ParticleConfig c;
    c.maxParticles = int(r.get("maxParticles", 0, 0, 10000));
    // An absent rate differs from a rate of 0: absent becomes -1, and ParticleSystem derives the
    // rate from pool size and life, while 0 emits nothing.
    c.emissionRate = root.contains("emissionRate") ? r.get("emissionRate", 0, 0, 1e6f) : -1;
    // An absent duration is 0, which ends emission after the first update that emits. Other
    // negatives become exactly -1 because the simulation compares with that value alone.
    c.duration = r.get("duration", 0);
    if (c.duration < 0 && c.duration != -1) {
        logError("Particles \"%s\": duration %g is negative; endless", plistFile.c_str(), double(c.duration));
        c.duration = -1;
    }
    c.life = r.get("particleLifespan", 0, 0, 1e5f);
    c.lifeVar = r.get("particleLifespanVariance", 0, 0, 1e5f);
    c.angle = r.get("angle");
    c.angleVar = r.get("angleVariance");
    c.speed = r.get("speed");
    c.speedVar = r.get("speedVariance");
    c.gravity = Vec2(r.get("gravityx"), r.get("gravityy"));
    c.radialAccel = r.get("radialAcceleration");
    c.radialAccelVar = r.get("radialAccelVariance");
    c.tangentialAccel = r.get("tangentialAcceleration");
    c.tangentialAccelVar = r.get("tangentialAccelVariance");
    c.posVar = Vec2(r.get("sourcePositionVariancex"), r.get("sourcePositionVariancey"));
    c.startSize = r.get("startParticleSize", 0, 0, 1e5f);
    c.startSizeVar = r.get("startParticleSizeVariance", 0, 0, 1e5f);
    // The lower bound of -1 lets the "keep the start size" marker through. An absent key gives 0
    // here, so the particle shrinks to nothing, unlike the struct's default of -1.
    c.endSize = r.get("finishParticleSize", 0, -1, 1e5f);
    c.endSizeVar = r.get("finishParticleSizeVariance", 0, 0, 1e5f);
    c.startColor = r.color("startColor");
    c.startColorVar = r.color("startColorVariance");
    c.endColor = r.color("finishColor");
    c.endColorVar = r.color("finishColorVariance");
    c.startSpin = r.get("rotationStart");
    c.startSpinVar = r.get("rotationStartVariance");
    c.endSpin = r.get("rotationEnd");
    c.endSpinVar = r.get("rotationEndVariance");
    // Absent blend factors fall back to 770 and 771, which blendMode turns into normal alpha
    // blending.
    c.blendSource = int(r.get("blendFuncSource", 770, 0, 65535));
    c.blendDestination = int(r.get("blendFuncDestination", 771, 0, 65535));
    if (int(r.get("emitterType", 0, 0, 1)) != 0)
        logError("Particles \"%s\": radius emitters are not supported; emitting with gravity", plistFile.c_str());

    const std::string tex = root["textureFileName"].asString();
    if (!tex.empty()) {
        const std::string beside = folderOf(plistFile) + tex;
        // A texture next to the particle file wins over one of the same name elsewhere; otherwise
        // the bare name is left for the texture loader to find.
        c.textureFile = FileUtils::instance().isFileExist(beside) ? beside : tex;
    }
    out = c;
    return true;
}

}  // namespace eng
