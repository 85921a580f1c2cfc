/*
 * Builds a scene from a still picture and a digit sprite, then lets a repeating timer drive it to
 * its end. The digit sprite's tag is the only counter: setup writes it, each tick lowers it, and
 * the getter reads it back. The last tick removes the scene before it notifies the level.
 */
#include "game/menus/CountDownLayer.h"

#include <string>

#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/effects/RenderTexture.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/LevelOverlayHooks.h"

namespace {
// The scene's content, so that the dump names the screen.
class CountDownView : public eng::Layer, public eng::Describable {
public:
    static CountDownView* create() { return eng::createAutoreleased<CountDownView>(); }
    bool init() { return Layer::init(); }
    const char* describeName() const override { return "CountDownLayer"; }
};
}  // namespace

CountDownLayer* CountDownLayer::createWithRender(eng::RenderTexture* texture, LevelOverlayHooks* level) {
    return eng::createAutoreleasedBy<CountDownLayer>([&](CountDownLayer& s) { return s.initWithRender(texture, level); });
}

bool CountDownLayer::initWithRender(eng::RenderTexture* texture, LevelOverlayHooks* level) {
    if (!Scene::init()) return false;
    level_ = level;
    snapshot_ = texture;
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    CountDownView* view = CountDownView::create();
    addChild(view);
    if (texture) {
        eng::Sprite* picture = texture->createSprite();
        picture->setPosition(win.width / 2, win.height / 2);
        // Depth -1 keeps the picture behind the digit, which is added at the default depth 0.
        view->addChild(picture, -1);
    }
    digit_ = eng::Sprite::createWithSpriteFrameName("3.png");
    if (!digit_) digit_ = eng::Sprite::create();  // the count still runs without its digits
    // Set even on the blank fallback sprite, since the first tick subtracts from this tag.
    digit_->setTag(3);
    digit_->setPosition(win.width / 2, win.height / 2);
    view->addChild(digit_);
    schedule(&CountDownLayer::countDown, kStep);
    return true;
}

int CountDownLayer::getDigit() const { return digit_ ? digit_->getTag() : 0; }

void CountDownLayer::countDown(float) {
    const int next = digit_->getTag() - 1;
    if (next >= 1) {
        // A missing frame leaves the old picture up, but the tag still drops, so the count always
        // finishes.
        if (eng::SpriteFrame* f = eng::SpriteFrameCache::instance().spriteFrameByName(std::to_string(next) + ".png"))
            digit_->initWithSpriteFrame(f);
        digit_->setTag(next);
        return;
    }
    // Reached when the tag is 1 and next is 0: with 0.5 s steps, the third tick, about 1.5 s in.
    unschedule(&CountDownLayer::countDown);
    eng::Director::instance().popScene();
    CURRENT_LAYER = 1;
    if (level_) level_->countDownOver();
}
