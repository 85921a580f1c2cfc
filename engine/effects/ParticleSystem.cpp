/*
 * Spawns, moves and draws a pool of particles described by a ParticleConfig. Initialisation copies
 * the configuration, sizes the pool and settles the rate, blending and texture. Each update first
 * emits new particles while the system is active, then moves the live ones and discards the
 * expired, and last removes a finished system from its parent if asked to. draw only reads that
 * state and sends all visible particles to the device in one call.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Types.h"
#include "engine/core/Texture2D.h"
#include "engine/effects/EffectsSupport.h"

namespace eng {
namespace {
// A pool beyond this is a data error, not a wish: it would only burn memory and time.
constexpr int kMaxPool = 10000;

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
}  // namespace

BlendMode ParticleConfig::blendMode() const {
    // GL_ONE / GL_ONE and GL_SRC_ALPHA / GL_ONE add light; everything else blends normally.
    if (blendDestination == 1 && (blendSource == 1 || blendSource == 770)) return BlendMode::Additive;
    return BlendMode::Alpha;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    // As with a bad file: a bad configuration gives a system that emits nothing.
    return createAutoreleasedBy<ParticleSystem>([&](ParticleSystem& p) {
        p.initWithConfig(config);
        return true;
    });
}

// The default configuration has a pool of 0 and a life of 0, so both the pool limit and the rate
// keep it from emitting.
bool ParticleSystem::init(const std::string& plistFile) {
    const ParticleConfig* c = cachedParticleConfig(plistFile);
    return initWithConfig(c ? *c : ParticleConfig{});  // a bad file emits nothing
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    config_ = config;
    // This must follow the copy above, as it writes the clamped count back into config_, and must
    // precede the rate, which is derived from that count: 100 particles living 2 seconds give 50
    // per second.
    setTotalParticles(config.maxParticles);
    if (config_.emissionRate >= 0) setEmissionRate(config_.emissionRate);
    else setEmissionRate(config_.life > 0 ? float(config_.maxParticles) / config_.life : 0);
    blend_ = config_.blendMode();
    if (!config_.textureFile.empty()) setTexture(loadTextureForEffects(config_.textureFile));
    active_ = true;
    scheduleUpdate();
    return true;
}

// Shrinking drops particles from the end of the pool at once. The emission rate stays as it was,
// even if it was derived from the old maximum. Reserving here spares addParticle any reallocation.
void ParticleSystem::setTotalParticles(int n) {
    if (n < 0 || n > kMaxPool) {
        logError("ParticleSystem: %d particles out of range; clamped", n);
        n = std::clamp(n, 0, kMaxPool);
    }
    config_.maxParticles = n;
    if (particles_.size() > size_t(n)) particles_.resize(size_t(n));
    particles_.reserve(size_t(n));
}

// A rate of 0 stands for "no emission" and keeps update from dividing by zero. Elapsed time also
// stands still at that rate, so the duration does not run out.
void ParticleSystem::setEmissionRate(float r) {
    emissionRate_ = std::isfinite(r) && r > 0 ? r : 0;
}

// Clearing the counter discards a partly accumulated emission. resetSystem starts emission again
// from zero.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Appends one particle without checking for room; update does that first. Each property is its
// base plus its variance times a random factor from -1 to 1, and the deltas are changes per second
// that reach the finish values as the life ends.
void ParticleSystem::addParticle() {
    const ParticleConfig& c = config_;
    Particle p{};
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * randomMinus1To1());
    p.pos = Vec2(c.sourcePosition.x + c.posVar.x * randomMinus1To1(),
                 c.sourcePosition.y + c.posVar.y * randomMinus1To1());
    p.startPos = getPosition();

    auto vary = [](const Color4F& base, const Color4F& var) {
        Color4F o;
        o.r = clamp01(base.r + var.r * randomMinus1To1());
        o.g = clamp01(base.g + var.g * randomMinus1To1());
        o.b = clamp01(base.b + var.b * randomMinus1To1());
        o.a = clamp01(base.a + var.a * randomMinus1To1());
        return o;
    };
    const Color4F start = vary(c.startColor, c.startColorVar);
    const Color4F end = vary(c.endColor, c.endColorVar);
    // A particle with no life still needs a divisor; it is discarded later in the same update.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = start;
    p.deltaColor = Color4F{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life};

    const float startSize = std::max(0.0f, c.startSize + c.startSizeVar * randomMinus1To1());
    p.size = startSize;
    // Otherwise a size going from 32 to 8 over 2 seconds changes by -12 per second.
    if (c.endSize == -1) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, c.endSize + c.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / life;
    }

    const float spinA = c.startSpin + c.startSpinVar * randomMinus1To1();
    const float spinB = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.rotation = spinA;
    p.deltaRotation = (spinB - spinA) / life;

    const float a = (c.angle + c.angleVar * randomMinus1To1()) * kDegToRad;
    const float speed = c.speed + c.speedVar * randomMinus1To1();
    // `dir` is a velocity, not a unit vector: angle 90 and speed 100 give about (0, 100).
    p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0)) return;
    if (active_ && emissionRate_ > 0) {
        const float every = 1.0f / emissionRate_;
        if (particles_.size() < size_t(config_.maxParticles)) emitCounter_ += dt;
        // At 50 per second a particle is due every 0.02 s. Steps of 1/60 s emit none in the first,
        // then one in the second with about 0.013 s carried over, so the rate holds on average
        // whatever the frame length.
        while (particles_.size() < size_t(config_.maxParticles) && emitCounter_ > every) {
            addParticle();
            emitCounter_ -= every;
        }
        // A full pool does not bank emissions for later.
        if (particles_.size() >= size_t(config_.maxParticles)) emitCounter_ = std::min(emitCounter_, every);
        elapsed_ += dt;
        // Checked after emitting, so even a duration of 0 gets one step of emission.
        if (config_.duration != -1 && config_.duration < elapsed_) stopSystem();
    }

    // Particles born in this step are moved too, by the full dt.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            // Radial acceleration points away from the emitter's origin, and tangential
            // acceleration is that direction turned 90° counter-clockwise.
            const Vec2 radial = p.pos.normalized();
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // Velocity changes before position, so this step's acceleration already counts in the
            // move; swapping the lines would alter every path.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;
            ++i;
        } else {
            // The last particle fills the gap, and `i` stays put so that it is processed next.
            // Removal is cheap but does not keep the spawn order, which is also the drawing order.
            particles_[i] = particles_.back();
            particles_.pop_back();
        }
    }

    // An endless system gets here only after stopSystem, and then only once its last particle has
    // died.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);  // may destroy this; nothing follows
    }
}

void ParticleSystem::draw(const DrawContext& ctx) {
    // Only geometry is skipped here; particle counts come from update and do not change.
    if (!ctx.device || particles_.empty() || ctx.device->discardsDrawing()) return;
    // Free particles live in the parent's space: undo this node's own transform.
    const Affine space = positionType_ == PositionType::Free ? ctx.world * nodeToParentTransform().inverse() : ctx.world;
    const float opacity = float(getOpacity()) / 255.0f * float(ctx.opacity) / 255.0f;
    // Same corner order as offs below: bottom-left, bottom-right, top-left, top-right.
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    vertices_.clear();
    vertices_.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        const Vec2 centre = positionType_ == PositionType::Free ? p.startPos + p.pos : p.pos;
        const float h = p.size * 0.5f;
        const float r = -p.rotation * kDegToRad;  // clockwise positive
        const float cr = std::cos(r), sr = std::sin(r);
        Color4F col{clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b), clamp01(p.color.a) * opacity};
        const Color4B c = col.toBytes();
        const Vec2 offs[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            Vec2 o(offs[k].x * cr - offs[k].y * sr, offs[k].x * sr + offs[k].y * cr);
            v[k] = Vertex{space.apply(centre + o), uvs[k], c};
        }
        // Quads out of view are left out one by one, so the batch may be smaller than the reserved
        // space.
        if (!ctx.shows(boundsOf(v, 4))) continue;
        for (int k : {0, 1, 2, 1, 3, 2}) vertices_.push_back(v[k]);
    }
    if (!vertices_.empty()) ctx.device->drawTriangles(texture_.get(), vertices_.data(), vertices_.size(), blend_);
}

}  // namespace eng
