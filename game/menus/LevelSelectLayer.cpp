/*
 * Builds the story selection, one card per level with picture, title, lock and stars, all read
 * from the saved profile. The shared base class moves the carousel and reports taps, which end in
 * tapCard. There the centred card either shakes its lock or becomes the current level, which is
 * saved before the fade to the store.
 */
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

bool LevelSelectLayer::init() {
    if (!eng::Layer::init()) return false;
    setKeypadEnabled(true);
    eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    const float W = win.width, H = win.height;
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    int selected = hero->currentLevel;
    // The index places the whole carousel and later picks a card, so a bad saved value falls back
    // to the first level.
    if (selected < 0 || selected >= kStoryLevelCount) {
        eng::logError("LevelSelectLayer: currentLevel %d out of range, showing level 0", selected);
        selected = 0;
    }

    addLevelSelectDecoration(this, W, H);

    eng::Menu* menu = addMenuWithBackItem(H);
    const eng::Vec2 gamblePos = addGambleItem(menu);

    const eng::Vec2 centre(W / 2, H / 2 - 10);
    float cardWidth = 0;
    for (int i = 0; i < kStoryLevelCount; ++i) {
        eng::Sprite* card = eng::Sprite::create("ui/levelselect/levelSprite2.png");
        if (!card) return false;
        eng::Size cs = card->getContentSize();
        // The first card supplies the width that every slot position is worked out from, so setup
        // has to run before that card is placed.
        if (i == 0) {
            cardWidth = cs.width;
            carousel_.setup(W, centre, cardWidth, selected);
        }
        card->setPosition(LevelCarousel::slotPosition(centre, cardWidth, selected, i));
        // Children are placed in the card's own coordinates, so they move with the card.
        const eng::Vec2 mid(cs.width / 2, cs.height / 2);
        char name[64];
        std::snprintf(name, sizeof name, "ui/levelselect/levelSprite_%d.jpg", i);
        // Picture and title are optional: a level without its image file still gets a card that
        // can be tapped. The file numbers start at 0, like the level index.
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
                // tapCard finds the lock again by this tag, so both places must use the same
                // constant.
                card->addChild(lock, 0, kLevelLockTag);
            }
        }
        // Three places are filled at all times: two earned stars give star, star, starBkg. Their
        // centres lie 156, 114 and 72 left of the card's right edge.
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

    addGambleMarks(this, gamblePos, false);

    setTouchEnabled(true);
    scheduleUpdate();
    refreshScale();
    return true;
}

void LevelSelectLayer::tapCard(const eng::Touch& touch) {
    const int selected = carousel_.selected();
    // Only the selected card can be chosen; a tap that began beside it or exactly on its border is
    // ignored.
    eng::Node* card = carousel_.cards()[size_t(selected)];
    // The card's rectangle without its scale.
    eng::Vec2 p = touch.getStartLocation(), c = card->getPosition();
    eng::Size half(card->getContentSize().width / 2, card->getContentSize().height / 2);
    if (!(p.x > c.x - half.width && p.x < c.x + half.width && p.y > c.y - half.height &&
          p.y < c.y + half.height))
        return;
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    // A locked level leaves the profile untouched, so the earlier choice stands.
    if (hero->levelState[selected] < 1) {
        shakeLockSign(card, kLevelLockTag);
        return;
    }
    hero->currentLevel = selected;
    hero->writeData();
    playTransitionSound();
    replaceSceneWithFade(StoreScene::scene());
}

