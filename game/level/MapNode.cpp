/*
 * Builds a level's background layers, moves them frame by frame and holds the plumbing for shakes,
 * coins and the event track. init loads the frames and creates the empty layer nodes, so it has to
 * run before moveInit, which puts images into them and schedules bkgMove. Speed changes just
 * rewrite the numbers in layers_, and the next bkgMove step picks them up. Shakes move the map
 * node itself, so they do not disturb the layers' scroll positions.
 */
#include "game/level/MapNode.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/LoadingLayer.h"
#include "game/frame/ToolsFun.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapEvents.h"
#include "game/SpriteObject/MySpriteManager.h"

namespace {

// Sheets a level preloads; challenge runs and the first story level use only the first eight.
constexpr const char* kSheets[14] = {
    "monsters/monsterImages.plist", "heroSprites/proEffect.plist", "heroSprites/heroItem1B.plist",
    "ui/mainUi/ganTanHao.plist",    "monsters/mDeadEffect1.plist", "monsters/monster3.plist",
    "monsters/monster5.plist",      "tips/gameTips.plist",         "monsters/monster6.plist",
    "monsters/monster9.plist",      "monsters/monster10.plist",    "monsters/monster11.plist",
    "monsters/mDeffect9.plist",     "monsters/mDead9Effect.plist"};

// The two moves of one shake: out by (a, a), back by (−a, −a).
eng::FiniteTimeAction* shakeMove(int amplitude, double period, int sign) {
    // Each way takes half the period: amplitude 16 and period 0.04 give (16, 16) in 0.02 s, then
    // the same distance back.
    return eng::MoveBy::create(float(period / 2), eng::Vec2(float(sign * amplitude), float(sign * amplitude)));
}

}  // namespace

int MapNode::layerCountOf(int mapIndex) { return mapIndex >= 0 && mapIndex <= 4 ? 3 : 0; }

MapNode* MapNode::create() { return eng::createAutoreleased<MapNode>(); }

MapNode::MapNode() = default;
MapNode::~MapNode() = default;

bool MapNode::init() {
    if (!Node::init()) return false;
    auto& frames = eng::SpriteFrameCache::instance();
    // gMapId has to be set before create(), because moveInit later looks up the layer images of
    // sets 0 and 1 by frame name among these frames.
    if (gMapId >= 0 && gMapId <= 1) frames.addSpriteFramesWithFile(formatInts("bkg/mapBkg%d.plist", gMapId));

    const HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    const int mode = hero->gameMode.load();
    const bool allSheets = mode == 2 || (mode == 0 && hero->currentLevel != 0);
    for (int i = 0; i < (allSheets ? 14 : 8); ++i) frames.addSpriteFramesWithFile(kSheets[i]);
    frames.addSpriteFramesWithFile(
        formatInts("heroSprites/loli%d.plist", LoadingLayer::heroSheetOf(mode, hero->currentLevel, hero->character)));

    // The coins share the item frames' texture; the monster batch only keeps its texture loaded.
    eng::SpriteFrame* coin = frames.spriteFrameByName("item0_0.png");
    itemBatch_ = eng::SpriteBatchNode::createWithTexture(coin ? coin->getTexture() : nullptr, 50);
    if (!itemBatch_) {
        eng::logError("MapNode: no coin frame \"item0_0.png\"; coins are added to the map itself");
    }
    if (eng::SpriteBatchNode* monsters = eng::SpriteBatchNode::create("monsters/monsterImages.png", 50))
        addChild(monsters, 3);
    if (itemBatch_) addChild(itemBatch_, 3);

    // All five nodes exist even when a set fills three or none, so getLayer(i).node is usable for
    // any valid i. The z orders run from -1 to 3.
    for (int i = 0; i < kLayerCount; ++i) {
        layers_[size_t(i)] = BkgNode{eng::Node::create(), i, 0, 0, 0};
        addChild(layers_[size_t(i)].node, i - 1, kLayerTagBase + i);
    }

    if (mode == 0 && hero->currentLevel == 5) {
        if (eng::Sprite* plane = eng::Sprite::create("heroSprites/ridePlane.png")) {
            plane->setFlipX(true);
            plane->setPosition(350 * gScaleY, 90 * gScaleY);
            addChild(plane, kPlaneZ);
        }
    }
    return true;
}

eng::Node* MapNode::createStillBackdrop(int index) {
    // Sets 0 and 1 are the layered ones and 5 to 9 have no layers, which leaves 2 to 4. The result
    // is also null when the picture cannot be loaded.
    if (index <= 1 || layerCountOf(index) == 0) return nullptr;
    eng::Sprite* still = eng::Sprite::create(formatInts("bkg/mapBkg%d.jpg", index));
    if (still) still->setAnchorPoint(eng::Vec2(0, 0));
    return still;
}

void MapNode::moveInit(int index) {
    mapIndex_ = index;
    layerCount_ = layerCountOf(index);
    // Sets 5 to 9 are known sets without layers and pass silently; a number outside 0 to 9 is
    // logged.
    if (layerCount_ == 0 && (index < 0 || index > 9)) eng::logError("MapNode: unknown background set %d", index);
    for (int i = 0; i < layerCount_; ++i) {
        BkgNode& layer = layers_[size_t(i)];
        // The ground's speed follows the screen scale: at a gScaleY of 2/3, 630 becomes 420.
        // Layers 0 and 1 get a fixed 30 and 70.
        layer.baseSpeed = i == kGroundLayer ? int((30 + 80 + 520) * gScaleY) : 30 + 40 * i;
        layer.speed = layer.baseSpeed;
        eng::Sprite* a = nullptr;
        eng::Sprite* b = nullptr;
        // Sets 0 and 1 have a frame of their own per layer; the later sets use one picture for all
        // their layers, so the file name does not depend on i.
        if (index <= 1) {
            const std::string frame = formatInts("bkg%d_%d.png", index, i);
            a = eng::Sprite::createWithSpriteFrameName(frame);
            b = eng::Sprite::createWithSpriteFrameName(frame);
        } else {
            const std::string file = formatInts("bkg/mapBkg%d.jpg", index);
            a = eng::Sprite::create(file);
            b = eng::Sprite::create(file);
        }
        if (!a || !b) {
            // The scroll step skips a layer without its image.
            eng::logError("MapNode: background set %d has no image for layer %d", index, i);
            continue;
        }
        for (eng::Sprite* s : {a, b}) s->setAnchorPoint(eng::Vec2(0, 0));
        a->setPosition(0, 0);
        // The second copy starts one width to the right. Once the node has moved left by that
        // width, this copy stands where the first one began, so jumping back to 0 does not show.
        b->setPosition(a->getContentSize().width, 0);
        layer.node->addChild(a, i, kImageATag);
        layer.node->addChild(b, i, kImageBTag);
        layer.width = int(a->getContentSize().width);
    }
    // Scheduled even when the set has no layers, because bkgMove also steps the level's monsters
    // and items.
    schedule(&MapNode::bkgMove);
}

void MapNode::bkgMove(float dt) {
    for (int i = 0; i < layerCount_; ++i) {
        BkgNode& layer = layers_[size_t(i)];
        eng::Node* a = layer.node->getChildByTag(kImageATag);
        if (!a) continue;
        const float width = a->getContentSize().width;
        // A ground speed of 420 at 60 frames a second moves the layer 7 points a step.
        const float x = layer.node->getPositionX() - float(layer.speed) * dt;
        // One image width gone: start over (the overshoot is dropped, not carried).
        if (x < -width || ToolsFun::sharedTools()->floatEquals(x, -width)) layer.node->setPositionX(0);
        else layer.node->setPosition(x, 0);
    }
    // Monsters and items move with the ground: only the level's own map drives its actors.
    if (LevelLayer* level = LevelLayer::sharedLevelLayer(); level && level->getMapNode() == this)
        if (MySpriteManager* manager = level->getSpriteManager()) manager->updateMySprite(dt);
}

void MapNode::resetMapMoveSpeed(float factor) {
    // Starts from the base speed, not the current one, so factors do not pile up and a factor of 1
    // restores normal speed.
    for (BkgNode& layer : layers_) layer.speed = int(float(layer.baseSpeed) * factor);
}

void MapNode::addMapInitSpeed(float step) {
    BkgNode& ground = layers_[kGroundLayer];
    // Tested before the step is added, so the last raise may pass the limit: in steps of 15 from
    // 420, the speed at 720 still rises to 735 and then stays.
    if (ground.baseSpeed > kMaxGroundBaseSpeed) return;
    ground.baseSpeed = int(float(ground.baseSpeed) + step);
    // The level it scrolls for shows the speed-up banner.
    if (auto* level = dynamic_cast<LevelLayer*>(getParent())) level->showAddSpeedTip(false);
    // Replaces the current speed as well, so a factor set earlier by resetMapMoveSpeed no longer
    // applies to the ground.
    ground.speed = ground.baseSpeed;
}

void MapNode::shake(double duration, int amplitude, double period) {
    auto* pair = eng::Sequence::create(shakeMove(amplitude, period, 1), shakeMove(amplitude, period, -1));
    eng::Action* action = eng::RepeatForever::create(pair);
    action->setTag(kShakeTag);
    // The old action, its end timer and its offset all have to go first. A leftover timer would
    // cut the new shake short, and a leftover offset would be carried along by the relative moves.
    stopActionByTag(kShakeTag);
    unschedule(&MapNode::stopShake);
    setPosition(0, 0);
    runAction(action);
    scheduleOnce(&MapNode::stopShake, float(duration));
}

void MapNode::stopShake(float) {
    // The shake repeats forever, so this is what ends it. It may stop halfway through a move,
    // hence the reset to the origin, which is taken as the map's resting place.
    stopActionByTag(kShakeTag);
    unschedule(&MapNode::stopShake);
    setPosition(0, 0);
}

void MapNode::shakeNum(int count, int amplitude, double period) {
    if (count < 0) return;
    std::vector<eng::FiniteTimeAction*> moves;
    moves.reserve(size_t(count + 1) * 2);
    // Runs count + 1 times, so 0 still gives one shake; 30 with a period of 0.04 gives 31 shakes
    // in 1.24 s. The sequence carries no tag, so stopShake does not stop it.
    for (int i = 0; i <= count; ++i) {
        moves.push_back(shakeMove(amplitude, period, 1));
        moves.push_back(shakeMove(amplitude, period, -1));
    }
    runAction(eng::Sequence::create(moves));
}

void MapNode::addMoneyItem(eng::Node* node) {
    if (!node) return;
    if (itemBatch_) itemBatch_->addChild(node);
    else addChild(node, 3);
}

void MapNode::initMapEventNode(const std::string& name) {
    // The first track stays for the life of the map; a later name is ignored and trackName_ keeps
    // matching the track.
    if (track_ || name == "endLessMode") return;
    trackName_ = name;
    track_ = std::make_unique<MapEvents>(name, this);
}

LevelEvent* MapNode::getMapEvent() { return track_ ? track_->getIsAbledEvent() : nullptr; }

// The track starts as a held one resumes.
void MapNode::startMapEventMove() { resumeMapEventMove(); }

void MapNode::resumeMapEventMove() {
    if (track_) track_->resumeMapAction();
}

void MapNode::pauseMapEventMove() {
    if (track_) track_->pauseMapAction();
}

bool MapNode::eventParseOver() const { return !track_ || track_->getAllHandedOut(); }

float MapNode::getMapEventParsePercent() const { return track_ ? track_->getMovePercent() : 0.0f; }

bool MapNode::getTrackFailed() const { return track_ && track_->getTrackFailed(); }
