/*
 * Runs one level from loading to leaving. Setup builds the map, hero, jump button and HUD, and
 * starting the run then creates the sprite manager, schedules the timers and starts the collision
 * thread. On each scheduled update a pending jump is taken first, then monsters are added, the
 * progress bar moves and contacts are tested. Pausing stops the collision thread and the director,
 * and resuming restarts both behind a countdown scene. Leaving stops timers, actions and the
 * thread before the nodes go, since the thread reads the actors and the hero.
 */
#include "game/level/LevelLayer.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/RenderTexture.h"
#include "engine/platform/Audio.h"
#include "engine/platform/MessageBridge.h"
#include "game/data/HeroConfigData.h"
#include "game/data/LevelData.h"
#include "game/data/SettingData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/LoadingLayer.h"
#include "game/frame/SceneFlow.h"
#include "game/frame/ToolsFun.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/SpriteObject/TouchSprite.h"
#include "game/level/LevelHud.h"
#include "game/level/MapEvents.h"
#include "game/level/MapNode.h"
#include "game/menus/CountDownLayer.h"
#include "game/menus/LevelPause.h"
#include "game/menus/LevelScene.h"
#include "game/menus/LevelSelectChallengeLayer.h"
#include "game/menus/LevelSelectLayer.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/StoreScene.h"

eng::CurrentInstance<LevelLayer> LevelLayer::s_shared;

namespace {
// Above the level itself, which startLevelIn() adds to the same parent at z 1.
constexpr int kPauseZ = 100;
}  // namespace

// Challenge indices count from 0 but file names from 1: big 0 and small 2 give
// "levelData/level1-3.tmx". The story level is used as it is, so 2 gives "levelData/level2.tmx".
std::string LevelLayer::trackNameFor(int mode, int currentLevel, int challengeBig, int challengeSmall) {
    char name[48];
    switch (mode) {
        case 0: std::snprintf(name, sizeof name, "levelData/level%d.tmx", currentLevel); break;
        case 1: std::snprintf(name, sizeof name, "levelData/level%d-%d.tmx", challengeBig + 1, challengeSmall + 1); break;
        // %c takes the 'M' and "ode" follows it, so the name is "endLessMode", with neither folder
        // nor extension. Every mode other than 0 and 1 lands here.
        default: std::snprintf(name, sizeof name, "endLess%code", 'M'); break;
    }
    return name;
}

// Not a plain +1: characters 1 and 3 map to heroes 4 and 2, while 0, 2 and anything from 4 up get
// character + 1 (2 gives 3).
int LevelLayer::heroIdOf(int character) {
    switch (character) {
        case 0: return 1;
        case 1: return 4;
        case 2: return 3;
        case 3: return 2;
        default: return character + 1;
    }
}

LevelLayer* LevelLayer::create() { return eng::createAutoreleased<LevelLayer>(); }

// The level joins the scene before it starts, because pausing and snapshots work through its
// parent. False means that nothing was started.
bool startLevelIn(eng::Node* scene) {
    LevelLayer* level = LevelLayer::create();
    if (!level || !scene) return false;
    scene->addChild(level, 1);
    level->setLevelStart();
    return true;
}

void pauseRunningLevel() {
    if (LevelLayer* level = LevelLayer::sharedLevelLayer()) level->pauseLevel(nullptr);
}

// Empty both without a current level and while the jump button is hidden or disabled.
std::optional<eng::Vec2> runningLevelJumpPoint() {
    const LevelLayer* level = LevelLayer::sharedLevelLayer();
    return level ? level->getJumpButtonPoint() : std::nullopt;
}

// The instance is registered here, so code that runs during init() can already find the level.
LevelLayer::LevelLayer() {
    s_shared.set(this);
    if (SettingData::sharedSettingData()->musicEnabled)
        eng::Audio::instance().playBackgroundMusic("music/bkgMusic2.mp3", true);
}

// On false the object may be half built, which is why the destructor checks the map and the hero
// before using them.
bool LevelLayer::init() {
    if (!DrawLines::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);

    // The still backdrop is optional and lies one step behind the map, at -2 against -1.
    if (eng::Node* still = MapNode::createStillBackdrop(gMapId)) addChild(still, -2);
    map_ = MapNode::create();
    addChild(map_.get(), -1);
    map_->moveInit(gMapId);

    const HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    map_->initMapEventNode(trackNameFor(hero->gameMode.load(), hero->currentLevel, hero->currentChallengeLevelBig,
                                        hero->currentChallengeLevelSmall));

    hero_ = HeroSprite::createHeroById(heroIdOf(hero->character));
    if (!hero_) {
        eng::logError("LevelLayer: the hero could not be built");
        return false;
    }
    // The level receives the hero's callbacks from here on; the destructor takes the hooks back
    // before it releases the hero.
    hero_->setLevelHooks(this);
    hero_->setPosition(350 * gScaleY, hero_->getMinHeight() * gScaleY);

    jumpButton_ = TouchSprite::createWithFile("ui/mainUi/jump1.png");
    jumpButton_->setPosition(63, 70);
    addChild(jumpButton_, 8);

    // As a child of the map the hero has its position in map space, and that is what
    // getPlayerPos() returns.
    map_->addChild(hero_, MapNode::kHeroZ);

    useLevelData(LevelData::sharedLevelData());
    initUI();

    // Fired on coin pick-ups.
    if ((coinParticle_ = eng::ParticleSystem::create("ui/item/coinPartical.plist"))) {
        // Stopped before it is added, so nothing is emitted until a pick-up starts it.
        coinParticle_->stopSystem();
        addChild(coinParticle_);
    }
    return true;
}

LevelLayer::~LevelLayer() {
    // Timers and actions end first, so no callback can run on a level that is partly torn down.
    unscheduleAllSelectors();
    if (hero_) hero_->stopAllActions();
    stopAllActions();
    // The collision thread reads the actors and the hero: it ends before anything goes.
    stopCollision();
    if (map_) {
        // This also takes the hero out of the map; the level's own reference keeps it alive until
        // the release below.
        map_->removeAllChildren();
        map_->unscheduleAllSelectors();
        map_.reset();
    }
    s_shared.clear(this);
    // The actors go before the hero they aim at.
    spriteManager_.reset();
    if (hero_) {
        hero_->setLevelHooks(nullptr);
        hero_->release();
    }
}

// Call after init(). The sprite manager must exist before the collision thread starts, and an
// existing one is kept. A track that cannot be played is only logged, and the run starts all the
// same.
void LevelLayer::setLevelStart() {
    if (!spriteManager_) spriteManager_ = std::make_unique<MySpriteManager>(this);
    schedule(&LevelLayer::levelLayerUpdate);
    schedule(&LevelLayer::doubleHitsTimer, 0.5f);
    schedule(&LevelLayer::computeScore, gComputTime);
    startCollision();
    if (map_) {
        map_->startMapEventMove();
        if (map_->getTrackFailed())
            eng::log("LevelLayer: the track \"%s\" cannot be played; this run cannot be passed (leave it through "
                     "the pause overlay)",
                     map_->getTrackName().c_str());
    }
    runState_ = RunState::Running;
    CURRENT_LAYER = 1;
}

void LevelLayer::levelLayerUpdate(float dt) {
    // A press is a flag, not a count: taps within one frame make one jump.
    if (jumpButton_ && jumpButton_->getCurTouchState() != 0) {
        jumpButton_->setCurTouchState(0);
        if (hero_) hero_->jumpPressed();
    }
    addMonsters(dt);
    updateProgressBar();
    detectContacts();
}

void LevelLayer::detectContacts() {
    if (!spriteManager_) return;
    // Contact with the hero is judged before the swipes, and items come last.
    spriteManager_->detMonsterWithHero();
    // A trail stays live for a few frames after its finger lifts.
    for (const auto& [id, line] : getLines())
        if (line && line->bTouched) spriteManager_->detMonsterWithTouchPos(line->currentPoint);
    spriteManager_->detItemWithHero();
}

float LevelLayer::getMapSpeed() { return map_ ? map_->getMapSpeed() : 0.0f; }

void LevelLayer::setSpriteTouchVisible(bool visible) {
    if (jumpButton_) jumpButton_->setVisible(visible);
}

void LevelLayer::setSpriteTouchEnabled(bool enabled) {
    if (jumpButton_) jumpButton_->setTouchEnabled(enabled);
}

void LevelLayer::setAddMPause(bool paused) {
    // A sprint holds the groups back until it ends (speedUpEnd clears the pause then).
    if (!paused && hero_ && hero_->getSpeedUpState()) return;
    spawner_.setAddMonsterPause(paused);
}

eng::Vec2 LevelLayer::getPlayerPos() const { return hero_ ? hero_->getPosition() : eng::Vec2(); }

void LevelLayer::shakeMap(float duration, float amplitude, float period) {
    // The amplitude is cut to a whole number: 7.9 shakes by 7.
    if (map_) map_->shake(duration, int(amplitude), period);
}

void LevelLayer::pauseLevel(eng::Ref*) {
    playTransitionSound();
    CURRENT_LAYER = 0;
    runState_ = RunState::Paused;
    setAllTouchNodeEnabled(false);
    stopCollision();
    if (LevelPause* pause = LevelPause::create(this); pause && getParent()) {
        pause->setPosition(0, 0);
        getParent()->addChild(pause, kPauseZ);
    }
    eng::Director::instance().pause();
    if (jumpButton_) jumpButton_->setImageNormal();
}

// Draws the parent, so the level's siblings are in the picture too. Without a parent the texture
// comes back with nothing drawn into it.
eng::RenderTexture* LevelLayer::snapshotLevel() {
    const eng::Size frame = eng::Director::instance().getFrameSize();
    eng::RenderTexture* snapshot = eng::RenderTexture::create(int(frame.width), int(frame.height));
    if (snapshot && getParent()) {
        snapshot->begin();
        snapshot->drawNode(getParent());
        snapshot->end();
    }
    return snapshot;
}

// The overlay must go before the snapshot, which would otherwise show it behind the countdown. The
// countdown is pushed, not swapped in, so the level's scene stays on the stack beneath it.
void LevelLayer::resumeLevel(LevelPause* pauseLayer) {
    stopParticle();
    if (pauseLayer) pauseLayer->removeFromParentAndCleanup(true);
    auto& director = eng::Director::instance();
    director.resume();
    runState_ = RunState::Countdown;
    eng::RenderTexture* snapshot = snapshotLevel();
    if (CountDownLayer* countDown = CountDownLayer::createWithRender(snapshot, this)) director.pushScene(countDown);
    startCollision();
    setAllTouchNodeEnabled(true);
    if (jumpButton_) jumpButton_->setImageNormal();
}

// Shared by retry and quit. Removal from the parent can drop the last reference, so a caller that
// goes on using the level must hold one of its own.
void LevelLayer::leaveLevel() {
    eng::Director::instance().resume();
    if (hero_) hero_->stopAllActions();
    unscheduleAllSelectors();
    stopAllActions();
    stopCollision();
    if (map_) map_->removeAllChildren();
    removeFromParentAndCleanup(true);
}

void LevelLayer::retryLevel() {
    eng::RefPtr<LevelLayer> keep(this);
    leaveLevel();
    // The profile is saved before the store scene is built.
    HeroConfigData::sharedHeroConfigData()->writeData();
    eng::Director::instance().replaceScene(StoreScene::scene());
    LoadingLayer::releaseLoadingTexture();
}

void LevelLayer::quitLevel() {
    eng::RefPtr<LevelLayer> keep(this);
    leaveLevel();
    CURRENT_LAYER = 0;
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    hero->writeData();
    eng::Scene* next = nullptr;
    // Back to the menu the run belongs to: story, challenge, or the general level scene for any
    // other mode.
    switch (hero->gameMode.load()) {
        case 0: next = LevelSelectLayer::scene(); break;
        case 1: next = LevelSelectChallengeLayer::scene(); break;
        default: next = LevelScene::create(); break;
    }
    eng::Director::instance().replaceScene(next);
    LoadingLayer::releaseLoadingTexture();
}

// Only sends a message across the bridge; the run's state does not change here.
void LevelLayer::keyBackClicked() { eng::MessageBridge::instance().send("quitGame"); }

void LevelLayer::removeNode(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

std::optional<eng::Vec2> LevelLayer::getJumpButtonPoint() const {
    if (!jumpButton_ || !jumpButton_->isTouchEnabled() || !jumpButton_->isVisible()) return std::nullopt;
    // The zero vector is measured from the anchor point, so this is the anchor's place in world
    // space.
    return jumpButton_->convertToWorldSpaceAR(eng::Vec2());
}

const char* LevelLayer::runStateName(RunState s) {
    switch (s) {
        case RunState::Created: return "loading";
        case RunState::Running: return "running";
        case RunState::Paused: return "paused";
        case RunState::Countdown: return "countdown";
        case RunState::ReviveOffer: return "revive_offer";
        case RunState::Dying: return "dying";
        case RunState::End: return "end";
        case RunState::Results: return "results";
    }
    // Reached only by a value outside the enum, as each listed state returns above.
    return "running";
}
