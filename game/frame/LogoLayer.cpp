/*
 * Three one-shot timers carry the launch image to the next screen: 1.5 s of launch image, 1.0 s of
 * logo fade and 0.5 s of hold. The last step creates the shared tools and the profile, then pushes
 * either the main menu or, when a direct level was set, a loading screen for that level. The push
 * leaves the logo scene below the new one on the stack.
 */
#include "game/frame/LogoLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/LoadingLayer.h"
#include "game/frame/SceneFlow.h"
#include "game/frame/ToolsFun.h"

namespace {
// A function-local static is built on first use, so the choice can be set at any point of start-up
// without depending on the order of static initialisation.
std::optional<LogoLayer::DirectLevel>& directLevel() {
    static std::optional<LogoLayer::DirectLevel> level;
    return level;
}
// An application reset drops the choice, so a later start in the same process opens the main menu
// again.
const eng::ResetHook kResetDirectLevel(eng::ResetScope::Application, eng::reset_order::kCaches,
                                       [] { directLevel().reset(); });
}  // namespace

void LogoLayer::setDirectLevel(std::optional<DirectLevel> level) { directLevel() = level; }

eng::Scene* LogoLayer::scene() {
    eng::Scene* s = eng::Scene::create();
    if (LogoLayer* layer = LogoLayer::create()) s->addChild(layer);
    return s;
}

LogoLayer* LogoLayer::create() { return eng::createAutoreleased<LogoLayer>(); }

bool LogoLayer::init() {
    if (!Layer::init()) return false;
    eng::Size win = eng::Director::instance().getWinSize();
    logo_ = eng::Sprite::create("ui/play.png");
    if (!logo_) {
        // Without its image the screen must still lead on to the main menu, not stay black.
        eng::logError("LogoLayer: no launch image \"ui/play.png\", showing the logo without it");
        logo_ = eng::Sprite::create();
    }
    logo_->setPosition(win.width / 2, win.height / 2);
    addChild(logo_);
    scheduleOnce(&LogoLayer::loadingStart, 1.5f);
    return true;
}

void LogoLayer::loadingStart(float) {
    auto& frames = eng::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile("ui/mainUi/maniUi.plist");
    // If the frame is not found, the sprite keeps the launch image and the fade runs on that
    // instead.
    if (eng::SpriteFrame* frame = frames.spriteFrameByName("Tulav.png")) logo_->initWithSpriteFrame(frame);
    logo_->setOpacity(0);
    logo_->runAction(eng::FadeIn::create(1.0f));
    // The shared sheets decode on the texture loader while the logo fades in, so the frame that
    // makes the tools and the next screen does not wait for them.
    for (const std::string& sheet : ToolsFun::sharedSheets()) frames.prefetchSpriteFramesWithFile(sheet);
    // Matches the length of the fade, so the hold begins when the logo is fully opaque.
    scheduleOnce(&LogoLayer::loadingMiddle, 1.0f);
}

void LogoLayer::loadingMiddle(float) { scheduleOnce(&LogoLayer::loadingEnd, 0.5f); }

void LogoLayer::loadingEnd(float) {
    ToolsFun::sharedTools();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    // The choice is read but not cleared here.
    if (const std::optional<DirectLevel>& direct = directLevel()) {
        // As the store's start would: in memory only, no lock checked.
        hero->gameMode = direct->mode;
        // Only the fields of the chosen mode are written: {1, 3, 2} sets big 3 and small 2 and
        // leaves currentLevel alone, while mode 2 sets gameMode only.
        if (direct->mode == 0) hero->currentLevel = direct->level;
        if (direct->mode == 1) {
            hero->currentChallengeLevelBig = direct->level;
            hero->currentChallengeLevelSmall = direct->small;
        }
        eng::Director::instance().getScheduler().setTimeScale(1.0f);
        eng::Scene* scene = eng::Scene::create();
        if (LoadingLayer* loading = LoadingLayer::create()) scene->addChild(loading, 1);
        eng::Director::instance().pushScene(scene);
        return;
    }
    eng::Director::instance().pushScene(createMainMenuScene());
}
