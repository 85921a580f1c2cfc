#pragma once
// Shared set-up of the content tests: assets from testdata/, a clean director and empty caches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"

namespace eng {

// A null device that keeps every triangle it is given.
class RecordingDevice : public NullRenderDevice {
public:
    bool discardsDrawing() const override { return false; }
    struct Draw {
        const Texture2D* texture;
        std::vector<Vertex> vertices;
        BlendMode blend;
    };
    void drawTriangles(const Texture2D* t, const Vertex* v, size_t n, BlendMode b) override {
        draws.push_back({t, std::vector<Vertex>(v, v + n), b});
    }
    std::vector<Draw> draws;
};

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        FileUtils::instance().setAssetRoot(KWAFE_SOURCE_DIR "/engine/content/testdata");
        TextureCache::instance().setLockStep(true);
    }
    void TearDown() override {
        resetEngineState();
        Director::instance().setRenderDevice(nullptr);
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::instance().step(1.0f / 60.0f);
    }

    // Installs a recording device for this test (the fixture puts a null one back).
    static RecordingDevice& record() {
        auto d = std::make_unique<RecordingDevice>();
        RecordingDevice& ref = *d;
        Director::instance().setRenderDevice(std::move(d));
        return ref;
    }
};

}  // namespace eng
