/*
 * Builds the challenge selection from the saved profile and turns a tap into a chosen level. init
 * lays out one card per big level, puts four tiles on it and hands the cards to the shared
 * carousel. A tap arrives in tapTile, which asks getIndexSmall for the tile that was hit, then
 * either shakes its lock or saves the choice and fades to the store. The tile sprites stay in
 * tiles_, so drawing, hit testing and the lock all use the same nodes.
 */
#include "game/menus/LevelSelectChallengeLayer.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Menu.h"
#include "engine/content/Sprite.h"
#include "engine/platform/MessageBridge.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/GambleBox.h"
#include "game/menus/LevelScene.h"
#include "game/menus/LevelSelectLayer.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/StoreScene.h"

eng::Scene* LevelSelectChallengeLayer::scene() {
    eng::Scene* s = eng::Scene::create();
    // If the layer can't be built, the caller still gets a scene, only without the layer.
    if (LevelSelectChallengeLayer* layer = create()) s->addChild(layer);
    return s;
}

LevelSelectChallengeLayer* LevelSelectChallengeLayer::create() {
    return eng::createAutoreleased<LevelSelectChallengeLayer>();
}

bool LevelSelectChallengeLayer::init() {
    if (!eng::Layer::init()) return false;
    setKeypadEnabled(true);
    eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    const float W = win.width, H = win.height;
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    int selected = hero->currentChallengeLevelBig;
    if (selected < 0 || selected >= kChallengeBigCount) {
        eng::logError("LevelSelectChallengeLayer: currentChallengeLevelBig %d out of range, showing 0",
                      selected);
        // Only the local copy is corrected; the profile keeps its value until a tile is chosen.
        selected = 0;
    }

    addLevelSelectDecoration(this, W, H);

    eng::Menu* menu = addMenuWithBackItem(H);

    const eng::Vec2 centre(W / 2, H / 2 - 10);
    float cardWidth = 0;
    for (int b = 0; b < kChallengeBigCount; ++b) {
        eng::Sprite* card = eng::Sprite::create("ui/levelselect/levelSprite.png");
        if (!card) return false;
        const eng::Size cs = card->getContentSize();
        // The card width is known only once the first image is loaded, so the carousel is set up
        // here, before the first addCard.
        if (b == 0) {
            cardWidth = cs.width;
            carousel_.setup(W, centre, cardWidth, selected);
        }
        card->setPosition(LevelCarousel::slotPosition(centre, cardWidth, selected, b));
        for (int s = 0; s < kChallengeSmallCount; ++s) {
            eng::Sprite* tile = eng::Sprite::create("ui/levelselect/levelSpriteSmall.png");
            if (!tile) return false;
            const eng::Size ts = tile->getContentSize();
            // Fills the grid by rows from the top left: s = 0 and 1 are the upper pair, 2 and 3
            // the lower. Centres lie half a tile from the card's centre, so neighbours touch.
            const float dx = (s % 2 == 0) ? -ts.width / 2 : ts.width / 2;
            const float dy = (s < 2) ? ts.height / 2 : -ts.height / 2;
            tile->setPosition(cs.width / 2 + dx, cs.height / 2 + dy);
            card->addChild(tile);
            tiles_[b][s] = tile;

            char text[16];
            // Indices count from 0, the text from 1: b = 2, s = 3 reads "3-4".
            std::snprintf(text, sizeof text, "%d-%d", b + 1, s + 1);
            if (eng::LabelTTF* label = eng::LabelTTF::create(text, "Arial", 42)) {
                label->setColor(eng::Color3B{255, 228, 0});
                label->setPosition(ts.width / 2 - 6, ts.height / 2 + 6);
                tile->addChild(label);
            }
            // State 0 gets a lock and state 2 the achieved mark; state 1 is open and stays plain.
            const int state = hero->levelChallengeState[b][s];
            if (state == 0) {
                if (eng::Sprite* lock = eng::Sprite::create("ui/levelselect/lockSmall.png")) {
                    lock->setPosition(ts.width / 2 - 5, ts.height / 2 + 10);
                    tile->addChild(lock, 0, kLevelLockTag);
                }
            } else if (state == 2) {
                if (eng::Sprite* mark = eng::Sprite::create("ui/levelselect/achieved.png")) {
                    const eng::Size ms = mark->getContentSize();
                    // Its top-right corner on the tile's.
                    mark->setPosition(ts.width - ms.width / 2, ts.height - ms.height / 2);
                    tile->addChild(mark);
                }
            }
        }
        addChild(card, 0);
        // Cards go in by index, because getIndexSmall looks them up by big level number.
        carousel_.addCard(card);
    }

    const eng::Vec2 gamblePos = addGambleItem(menu);
    addGambleMarks(this, gamblePos, false);

    setTouchEnabled(true);
    scheduleUpdate();
    refreshScale();
    return true;
}

int LevelSelectChallengeLayer::getIndexSmall(eng::Vec2 p) const {
    const int selected = carousel_.selected();
    if (selected < 0 || selected >= kChallengeBigCount) return -1;
    const eng::Node* big = carousel_.cards()[size_t(selected)];
    // Tile positions are relative to the card's lower left corner, so o is that corner in scene
    // points. With o.x = 200, a tile centred at 150 and 100 wide is hit for 300 < p.x < 400; a
    // point exactly on an edge hits nothing.
    const eng::Vec2 o = big->getPosition() -
                        eng::Vec2(big->getContentSize().width / 2, big->getContentSize().height / 2);
    for (int s = 0; s < kChallengeSmallCount; ++s) {
        const eng::Sprite* t = tiles_[selected][s];
        if (!t) continue;
        const eng::Vec2 tp = t->getPosition();
        const eng::Size ts = t->getContentSize();
        if (o.x + tp.x - ts.width / 2 < p.x && p.x < o.x + tp.x + ts.width / 2 &&
            o.y + tp.y - ts.height / 2 < p.y && p.y < o.y + tp.y + ts.height / 2)
            return s;
    }
    return -1;
}

void LevelSelectChallengeLayer::tapTile(const eng::Touch& touch) {
    // The point where the touch began decides, not the one where it ended.
    const int s = getIndexSmall(touch.getStartLocation());
    if (s < 0) return;
    const int big = carousel_.selected();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    if (hero->levelChallengeState[big][s] < 1) {
        shakeLockSign(tiles_[big][s], kLevelLockTag);
        return;
    }
    // The store's scene() takes no level, so the choice travels in the shared profile and is
    // written before the scene changes.
    hero->currentChallengeLevelBig = big;
    hero->currentChallengeLevelSmall = s;
    hero->writeData();
    playTransitionSound();
    replaceSceneWithFade(StoreScene::scene());
}

