/*
 * Runs the parts of a level selection that do not depend on the kind of level. Touches go to the
 * carousel, which reports at the end of a touch whether it was a tap; only then does the derived
 * layer's tapped run. While the lottery overlay is open, the layer's touches and its menu are
 * switched off, and the close call-back switches them on again.
 */
#include "game/menus/LevelSelectBase.h"

#include "engine/content/Menu.h"
#include "engine/content/Sprite.h"
#include "engine/platform/MessageBridge.h"
#include "game/menus/GambleBox.h"
#include "game/menus/LevelScene.h"
#include "game/menus/MenuCommon.h"

// Each picture is optional. The backdrop has z-order 0 like the cards that the callers add
// afterwards, so this has to run before them to stay behind; the frames at 1 lie over both.
void addLevelSelectDecoration(eng::Layer* layer, float W, float H) {
    if (eng::Sprite* s = eng::Sprite::create("ui/levelselect/bkg1.png")) {
        s->setPosition(W / 2, 42);
        layer->addChild(s, 1);
    }
    if (eng::Sprite* s = eng::Sprite::create("ui/levelselect/bkg1.png")) {
        // The bottom strip is used again at the top, mirrored, at the same distance of 42 from the
        // edge.
        s->setFlipY(true);
        s->setPosition(W / 2, H - 42);
        layer->addChild(s, 1);
    }
    if (eng::Sprite* s = eng::Sprite::create("ui/levelselect/bkg12.png")) {
        s->setPosition(W / 2, H - 70);
        layer->addChild(s, 1);
    }
    if (eng::Sprite* s = eng::Sprite::create("ui/levelselect/bkg2.jpg")) {
        s->setPosition(W / 2, H / 2);
        layer->addChild(s, 0);
    }
}

eng::Menu* LevelSelectBase::addMenuWithBackItem(float H) {
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 2, kLevelSelectMenuTag);
    if (eng::MenuItem* back = eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName("back0.png"),
                                                          eng::Sprite::createWithSpriteFrameName("back1.png"),
                                                          [this](eng::Ref* sender) { toReturn(sender); })) {
        back->setPosition(42, H - 40);
        back->setScale(1.5f);
        menu->addChild(back);
    }
    return menu;
}

eng::Vec2 LevelSelectBase::addGambleItem(eng::Menu* menu) {
    eng::MenuItem* gamble = eng::MenuItemSprite::create(
        eng::Sprite::create("ui/gamebleUi_1/gamebleUi/gamblResetNml.png"),
        eng::Sprite::create("ui/gamebleUi_1/gamebleUi/gamblResetSel.png"),
        [this](eng::Ref* sender) { goGamble(sender); });
    // Without the item the caller gets (0, 0) as the position.
    if (!gamble) return {};
    gamble->setPosition(gamble->getContentSize().width / 2, 48);
    menu->addChild(gamble);
    return gamble->getPosition();
}

void LevelSelectBase::toReturn(eng::Ref*) {
    playTransitionSound();
    replaceSceneWithFade(LevelScene::create());
}

void LevelSelectBase::goGamble(eng::Ref*) {
    playTransitionSound();
    GambleBox* box = GambleBox::create();
    // Nothing is disabled before this test, so a failed opening leaves the screen usable.
    if (!box || !getParent()) return;
    // The overlay becomes a sibling of this layer, not a child.
    getParent()->addChild(box, kGambleOpenerZ);
    box->setCloseCallBack(this, &LevelSelectBase::backFromGamble);
    setTouchEnabled(false);
    if (auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(kLevelSelectMenuTag))) menu->setEnabled(false);
}

void LevelSelectBase::backFromGamble() {
    setTouchEnabled(true);
    refreshFirstDrawMark(this);
    if (auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(kLevelSelectMenuTag))) menu->setEnabled(true);
}

// Scales depend on where the cards are now, so they are worked out anew on each update while the
// cards move.
void LevelSelectBase::update(float) { refreshScale(); }

void LevelSelectBase::onTouchesBegan(const eng::TouchList& touches) {
    if (touches.empty()) return;
    carousel_.touchBegan();
}

void LevelSelectBase::onTouchesMoved(const eng::TouchList& touches) {
    if (touches.empty()) return;
    carousel_.touchMoved(*touches.front());
}

void LevelSelectBase::onTouchesEnded(const eng::TouchList& touches) {
    if (touches.empty()) return;
    // Only the first touch of the list counts, here as in the move handler.
    if (carousel_.touchEnded(*touches.front())) tapped(*touches.front());
}

void LevelSelectBase::keyBackClicked() { eng::MessageBridge::instance().send("quitGame"); }
