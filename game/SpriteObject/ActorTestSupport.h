#pragma once
// A level-like stage for actor tests: the real director with the null render device, the
// generated asset tree, a fresh profile, and a scene holding a map node, stepped at 1/60 s.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ScratchDir.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Recorder.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"

class ActorStage : public testing::Test {
public:
    void SetUp() override {
        resetGameState();
        eng::Director& d = eng::Director::instance();
        d.setRenderDevice(std::make_unique<eng::NullRenderDevice>());
        eng::FileUtils::instance().setAssetRoot(KWAFE_BUILD_DIR "/assets");
        eng::FileUtils::instance().setWritablePath(scratch_.str());
        eng::seedRandom(7);
        profile()->parseXml(HeroConfigData().toXml());
        profile()->gameMode = 0;
        ToolsFun::sharedTools();
        // What a level loads before its actors appear.
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("heroSprites/heroItem1B.plist");
        scene_ = eng::Scene::create();
        map_ = eng::Node::create();
        scene_->addChild(map_, -1);
        d.runWithScene(scene_);
        frames(1);
    }
    void TearDown() override {
        if (expectCleanLog_) {
            EXPECT_EQ(eng::logErrorCount(), 0);
        }
        resetGameState();
    }

    static HeroConfigData* profile() { return HeroConfigData::sharedHeroConfigData(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::instance().step(1.0f / 60);
    }
    // Steps until `done` holds; the number of frames it took, or -1 after `limit` frames.
    int stepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (done()) return i;
        }
        return -1;
    }

    const std::vector<std::string>& sounds() const { return recorder_.effects(); }
    int soundCount(const std::string& name) const {
        int n = 0;
        for (const std::string& s : sounds()) n += s == name;
        return n;
    }

    eng::Recorder recorder_;
    eng::ScratchDir scratch_{"kwafe-actors"};
    eng::Scene* scene_ = nullptr;
    eng::Node* map_ = nullptr;
    bool expectCleanLog_ = true;
};
