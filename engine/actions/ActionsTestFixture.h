#pragma once
// Shared by the action tests: a running scene with one node, stepped in 1/60 s frames.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace eng::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        frames(1);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { resetEngineState(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().step(kFrame);
    }
    // Frames stepped since the fixture's node was created.
    unsigned long frame() const { return Director::instance().getTotalFrames() - 1; }

    Scene* scene = nullptr;
    Node* node = nullptr;
};

}  // namespace eng::testing
