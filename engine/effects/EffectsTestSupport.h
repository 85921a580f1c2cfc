#pragma once
// Shared fixture of the effect tests: a running scene stepped at the headless 1/60 s.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace eng::test {

inline const std::string kEffectsData = std::string(KWAFE_SOURCE_DIR) + "/engine/effects/testdata/";
inline constexpr float kFrame = 1.0f / 60.0f;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        frames(1);
    }
    void TearDown() override { resetEngineState(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().step(kFrame);
    }
    Scene* scene = nullptr;
};

}  // namespace eng::test
