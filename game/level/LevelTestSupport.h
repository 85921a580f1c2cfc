#pragma once
// A level run on the actor stage, built the way the loading screen builds it: for the profile's
// mode and level, on map 0, stepped one frame once started.
#include <gtest/gtest.h>

#include "game/SpriteObject/ActorTestSupport.h"
#include "game/frame/GlobalState.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapNode.h"

class LevelStage : public ActorStage {
public:
    void SetUp() override {
        ActorStage::SetUp();
        gMapId = 0;  // as after the loading screen of map 0
    }

    // A held track hands over no events, so only what a test adds is on the map; held groups
    // (monster and coin groups) spawn nothing either, so only what a test does is counted.
    LevelLayer* startLevel(bool holdTrack = true, bool holdGroups = false) {
        level_ = LevelLayer::create();
        if (!level_) {
            ADD_FAILURE() << "the level could not be built";
            return nullptr;
        }
        scene_->addChild(level_, 1);
        level_->setLevelStart();
        if (holdTrack) level_->getMapNode()->pauseMapEventMove();
        if (holdGroups) {
            level_->setAddMPause(true);
            level_->setAddMoneyPause(true);
        }
        frames(1);
        return level_;
    }

    LevelLayer* level_ = nullptr;
};
