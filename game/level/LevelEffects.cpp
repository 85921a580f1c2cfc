// LevelLayer: what the actors and the sprite manager ask of the level during a run — the death
// effects, explosions, the white flash and the coin sparkle with their sounds and shakes, the
// run counters, the score and coins a kill or pick-up brings, the collision thread's life, and
// a boss deciding the run.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/Animation.h"
#include "engine/content/LabelBMFont.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/RenderTexture.h"
#include "engine/platform/Audio.h"
#include "game/SpriteObject/MonsterSprite.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/data/Counts.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapNode.h"
#include "game/menus/LevelDeadScene.h"

namespace {

constexpr int kScreenFlashTag = 1111112233;
constexpr int kEffectZ = 3;

// A sprite on the map playing the frames of `animation` once, then removed.
void playOnce(eng::Node* map, const char* firstFrame, eng::Animation* animation, eng::Vec2 pos, int tag, float scale) {
    if (!map) return;
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(firstFrame);
    if (!s) {
        eng::logError("LevelLayer: sprite frame \"%s\" not found", firstFrame);
        return;
    }
    map->addChild(s, kEffectZ, tag);
    s->setPosition(pos);
    s->setScale(scale);
    s->runAction(eng::Sequence::create(eng::Animate::create(animation), eng::RemoveSelf::create()));
}

}  // namespace

// --- death effects -------------------------------------------------------------------------

void LevelLayer::addMonsterDeadEffect(int type, eng::Vec2 pos, int) {
    switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8:
    case 12: case 13: case 15: case 16: case 17: case 24:
        addExpEffect(pos);
        break;
    case 6:
        playOnce(map_.get(), "mDead9_0.png", monsterFrames2("mDead6_%d_%d.png", 1, 0, 7, 0.1f), pos, 401, 1.5f);
        eng::Audio::instance().playEffect("music/sodierDie.mp3");
        break;
    case 9: case 10: case 22: case 23:
        setAddMPause(false);
        playOnce(map_.get(), "mDead9_0.png", monsterFrames("mDead9_%d.png", 0, 11, 0.1f), pos, 410, 1);
        eng::Audio::instance().playEffect("music/tankExplode.mp3");
        if (map_) map_->shakeNum(30, 20, 0.04);
        break;
    default: break;
    }
}

void LevelLayer::addExpEffect(eng::Vec2 pos) {
    playOnce(map_.get(), "m1Dead1_0.png", monsterFrames2("m1Dead%d_%d.png", 1, 0, 5, 0.1f), pos, -1, 1);
    eng::Audio::instance().playEffect("music/missileExplode.mp3");
    if (map_) map_->shakeNum(15, 5, 0.04);
}

void LevelLayer::drawEx(eng::Vec2 pos, bool flag) {
    if (flag) {
        addExpEffect(pos);
        return;
    }
    eng::Node* parent = getParent();
    // A flash already showing is left to finish.
    if (!parent || parent->getChildByTag(kScreenFlashTag)) return;
    const eng::Size size = ToolsFun::sharedTools()->getSceneSize();
    eng::LayerColor* white = eng::LayerColor::create(eng::Color4B{255, 255, 255, 0}, size.width, size.height);
    if (!white) return;
    parent->addChild(white, 11, kScreenFlashTag);
    white->runAction(eng::Sequence::create(eng::FadeTo::create(0.2f, 255), eng::DelayTime::create(0.3f),
                                           eng::FadeTo::create(0.052f, 0), eng::RemoveSelf::create()));
}

void LevelLayer::drawHeroEx() {}

void LevelLayer::addItemEffect(int itemId, eng::Vec2 pos) {
    if (itemId != 0 || !coinParticle_) return;
    coinParticle_->setPosition(pos);
    coinParticle_->resetSystem();
}

// A blade held on a monster lands on it every frame: a few flashes are reused in turn, so a
// long rub neither grows the scene nor allocates. Their turn comes from the effects' random
// source, never the game's.
void LevelLayer::addCutSpark(eng::Vec2 pos) {
    constexpr size_t kSparks = 6;
    constexpr int kSparkZ = 9;
    if (!cutSparksMade_) {
        cutSparksMade_ = true;  // once: a missing image is logged once, and then no spark shows
        for (size_t i = 0; i < kSparks; ++i) {
            eng::Sprite* s = eng::Sprite::create("particles/cutSpark.png");
            if (!s) break;
            s->setBlendMode(eng::BlendMode::Additive);
            s->setVisible(false);
            addChild(s, kSparkZ);
            cutSparks_.push_back(s);
        }
    }
    if (cutSparks_.empty()) return;
    eng::Sprite* s = cutSparks_[nextCutSpark_++ % cutSparks_.size()];
    s->stopAllActions();
    s->setPosition(pos);
    s->setRotation(float(eng::effectRandom().unit() * 90.0));
    s->setScale(0.4f);
    s->setOpacity(255);
    s->setVisible(true);
    s->runAction(eng::Sequence::create(eng::Spawn::create(eng::ScaleTo::create(0.08f, 1.1f), eng::FadeOut::create(0.16f)),
                                       eng::Hide::create()));
}

void LevelLayer::showCombo(int count, eng::Vec2 pos) {
    constexpr int kComboZ = 9;
    if (!comboLabel_) {
        eng::LabelBMFont* label = eng::LabelBMFont::create("x2", "fonts/bitmapFontTest3.fnt");
        if (!label) return;  // logged by the font cache
        addChild(label, kComboZ);
        comboLabel_ = label;
    }
    eng::LabelBMFont* label = comboLabel_;
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    label->setString("x" + std::to_string(std::min(count, 99)));
    // Above the kill, kept on the screen.
    label->setPosition(std::clamp(pos.x, 40.0f, win.width - 40), std::clamp(pos.y + 50, 40.0f, win.height - 70));
    label->stopAllActions();
    label->setOpacity(255);
    label->setVisible(true);
    label->setScale(1.2f);
    label->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.8f), eng::DelayTime::create(0.45f),
                                           eng::FadeOut::create(0.2f), eng::Hide::create()));
}

// --- score, coins and counters -------------------------------------------------------------

void LevelLayer::addOneCountMonsterKill() { countMonsterKill_ = addCount(countMonsterKill_, 1); }
void LevelLayer::addOneCountCoinGet() { countCoinGet_ = addCount(countCoinGet_, 1); }
void LevelLayer::addOneCountDead() { countDead_ = addCount(countDead_, 1); }

nlohmann::ordered_json LevelLayer::dumpCounters() const {
    nlohmann::ordered_json c;
    c["appeared"] = countMonsterAppear_;
    c["killed"] = countMonsterKill_;
    c["coins_got"] = countCoinGet_;
    c["coins_shot"] = countCoinShot_;
    c["hits"] = countDead_;
    c["jets_killed"] = countKillJet_;
    return c;
}

// --- the collision thread ------------------------------------------------------------------

void LevelLayer::stopCollision() {
    if (spriteManager_) spriteManager_->setThreadState(THREAD_STOP);
}

void LevelLayer::startCollision() {
    if (spriteManager_) spriteManager_->spriteCollisiion();
}

int LevelLayer::getThreadState() const { return spriteManager_ ? spriteManager_->getThreadState() : THREAD_STOP; }

// --- the end of a run ----------------------------------------------------------------------

void LevelLayer::pauseMapEventMove() {
    if (map_) map_->pauseMapEventMove();
}

void LevelLayer::resumeMapEventMove() {
    if (map_) map_->resumeMapEventMove();
}

void LevelLayer::showGameOver(bool passed) {
    setGameOverPassState(passed);
    if (!passed) unscheduleAllSelectors();
    showGameStory(HeroConfigData::sharedHeroConfigData()->currentLevel);
}

void LevelLayer::gameOverDelay() {
    if (deathHandled_) return;
    // Once the run has ended, a late hit (a projectile still in the air) changes nothing.
    if (storyShown_) return;
    deathHandled_ = true;
    stopParticle();
    if (hero_ && hero_->getMoreScoreState()) updateUI(0, 1, 400 + static_cast<int>(eng::random48() % 300), eng::Vec2());
    // The hero holds its last-sprint flag for the whole run, so the offer comes at every death.
    if (!reviveAllowed_ && !(hero_ && hero_->getDeadSpeedUpState())) return;
    auto& director = eng::Director::instance();
    eng::RenderTexture* snapshot = snapshotLevel();
    if (LevelDeadScene* offer = LevelDeadScene::createWithRender(snapshot, this)) {
        runState_ = RunState::ReviveOffer;
        director.pushScene(offer);
    } else {
        eng::logError("LevelLayer: the revive offer could not be built; the hero's death plays out");
        showHeroDeadEffect(0);
    }
}

void LevelLayer::heroRevive(int) {
    CURRENT_LAYER = 1;
    reviveAllowed_ = false;
    deathHandled_ = false;
    stopParticle();
    heroReviveSuccess(nullptr);
}

void LevelLayer::heroReviveSuccess(eng::Node*) {
    runState_ = RunState::Running;
    if (!hero_) return;
    hero_->revive();
    setSpriteTouchEnabled(true);
    hero_->changeState(ANI_RUN);
}

void LevelLayer::showHeroDeadEffect(float) {
    runState_ = RunState::Dying;
    stopCollision();
    if (hero_) hero_->playDeadEffect();
}
