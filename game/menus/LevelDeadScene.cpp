/*
 * Shows the revive offer over a dimmed still of the level and passes the player's choice on.
 * initWithRender stacks the picture, the tinted view and a panel with two buttons. Each button
 * pops the scene before it calls the level's hook, so the level acts once the offer has left the
 * stack; without a level the call is skipped. Payment is taken from the shared profile and saved
 * before the pop.
 */
#include "game/menus/LevelDeadScene.h"

#include "engine/base/Log.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/content/Sprite.h"
#include "engine/core/Describable.h"
#include "engine/core/Director.h"
#include "engine/effects/RenderTexture.h"
#include "game/data/Counts.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/LevelOverlayHooks.h"
#include "game/menus/MenuCommon.h"

namespace {
// The scene's dimmed content, so that the dump names the screen.
class LevelDeadView : public eng::LayerColor, public eng::Describable {
public:
    static LevelDeadView* create(float w, float h) {
        return eng::createAutoreleasedBy<LevelDeadView>(
            [&](LevelDeadView& v) { return v.initWithColor(eng::Color4B{20, 20, 20, 100}, w, h); });
    }
    const char* describeName() const override { return "LevelDeadScene"; }
};

}  // namespace

LevelDeadScene* LevelDeadScene::createWithRender(eng::RenderTexture* texture, LevelOverlayHooks* level) {
    return eng::createAutoreleasedBy<LevelDeadScene>([&](LevelDeadScene& s) { return s.initWithRender(texture, level); });
}

bool LevelDeadScene::initWithRender(eng::RenderTexture* texture, LevelOverlayHooks* level) {
    if (!Scene::init()) return false;
    level_ = level;
    CURRENT_LAYER = 0;
    // Holds a reference, so the texture lives as long as the scene that shows it.
    snapshot_ = texture;
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    LevelDeadView* view = LevelDeadView::create(win.width, win.height);
    if (!view) return false;
    addChild(view, 1);
    if (texture) {
        eng::Sprite* picture = texture->createSprite();
        // Anchored at its lower left corner, so the picture starts at the scene's origin.
        picture->setAnchorPoint(eng::Vec2(0, 0));
        picture->setPosition(0, 0);
        // A negative z draws the picture before the view's own colour, which puts the dark tint
        // over it.
        view->addChild(picture, -1);
    }
    eng::Sprite* panel = frameSpriteOrEmpty("itemBkg.png");
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 10, kPanelTag);
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    // The menu is a child of the panel, so the button positions are measured from the panel's
    // corner and move with it.
    panel->addChild(menu, 1, kPanelTag);
    const eng::Size p = panel->getContentSize();
    revive_ = eng::MenuItemSprite::create(frameSpriteOrEmpty("gameOverRevive.png"), frameSpriteOrEmpty("gameOverReviveSel.png"),
                                          [this](eng::Ref* s) { heroRevive(s); });
    // Mirrors the give-up button about the panel's middle. On a panel of 400 by 300 this one lands
    // at (325, 79) and the other at (75, 79).
    revive_->setPosition(p.width * 3 / 4 + 25, p.height * 0.5f - 71);
    menu->addChild(revive_);
    giveUp_ = eng::MenuItemSprite::create(frameSpriteOrEmpty("gameOverAgain.png"), frameSpriteOrEmpty("gameOverAgainSel.png"),
                                          [this](eng::Ref* s) { timeOut(dynamic_cast<eng::Node*>(s)); });
    giveUp_->setPosition(p.width / 4 - 25, p.height * 0.5f - 71);
    menu->addChild(giveUp_);
    return true;
}

void LevelDeadScene::heroRevive(eng::Ref* sender) {
    playTransitionSound();
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    // With 19 diamonds the tap only makes the sound and the offer stays open; with exactly 20 the
    // purchase leaves 0.
    if (profile->diamondTotal < kRevivePrice) return;
    profile->diamondTotal = addCount(profile->diamondTotal, -kRevivePrice);
    // Spent is spent: a kill later in the run must not hand the diamonds back.
    if (!profile->writeData()) eng::logError("LevelDeadScene: the profile could not be saved; kept in memory");
    auto* item = dynamic_cast<eng::Node*>(sender);
    // Read before the pop, while the button is certainly still there. A sender that is not a node
    // counts as tag 0.
    const int tag = item ? item->getTag() : 0;
    // The pop may release the scene's last other reference, and level_ is read after it.
    eng::RefPtr<LevelDeadScene> keep(this);
    eng::Director::instance().popScene();
    if (level_) level_->heroRevive(tag);
}

// Costs nothing and leaves the profile alone. The hook expects a time step, and a button has none,
// so it gets 0.
void LevelDeadScene::timeOut(eng::Node*) {
    playTransitionSound();
    eng::RefPtr<LevelDeadScene> keep(this);
    eng::Director::instance().popScene();
    if (level_) level_->showHeroDeadEffect(0);
}
