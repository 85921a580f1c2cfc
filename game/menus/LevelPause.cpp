/*
 * Builds the pause panel and passes each choice on to the level controller given to create. The
 * three buttons share one callback, menuCall, which tells them apart by tag. Continue hands the
 * overlay itself to the controller, while restart and level list call the controller first and
 * then take the overlay off the scene.
 */
#include "game/menus/LevelPause.h"

#include "engine/base/Log.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/content/Sprite.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/LevelOverlayHooks.h"
#include "game/menus/MenuCommon.h"

LevelPause* LevelPause::create(LevelOverlayHooks* level) { return eng::createAutoreleased<LevelPause>(level); }

bool LevelPause::init(LevelOverlayHooks* level) {
    if (!Layer::init()) return false;
    level_ = level;
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    eng::Sprite* bkg = eng::Sprite::create("ui/bkgs/p_bkg.png");
    if (!bkg) {
        // The buttons still work without their panel.
        eng::logError("LevelPause: no background \"ui/bkgs/p_bkg.png\"");
        bkg = eng::Sprite::create();
    }
    bkg->setPosition(win.width / 2, win.height / 2);
    addChild(bkg);

    menu_ = eng::Menu::create();
    menu_->setPosition(0, 0);
    bkg->addChild(menu_, 1);
    const eng::Size panel = bkg->getContentSize();
    const char* frames[3][2] = {{"p_continue0.png", "p_continue1.png"},
                                {"p_restart0.png", "p_restart1.png"},
                                {"p_level0.png", "p_level1.png"}};
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName(frames[i][0]);
        eng::Sprite* selected = eng::Sprite::createWithSpriteFrameName(frames[i][1]);
        // A missing frame drops only its own button: place and tag come from i, so the others
        // don't shift.
        if (!normal || !selected) continue;  // logged by the frame cache
        auto* item = eng::MenuItemSprite::create(normal, selected, [this](eng::Ref* s) { menuCall(s); });
        // Rows start 50 above the panel's centre and go down in steps of 60: +50, -10, -70.
        item->setPosition(panel.width * 0.5f, panel.height * 0.5f + 50 - 60 * i);
        // The rows of frames must stay in the order of the tags 100, 101, 102.
        menu_->addChild(item, 10, kContinueTag + i);
    }
    return true;
}

void LevelPause::menuCall(eng::Ref* sender) {
    playTransitionSound();
    auto* item = dynamic_cast<eng::Node*>(sender);
    switch (item ? item->getTag() : -1) {
        case kContinueTag: resume(sender); break;
        case kRestartTag: retryGame(sender); break;
        case kLevelListTag: back(sender); break;
        default: break;
    }
}

void LevelPause::resume(eng::Ref*) {
    if (level_) level_->resumeLevel(this);
}

void LevelPause::retryGame(eng::Ref*) {
    // Holds a reference so that this object outlives the controller's call and its own removal
    // below, even if its parent lets go of it.
    eng::RefPtr<LevelPause> keep(this);
    if (level_) level_->retryLevel();
    removeFromParentAndCleanup(true);
}

void LevelPause::back(eng::Ref*) {
    eng::RefPtr<LevelPause> keep(this);
    if (level_) level_->quitLevel();
    removeFromParentAndCleanup(true);
}
