#include <gtest/gtest.h>

#include "engine/effects/EffectsTestSupport.h"
#include "engine/core/Texture2D.h"
#include "engine/effects/ParticleSystem.h"

#include <fstream>

#include "engine/base/ScratchDir.h"

using namespace eng;

namespace {

class ParticleTest : public eng::test::SceneTest {};

// Endless emission limited by the pool: 100 per second with a life of 1 s would keep 100 alive,
// but only 50 fit.
ParticleConfig steady() {
    ParticleConfig c;
    c.maxParticles = 50;
    c.emissionRate = 100;
    c.life = 1;
    c.duration = -1;
    c.startSize = 8;
    return c;
}

TEST_F(ParticleTest, CountsAfterStopAndReset) {
    ParticleSystem* ps = ParticleSystem::createWithConfig(steady());
    scene->addChild(ps);
    frames(18);  // 0.3 s at 100 per second
    EXPECT_NEAR(int(ps->getParticleCount()), 30, 1);
    frames(22);  // the pool of 50 is full after 0.5 s, and nothing dies before 1 s
    EXPECT_EQ(ps->getParticleCount(), 50u);
    EXPECT_TRUE(ps->isActive());

    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    // About 1.17 s have passed since the start. Particles born in the first 0.17 s are gone, while
    // those born up to 0.5 s still live.
    frames(30);  // no new ones; the old ones run out
    EXPECT_LT(ps->getParticleCount(), 50u);
    EXPECT_GT(ps->getParticleCount(), 0u);
    // Now at about 1.83 s, past the 1.5 s at which the last particle dies.
    frames(40);
    EXPECT_EQ(ps->getParticleCount(), 0u);

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
    // 6 frames are 0.1 s, which at 100 per second gives 10.
    frames(6);
    EXPECT_NEAR(int(ps->getParticleCount()), 10, 1);
    ps->resetSystem();  // restarting a live system drops what it had
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST_F(ParticleTest, FiniteDurationEndsEmissionAndMayRemoveTheSystem) {
    ParticleConfig c = steady();
    c.duration = 0.2f;
    c.life = 0.5f;
    c.emissionRate = -1;  // from the pool and the life: 50 / 0.5 = 100 per second
    ParticleSystem* ps = ParticleSystem::createWithConfig(c);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 100);
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps);
    // 13 frames are about 0.217 s, just past the 0.2 s of emission, which yields 0.2 × 100 = 20
    // particles.
    frames(13);
    EXPECT_FALSE(ps->isActive());
    EXPECT_NEAR(int(ps->getParticleCount()), 20, 1);
    // Holds a reference across the automatic removal, so that the system can still be read after
    // the scene lets go of it.
    RefPtr<ParticleSystem> keep(ps);
    // 44 frames in all are about 0.73 s; the last particle, born by 0.2 s, dies by 0.7 s.
    frames(31);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), nullptr);
}

TEST_F(ParticleTest, ParticlesMoveBySpeedAndGravityAndStayWhereEmitted) {
    ParticleConfig c;
    c.maxParticles = 1;
    // With a pool of one, this high rate fills it in the first frame, and the long life keeps that
    // same particle to the end.
    c.emissionRate = 1000;
    c.life = 10;
    c.angle = 90;  // straight up
    c.speed = 120;
    c.gravity = Vec2(0, -120);
    ParticleSystem* ps = ParticleSystem::createWithConfig(c);
    ps->setPosition(100, 100);
    scene->addChild(ps);
    frames(1);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    frames(60);  // about one second: up 120 t − 60 t², so near 60, and the upward speed is spent
    // The position is an offset from the emission point, which startPos keeps: x stays near 0
    // although the emitter stands at 100.
    const auto& p = ps->getParticles()[0];
    EXPECT_NEAR(p.pos.y, 60, 3);
    EXPECT_NEAR(p.dir.y, 0, 3);
    EXPECT_NEAR(p.pos.x, 0, 1e-3);
    EXPECT_EQ(p.startPos, Vec2(100, 100));
    ps->setPosition(300, 0);  // a free particle does not follow the emitter
    frames(1);
    EXPECT_EQ(ps->getParticles()[0].startPos, Vec2(100, 100));
}

TEST_F(ParticleTest, OutOfRangePoolIsClampedAndLogged) {
    ParticleConfig c = steady();
    c.maxParticles = -5;
    ParticleSystem* ps = ParticleSystem::createWithConfig(c);
    scene->addChild(ps);
    frames(10);
    // The negative pool size ends up as an empty pool, so nothing is emitted.
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_GE(logErrorCount(), 1);
}

}  // namespace

namespace {

TEST_F(ParticleTest, ReadsParticleFiles) {
    ParticleConfig c;
    ASSERT_TRUE(loadParticleConfig(eng::test::kEffectsData + "sparks.plist", c));
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_EQ(c.emissionRate, -1);  // absent: from the pool and the life
    EXPECT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.2f);
    EXPECT_FLOAT_EQ(c.angleVar, 20);
    EXPECT_EQ(c.gravity, Vec2(0, -300));
    EXPECT_FLOAT_EQ(c.tangentialAccelVar, 2);
    EXPECT_EQ(c.posVar, Vec2(7, 0));
    EXPECT_EQ(c.endSize, -1);
    EXPECT_EQ(c.startColor, (Color4F{1, 0.5f, 0, 1}));
    EXPECT_EQ(c.endColor.a, 1);  // clamped to 0–1, and logged
    EXPECT_EQ(logErrorCount(), 1);
    EXPECT_EQ(c.blendMode(), BlendMode::Additive);
    EXPECT_EQ(c.textureFile, eng::test::kEffectsData + "spark.png");

    ParticleSystem* ps = ParticleSystem::create(eng::test::kEffectsData + "sparks.plist");
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
    // The rate is derived as pool / life, so 40 particles at 50 per second mean a life of 0.8 s.
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 50);
    scene->addChild(ps);
    frames(30);
    // Half a second at 50 per second emits about 25, so the bound leaves a wide margin.
    EXPECT_GT(ps->getParticleCount(), 10u);
    for (auto& p : ps->getParticles()) EXPECT_FLOAT_EQ(p.size, 12);  // −1 keeps the start size

    // The alpha clamped above has already logged errors, which would satisfy the last check.
    resetLogErrorCount();
    ParticleSystem* none = ParticleSystem::create(eng::test::kEffectsData + "missing.plist");
    scene->addChild(none);
    frames(5);
    EXPECT_EQ(none->getParticleCount(), 0u);
    EXPECT_GE(logErrorCount(), 1);
}

}  // namespace

namespace {

void writePool(const std::string& path, int maxParticles) {
    std::ofstream(path) << "<plist><dict><key>maxParticles</key><real>" << maxParticles
                        << "</real><key>particleLifespan</key><real>1</real></dict></plist>";
}

// A file is parsed once per name: later systems share the parse even if the file changes,
// until the cache is cleared. A file that could not be read is not remembered as bad.
TEST_F(ParticleTest, ParsedFilesAreKeptByNameUntilCleared) {
    eng::ScratchDir dir("kwafe-particles");
    const std::string file = (dir / "pool.plist").string();
    EXPECT_EQ(ParticleSystem::create(file)->getTotalParticles(), 0);  // missing: emits nothing
    EXPECT_GE(logErrorCount(), 1);
    writePool(file, 12);
    EXPECT_EQ(ParticleSystem::create(file)->getTotalParticles(), 12);
    writePool(file, 30);
    EXPECT_EQ(ParticleSystem::create(file)->getTotalParticles(), 12);
    EXPECT_EQ(cachedParticleConfig(file), cachedParticleConfig(file));
    clearParticleConfigCache();
    EXPECT_EQ(ParticleSystem::create(file)->getTotalParticles(), 30);
    clearParticleConfigCache();
}

}  // namespace
