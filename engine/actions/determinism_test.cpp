// A small scene with actions, schedules and touches, stepped for a few hundred frames; its state
// hashes to a fixed value. Any change to the timing semantics (frame order, when actions and
// timers start, eases, touch order) changes the hash: update it only on purpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace {

using namespace eng;

uint64_t fnv(uint64_t h, const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

void hashTree(const Node* n, uint64_t& h) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d|%.3f,%.3f|%.3f,%.3f|%.2f|%d%d|%u|%zu;", n->getTag(), n->getPositionX(),
                  n->getPositionY(), n->getScaleX(), n->getScaleY(), n->getRotation(), n->isVisible(), n->isRunning(),
                  unsigned(n->getOpacity()), n->getChildrenCount());
    h = fnv(h, buf);
    for (const Node* c : n->getChildren()) hashTree(c, h);
}

struct Tapper : Layer {
    int spawned = 0;
    bool onTouchBegan(Touch* t) override {
        // Each tap spawns a node that jumps to the tap and fades away.
        auto* n = Node::create();
        n->setTag(100 + spawned++);
        n->setPosition(400, 0);
        addChild(n);
        n->runAction(Sequence::create(JumpTo::create(0.4f, t->getLocation(), 60, 2), FadeOut::create(0.25f),
                                      RemoveSelf::create()));
        return true;
    }
};

TEST(Determinism, GoldenSceneHash) {
    auto& d = Director::instance();
    d.reset();
    seedRandom(7);
    auto* scene = Scene::create();
    auto* tapper = new Tapper;
    tapper->init();
    tapper->setTouchMode(TouchMode::OneByOne);
    tapper->setTouchEnabled(true);
    scene->addChild(tapper);
    tapper->release();

    auto* runner = Node::create();
    runner->setTag(1);
    tapper->addChild(runner, 2);
    runner->runAction(RepeatForever::create(Sequence::create(
        EaseOut::create(MoveBy::create(0.33f, {0, 170}), 2), EaseIn::create(MoveBy::create(0.33f, {0, -170}), 2),
        DelayTime::create(0.1f))));
    auto* spinner = Node::create();
    spinner->setTag(2);
    tapper->addChild(spinner, -1);
    spinner->runAction(Spawn::create(RotateBy::create(2.0f, 720), Blink::create(1.5f, 6),
                                     ScaleTo::create(1.2f, 2.0f, 0.5f)));
    int ticks = 0;
    tapper->schedule("wave", [&](float) {
        ++ticks;
        auto* n = Node::create();
        n->setTag(50 + ticks);
        n->setPosition(float(random48() % 800), 400);
        tapper->addChild(n, ticks % 3);
        n->runAction(Sequence::create(EaseSineInOut::create(MoveBy::create(0.8f, {-300, -200})), RemoveSelf::create()));
    }, 0.25f, 12, 0.5f);

    // An effect that draws from the effects' source every frame: it must not change what the
    // game's source gives the wave above (the hash stays), and both sources end at fixed states.
    double sparkle = 0;
    tapper->schedule("sparkle", [&](float) { sparkle += randomMinus1To1(); });

    d.runWithScene(scene);
    uint64_t h = 1469598103934665603ULL;
    using P = TouchDispatcher::Phase;
    for (int f = 1; f <= 300; ++f) {
        if (f % 45 == 0) d.handleTouches(P::Began, {{f, {float(f % 700), float(100 + f % 300)}}});
        if (f % 45 == 2) d.handleTouches(P::Ended, {{f - 2, {float(f % 700), float(100 + f % 300)}}});
        d.step(1.0f / 60.0f);
        if (f % 10 == 0) hashTree(scene, h);
    }
    EXPECT_EQ(ticks, 13);
    EXPECT_EQ(tapper->spawned, 6);
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    EXPECT_EQ(std::string(hex), "c942f45dc0d4bdb9") << "scene state hash changed";
    std::snprintf(hex, sizeof hex, "%012llx", static_cast<unsigned long long>(gameRandom().state()));
    EXPECT_EQ(std::string(hex), "8863142220fd") << "the game's random sequence changed";
    std::snprintf(hex, sizeof hex, "%012llx", static_cast<unsigned long long>(effectRandom().state()));
    EXPECT_EQ(std::string(hex), "b2c3f478376b") << "the effects' random sequence changed";
    EXPECT_NE(sparkle, 0.0);
    d.reset();
}

}  // namespace
