#pragma once
// Particle systems read from particle property lists (see docs/formats.md): an emitter that
// spawns particles at a rate for a duration (or endlessly), each living a while, moved by its
// speed, gravity and radial and tangential acceleration, and changing size, colour and rotation
// from start to finish values. The simulation runs in the node's update whether or not anything
// is drawn, so headless runs see the same particle counts.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture2D.h"

namespace eng {

class PlistValue;

struct ParticleConfig {
    int maxParticles = 0;
    float emissionRate = -1;  // < 0: maxParticles / life
    float duration = -1;      // seconds, −1 endless
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;  // degrees, 0 = +x, counter-clockwise
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    Vec2 sourcePosition;  // spawn offset from the emitter
    Vec2 posVar;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // −1: keep the start size
    Color4F startColor, startColorVar{0, 0, 0, 0};
    Color4F endColor, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    int blendSource = 770, blendDestination = 771;
    std::string textureFile;  // resolved against the particle file's folder

    BlendMode blendMode() const;
};

// Reads a particle property-list file. False (logged) when it is missing or not a dictionary;
// out-of-range values are logged and clamped.
bool loadParticleConfig(const std::string& plistFile, ParticleConfig& out);
// The parsed file by name, read once: a tank's three fires or a knife's five sparks share one
// parse. The name is resolved against the asset root first, so a changed root reads afresh.
// Null (logged, not kept) when the file cannot be read. Engine thread.
const ParticleConfig* cachedParticleConfig(const std::string& plistFile);
// Forgets every parsed file (with the other content caches, when content is let go of).
void clearParticleConfigCache();
// The same from a property list already read; `plistFile` names it in messages and is the
// folder the texture file is looked for in.
bool particleConfigFromPlist(const PlistValue& root, const std::string& plistFile, ParticleConfig& out);

class ParticleSystem : public Node {
public:
    // Free: particles stay where they were emitted when the emitter moves (in its parent's
    // space). Relative: they move with the emitter.
    enum class PositionType { Free, Relative };

    // From a particle file; a missing or bad file gives a system that emits nothing.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    bool init(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config);

    // Ends emission; live particles run out their lives.
    void stopSystem();
    // Removes every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    bool isActive() const { return active_; }
    unsigned getParticleCount() const { return unsigned(particles_.size()); }
    bool isFull() const { return particles_.size() >= size_t(config_.maxParticles); }

    // Removes the system from its parent once it is inactive and empty.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }

    const ParticleConfig& getConfig() const { return config_; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return config_.maxParticles; }
    void setEmissionRate(float r);
    float getEmissionRate() const { return emissionRate_; }
    void setDuration(float d) { config_.duration = d; }
    float getDuration() const { return config_.duration; }
    void setTexture(Texture2D* t) { texture_ = t; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendAdditive(bool on) { blend_ = on ? BlendMode::Additive : BlendMode::Alpha; }

    void update(float dt) override;
    void draw(const DrawContext& ctx) override;

    struct Particle {
        Vec2 pos;        // from the emitter's origin at spawn
        Vec2 startPos;   // emitter position (parent space) at spawn, for Free
        Vec2 dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

public:
    ParticleSystem() = default;

private:
    void addParticle();
    ParticleConfig config_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;  // refilled every draw, capacity kept
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Alpha;
    PositionType positionType_ = PositionType::Free;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

using ParticleSystemQuad = ParticleSystem;

}  // namespace eng
