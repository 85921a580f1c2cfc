// The threading rule: workers never touch nodes; they compute from value snapshots and hand
// their results to the engine thread through the director's queue, drained once a step.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/Sanitizers.h"
#include "engine/base/Thread.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace {

using namespace eng;

TEST(EngineThread, WorkersHandResultsBackThroughTheEngineQueue) {
    auto& d = Director::instance();
    d.reset();
    auto* scene = Scene::create();
    d.runWithScene(scene);
    std::vector<Node*> nodes;
    for (int i = 0; i < 8; ++i) {
        auto* n = Node::create();
        n->setPosition(float(i), 0);
        scene->addChild(n);
        nodes.push_back(n);
    }
    d.step(1.0f / 60);

    // Snapshots by value, taken on the engine thread.
    std::vector<Vec2> positions;
    for (Node* n : nodes) positions.push_back(n->getPosition());
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (size_t i = 0; i < positions.size(); ++i)
        workers.emplace_back([&, i, p = positions[i]] {
            const Vec2 moved(p.x * 10, 5);
            d.engineQueue().post([&, i, moved] {
                EXPECT_TRUE(onEngineThread());
                nodes[i]->setPosition(moved);
            });
            ++finished;
        });
    for (auto& w : workers) w.join();
    ASSERT_EQ(finished.load(), 8);
    // Nothing lands before the engine thread drains the queue.
    EXPECT_EQ(nodes[3]->getPositionX(), 3.0f);
    d.pause();  // delivered while paused too
    d.step(1.0f / 60);
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->getPosition(), Vec2(float(i) * 10, 5));
    EXPECT_TRUE(d.engineQueue().empty());
    d.reset();
}

#if !defined(NDEBUG) && !defined(KWAFE_TSAN)
TEST(EngineThreadDeathTest, DebugBuildsStopAtANodeTouchedOffTheEngineThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* n = new Node;
    EXPECT_DEATH(std::thread([n] { n->retain(); }).join(), "off the engine thread: retain");
    EXPECT_DEATH(std::thread([n] { n->addChild(Node::create()); }).join(), "off the engine thread");
    n->release();
}
#endif

}  // namespace
