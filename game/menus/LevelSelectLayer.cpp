#include "game/menus/LevelSelectLayer.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/content/Menu.h"
#include "engine/content/Sprite.h"
#include "engine/platform/MessageBridge.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/GambleBox.h"
#include "game/menus/LevelScene.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/StoreScene.h"

eng::Scene* LevelSelectLayer::scene() {
    eng::Scene* s = eng::Scene::create();
    if (LevelSelectLayer* layer = create()) s->addChild(layer);
    return s;
}

LevelSelectLayer* LevelSelectLayer::create() { return eng::createAutoreleased<LevelSelectLayer>(); }

void addLevelSelectDecoration(eng::Layer* layer, float W, float H) {
    if (eng::Sprite* s = eng::Sprite::create("ui/levelselect/bkg1.png")) {
        s->setPosition(W / 2, 42);
        layer->addChild(s, 1);
    }
    if (eng::Sprite* s = eng::Sprite::create("ui/levelselect/bkg1.png")) {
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

bool LevelSelectLayer::init() {
    if (!eng::Layer::init()) return false;
    setKeypadEnabled(true);
    eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    const float W = win.width, H = win.height;
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    int selected = hero->currentLevel;
    if (selected < 0 || selected >= kStoryLevelCount) {
        eng::logError("LevelSelectLayer: currentLevel %d out of range, showing level 0", selected);
        selected = 0;
    }

    addLevelSelectDecoration(this, W, H);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    if (eng::MenuItem* back = eng::MenuItemSprite::create(
            eng::Sprite::createWithSpriteFrameName("back0.png"),
            eng::Sprite::createWithSpriteFrameName("back1.png"),
            [this](eng::Ref* sender) { toReturn(sender); })) {
        back->setPosition(42, H - 40);
        back->setScale(1.5f);
        menu->addChild(back);
    }
    if (eng::MenuItem* gamble = eng::MenuItemSprite::create(
            eng::Sprite::create("ui/gamebleUi_1/gamebleUi/gamblResetNml.png"),
            eng::Sprite::create("ui/gamebleUi_1/gamebleUi/gamblResetSel.png"),
            [this](eng::Ref* sender) { goGamble(sender); })) {
        gamble->setPosition(gamble->getContentSize().width / 2, 48);
        menu->addChild(gamble);
        gamblePos_ = gamble->getPosition();
    }
    addChild(menu, 2, kLevelSelectMenuTag);

    const eng::Vec2 centre(W / 2, H / 2 - 10);
    float cardWidth = 0;
    for (int i = 0; i < kStoryLevelCount; ++i) {
        eng::Sprite* card = eng::Sprite::create("ui/levelselect/levelSprite2.png");
        if (!card) return false;
        eng::Size cs = card->getContentSize();
        if (i == 0) {
            cardWidth = cs.width;
            carousel_.setup(W, centre, cardWidth, selected);
        }
        card->setPosition(LevelCarousel::slotPosition(centre, cardWidth, selected, i));
        const eng::Vec2 mid(cs.width / 2, cs.height / 2);
        char name[64];
        std::snprintf(name, sizeof name, "ui/levelselect/levelSprite_%d.jpg", i);
        if (eng::Sprite* picture = eng::Sprite::create(name)) {
            picture->setPosition(mid + eng::Vec2(0, 40));
            card->addChild(picture);
        }
        std::snprintf(name, sizeof name, "ui/levelselect/%d.jpg", i);
        if (eng::Sprite* title = eng::Sprite::create(name)) {
            title->setPosition(mid + eng::Vec2(0, -100));
            card->addChild(title);
        }
        if (hero->levelState[i] == 0) {
            if (eng::Sprite* lock = eng::Sprite::create("ui/levelselect/lockBig.png")) {
                lock->setPosition(mid);
                card->addChild(lock, 0, kLevelLockTag);
            }
        }
        for (int j = 0; j < 3; ++j) {
            eng::Sprite* star = eng::Sprite::createWithSpriteFrameName(
                j < hero->levelStar[i] ? "star.png" : "starBkg.png");
            if (!star) continue;
            star->setPosition(cs.width - 156 + 42.0f * j, cs.height / 2 - 60);
            card->addChild(star);
        }
        addChild(card, 0);
        carousel_.addCard(card);
    }

    addGambleMarks(this, gamblePos_, false);

    setTouchEnabled(true);
    scheduleUpdate();
    refreshScale();
    return true;
}

void LevelSelectLayer::update(float) { refreshScale(); }

void LevelSelectLayer::onTouchesBegan(const eng::TouchList& touches) {
    if (touches.empty()) return;
    carousel_.touchBegan();
}

void LevelSelectLayer::onTouchesMoved(const eng::TouchList& touches) {
    if (touches.empty()) return;
    carousel_.touchMoved(*touches.front());
}

void LevelSelectLayer::onTouchesEnded(const eng::TouchList& touches) {
    if (touches.empty()) return;
    if (carousel_.touchEnded(*touches.front())) tapCard(*touches.front());
}

void LevelSelectLayer::tapCard(const eng::Touch& touch) {
    const int selected = carousel_.selected();
    eng::Node* card = carousel_.cards()[size_t(selected)];
    // The card's rectangle without its scale.
    eng::Vec2 p = touch.getStartLocation(), c = card->getPosition();
    eng::Size half(card->getContentSize().width / 2, card->getContentSize().height / 2);
    if (!(p.x > c.x - half.width && p.x < c.x + half.width && p.y > c.y - half.height &&
          p.y < c.y + half.height))
        return;
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    if (hero->levelState[selected] < 1) return;
    hero->currentLevel = selected;
    hero->writeData();
    playTransitionSound();
    replaceSceneWithFade(StoreScene::scene());
}

void LevelSelectLayer::toReturn(eng::Ref*) {
    playTransitionSound();
    replaceSceneWithFade(LevelScene::create());
}

void LevelSelectLayer::goGamble(eng::Ref*) {
    playTransitionSound();
    GambleBox* box = GambleBox::create();
    if (!box || !getParent()) return;
    getParent()->addChild(box, kGambleOpenerZ);
    box->setCloseCallBack(this, &LevelSelectLayer::backFromGamble);
    setTouchEnabled(false);
    if (auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(kLevelSelectMenuTag))) menu->setEnabled(false);
}

void LevelSelectLayer::backFromGamble() {
    setTouchEnabled(true);
    refreshFirstDrawMark(this);
    if (auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(kLevelSelectMenuTag))) menu->setEnabled(true);
}

void LevelSelectLayer::keyBackClicked() { eng::MessageBridge::instance().send("quitGame"); }
