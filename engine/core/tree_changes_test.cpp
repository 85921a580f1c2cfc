// Tree changes made from the tree's own call-backs: a node removes itself, a sibling or its
// parent while it enters, exits, is cleaned up, runs an action, fires a timer or takes a touch.
// Under AddressSanitizer any use of a freed node fails the run; here the tree must also stay
// consistent and every node must be freed exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"

namespace {

using namespace eng;

constexpr float kTreeFrame = 1.0f / 60.0f;

enum class Hook { Enter, Exit, Cleanup, Action, Timer, Touch };
enum class Victim { Self, Sibling, Parent };

const char* name(Hook h) {
    const char* n[] = {"onEnter", "onExit", "cleanup", "action", "timer", "touch"};
    return n[int(h)];
}
const char* name(Victim v) {
    const char* n[] = {"itself", "a sibling", "its parent"};
    return n[int(v)];
}

int gAlive = 0;

struct Counted : Layer {
    Counted() { ++gAlive; }
    ~Counted() override { --gAlive; }
};

// Runs a function once, on its first step.
struct Call : Action {
    std::function<void()> fn;
    bool done = false;
    void step(float) override {
        done = true;
        fn();
    }
    bool isDone() const override { return done; }
    Action* clone() const override { return nullptr; }
};

struct Actor : Counted {
    Hook hook = Hook::Enter;
    Victim victim = Victim::Self;
    Node* sibling = nullptr;
    bool armed = false;
    int acted = 0;

    void act() {
        if (!armed) return;
        armed = false;
        switch (victim) {
            case Victim::Self: removeFromParent(); break;
            case Victim::Sibling: sibling->removeFromParent(); break;
            case Victim::Parent: getParent()->removeFromParent(); break;
        }
        ++acted;  // still alive here: the tree change holds it until it returns
    }
    void onEnter() override {
        Counted::onEnter();
        if (hook == Hook::Enter) act();
    }
    void onExit() override {
        Counted::onExit();
        if (hook == Hook::Exit) act();
    }
    void cleanup() override {
        Counted::cleanup();
        if (hook == Hook::Cleanup) act();
    }
    bool onTouchBegan(Touch*) override {
        if (hook == Hook::Touch) act();
        return true;
    }
};

template <class T>
T* make() {
    auto* n = new T;
    n->init();
    n->autorelease();
    return n;
}

// Every child names its parent, and a node runs exactly when it hangs under the running scene.
void expectConsistent(const Node* n, bool running) {
    EXPECT_EQ(n->isRunning(), running) << "tag " << n->getTag();
    for (const Node* c : n->getChildren()) {
        EXPECT_EQ(c->getParent(), n) << "tag " << c->getTag();
        expectConsistent(c, running);
    }
}

bool contains(const Node* root, int tag) {
    if (root->getTag() == tag) return true;
    for (const Node* c : root->getChildren())
        if (contains(c, tag)) return true;
    return false;
}

TEST(TreeChanges, HandlersRemoveThemselvesASiblingOrTheirParent) {
    const Hook hooks[] = {Hook::Enter, Hook::Exit, Hook::Cleanup, Hook::Action, Hook::Timer, Hook::Touch};
    const Victim victims[] = {Victim::Self, Victim::Sibling, Victim::Parent};
    enum { kHolder = 1, kActor = 2, kSibling = 3 };
    auto& d = Director::instance();
    for (Hook hook : hooks)
        for (Victim victim : victims) {
            SCOPED_TRACE(std::string("a node removes ") + name(victim) + " from " + name(hook));
            d.reset();
            const int asserts = assertCount();
            auto* scene = Scene::create();
            d.runWithScene(scene);
            d.step(kTreeFrame);

            auto* holder = make<Counted>();
            holder->setTag(kHolder);
            auto* actor = make<Actor>();
            actor->setTag(kActor);
            actor->hook = hook;
            actor->victim = victim;
            auto* sibling = make<Counted>();
            sibling->setTag(kSibling);
            actor->sibling = sibling;
            holder->addChild(sibling);
            holder->addChild(actor);
            if (hook == Hook::Touch) {
                actor->setTouchMode(TouchMode::OneByOne);
                actor->setTouchEnabled(true);
            }
            // From here the tree alone owns them (the holder, while off stage, this test).
            RefPtr<Node> offStage(holder);
            if (hook != Hook::Enter) scene->addChild(holder);
            AutoreleasePool::instance().drain();
            if (hook != Hook::Enter) offStage.reset();

            actor->armed = true;
            switch (hook) {
                case Hook::Enter:
                    scene->addChild(holder);
                    offStage.reset();
                    break;
                case Hook::Exit: holder->removeChild(actor, false); break;
                case Hook::Cleanup: holder->removeChild(actor, true); break;
                case Hook::Action: {
                    auto* call = new Call;
                    call->fn = [actor] { actor->act(); };
                    actor->runAction(call);
                    call->release();
                    break;
                }
                case Hook::Timer: actor->scheduleOnce("act", [actor](float) { actor->act(); }, 0); break;
                case Hook::Touch: d.handleTouches(TouchDispatcher::Phase::Began, {{1, Vec2(10, 10)}}); break;
            }
            d.step(kTreeFrame);
            d.step(kTreeFrame);

            const int victimTag = victim == Victim::Self ? kActor : victim == Victim::Sibling ? kSibling : kHolder;
            EXPECT_FALSE(contains(scene, victimTag));
            expectConsistent(scene, true);
            EXPECT_EQ(assertCount(), asserts) << "a node was released more often than it was retained";
            d.reset();
            AutoreleasePool::instance().drain();
            EXPECT_EQ(gAlive, 0) << "nodes leaked";
        }
}

// Removing every child while one of them removes a sibling, and while one adds a new child.
TEST(TreeChanges, RemovingAllChildrenCopesWithHandlersThatChangeTheList) {
    auto& d = Director::instance();
    d.reset();
    auto* scene = Scene::create();
    d.runWithScene(scene);
    d.step(kTreeFrame);
    auto* parent = make<Counted>();
    scene->addChild(parent);
    auto* first = make<Actor>();
    first->hook = Hook::Exit;
    first->victim = Victim::Sibling;
    auto* second = make<Counted>();
    first->sibling = second;
    parent->addChild(first);
    parent->addChild(second);
    struct Adder : Counted {
        Node* into = nullptr;
        void onExit() override {
            Counted::onExit();
            if (into) into->addChild(make<Counted>(), 0, 42);
        }
    };
    auto* adder = make<Adder>();
    adder->into = parent;
    parent->addChild(adder);
    AutoreleasePool::instance().drain();
    first->armed = true;
    const int asserts = assertCount();

    parent->removeAllChildren();
    ASSERT_EQ(parent->getChildrenCount(), 1u) << "the child added on the way stays";
    EXPECT_EQ(parent->getChildren()[0]->getTag(), 42);
    expectConsistent(scene, true);
    EXPECT_EQ(assertCount(), asserts);
    d.reset();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(gAlive, 0);
}

// Entries belong to the node, not to its address: a node made where a freed one lay (with
// paused timers and actions left behind) starts with none and runs its own.
TEST(TreeChanges, ANewNodeAtAFreedNodesAddressInheritsNothing) {
    auto& d = Director::instance();
    d.reset();
    auto* scene = Scene::create();
    d.runWithScene(scene);
    d.step(kTreeFrame);
    const void* freedAt = nullptr;
    int oldFired = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Off stage: its timer and action are registered paused.
        auto* old = new Node;
        old->schedule("tick", [&](float) { ++oldFired; });
        auto* call = new Call;
        call->fn = [&] { ++oldFired; };
        old->runAction(call);
        call->release();
        freedAt = old;
        old->release();
        auto* fresh = new Node;
        const bool reused = fresh == freedAt;
        EXPECT_FALSE(fresh->isScheduled("tick"));
        EXPECT_EQ(fresh->numberOfRunningActions(), 0u);
        int fired = 0;
        fresh->schedule("tick", [&](float) { ++fired; });
        scene->addChild(fresh);
        fresh->release();
        d.step(kTreeFrame);
        EXPECT_EQ(fired, 1) << "a paused entry of the freed node was picked up";
        fresh->removeFromParent();
        if (reused) break;  // the case that matters was seen
    }
    EXPECT_EQ(oldFired, 0);
}

}  // namespace
