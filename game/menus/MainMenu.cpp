/*
 * Sets up the sound, builds the menu from a table and routes each button by its tag. The mode
 * buttons record gameMode in the shared profile and replace the scene, while the others work on
 * top of the menu or send a message to the platform. The two sound buttons carry a marker child
 * whose visibility serves as the on/off state when they are pressed. It is first set from the
 * saved settings, and each toggle then changes marker, audio and settings together.
 */
#include "game/menus/MainMenu.h"

#include "engine/base/Log.h"
#include "engine/content/Menu.h"
#include "engine/content/Sprite.h"
#include "engine/core/Texture2D.h"
#include "engine/platform/Audio.h"
#include "engine/platform/MessageBridge.h"
#include "game/data/HeroConfigData.h"
#include "game/data/SettingData.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/GambleBox.h"
#include "game/menus/LevelSelectChallengeLayer.h"
#include "game/menus/LevelSelectLayer.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/MyDialogue.h"
#include "game/menus/StoreScene.h"

namespace {
constexpr const char* kMenuMusic = "music/menuLayer.mp3";
constexpr int kMainMenuTouchPriority = -127;
}  // namespace

MainMenu* MainMenu::create() { return eng::createAutoreleased<MainMenu>(); }

MainMenu::MainMenu() {
    SettingData* settings = SettingData::sharedSettingData();
    // The music starts on construction, before init has built anything on the screen.
    if (settings->musicEnabled) eng::Audio::instance().playBackgroundMusic(kMenuMusic, true);
    // Effects are silenced through the volume, so code that plays one need not ask for the
    // setting.
    eng::Audio::instance().setEffectsVolume(settings->effectEnabled ? 1.0f : 0.0f);
}

// Makes one button and adds it to menu_, which has to exist by then. With frames set, the two
// names are sprite frames, otherwise image files. A failure is logged and returns null, and the
// rest of the menu goes on without that button.
eng::MenuItem* MainMenu::addItem(int tag, const char* normal, const char* selected, bool frames) {
    // All items share this handler, so the tag given to addChild is what tells them apart later.
    auto handler = [this](eng::Ref* sender) { menuCall(sender); };
    eng::MenuItem* item =
        frames ? eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName(normal),
                                             eng::Sprite::createWithSpriteFrameName(selected), handler)
               : eng::MenuItemSprite::create(eng::Sprite::create(normal), eng::Sprite::create(selected), handler);
    if (!item) {
        eng::logError("MainMenu: item %d (%s) could not be made", tag, normal);
        return nullptr;
    }
    menu_->addChild(item, 1, tag);
    return item;
}

bool MainMenu::init() {
    if (!eng::Layer::init()) return false;
    setTouchMode(eng::TouchMode::OneByOne);
    setTouchPriority(kMainMenuTouchPriority);
    // Touches that reach this layer are passed on to whatever listens after it.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    const float W = win.width, H = win.height;

    if (eng::Sprite* bkg = eng::Sprite::create("ui/bkgs/mainMenuBkg.jpg")) {
        bkg->setPosition(W / 2, H / 2);
        addChild(bkg, -1);
    }
    if (eng::Sprite* bar = eng::Sprite::createWithSpriteFrameName("mebkg.png")) {
        bar->setPosition(66, H - 33);
        bar->setScale(1.5f);
        // Switches to nearest-pixel sampling, which keeps the bar's edges hard at its scale of
        // 1.5. It applies to the whole texture and so to other sprites drawn from it.
        if (bar->getTexture()) bar->getTexture()->setAliasTexParameters();
        addChild(bar, -1);
    }

    menu_ = eng::Menu::create();
    menu_->setPosition(0, 0);
    addChild(menu_, 2, MAIN_MENU_TAG);

    struct ItemDef {
        int tag;
        const char* normal;
        const char* selected;
        bool frames;
        eng::Vec2 pos;
        float scale;
    };
    // Positions are computed from the scene size. The three mode buttons stand 80 apart, and the x
    // of 0 for MAIN_GAMBLE is only a placeholder that the loop replaces.
    const ItemDef defs[] = {
        {MAIN_STORY, "story01.png", "story02.png", true, {W / 2, H / 2 - 8}, 1},
        {MAIN_CHALLENGE, "challenge01.png", "challenge02.png", true, {W / 2, H / 2 - 88}, 1},
        {MAIN_ENDLESS, "endless01.png", "endless02.png", true, {W / 2, H / 2 - 168}, 1},
        {MAIN_MUSIC, "music01.png", "music02.png", true, {42, H - 33}, 1.5f},
        {MAIN_EFFECT, "effect01.png", "effect02.png", true, {90, H - 33}, 1.5f},
        {MAIN_GAMBLE, "ui/gamebleUi_1/gamebleUi/gamblResetNml.png",
         "ui/gamebleUi_1/gamebleUi/gamblResetSel.png", false, {0, 48}, 1},
        {MAIN_ABOUT, "ui/about0.png", "ui/about1.png", false, {42, H - 100}, 1},
        {MAIN_MORE_GAMES, "ui/moregames0.png", "ui/moregames1.png", false, {50, H - 167}, 1},
    };
    eng::MenuItem* gambleItem = nullptr;
    for (const ItemDef& d : defs) {
        eng::MenuItem* item = addItem(d.tag, d.normal, d.selected, d.frames);
        if (!item) continue;
        eng::Vec2 pos = d.pos;
        if (d.tag == MAIN_GAMBLE) {
            // Half the width puts the left edge on the screen's edge: an item 120 wide is centred
            // at x 60.
            pos.x = item->getContentSize().width / 2;
            gambleItem = item;
        }
        item->setPosition(pos);
        if (d.scale != 1) item->setScale(d.scale);
        if (d.tag == MAIN_MUSIC || d.tag == MAIN_EFFECT) {
            // The marker starts hidden, meaning that the sound is on; the settings are applied
            // after the loop.
            if (eng::Sprite* marker = eng::Sprite::createWithSpriteFrameName("nope.png")) {
                eng::Size s = item->getContentSize();
                marker->setPosition(s.width / 2, s.height / 2);
                marker->setVisible(false);
                item->addChild(marker, 0, kSoundOffMarkerTag);
            }
            (d.tag == MAIN_MUSIC ? musicItem_ : effectItem_) = item;
        }
    }
    SettingData* settings = SettingData::sharedSettingData();
    auto showMarker = [](eng::MenuItem* item, bool show) {
        if (!item) return;
        if (eng::Node* marker = item->getChildByTag(kSoundOffMarkerTag)) marker->setVisible(show);
    };
    if (settings->musicEnabled == 0) showMarker(musicItem_, true);
    if (settings->effectEnabled == 0) showMarker(effectItem_, true);

    // The marks are placed by the button's final position, so they have to wait for the loop.
    if (gambleItem) addGambleMarks(this, gambleItem->getPosition(), true);
    return true;
}

void MainMenu::menuCall(eng::Ref* sender) {
    playTransitionSound();
    auto* node = dynamic_cast<eng::Node*>(sender);
    // The sound has already played by now, whatever the sender is.
    if (!node) return;
    switch (node->getTag()) {
        case MAIN_STORY: goStory(); break;
        case MAIN_CHALLENGE: goChallenge(); break;
        case MAIN_ENDLESS: goEndless(); break;
        case MAIN_MUSIC: setMusic(); break;
        case MAIN_EFFECT: setEffect(); break;
        case MAIN_GAMBLE: goGamble(sender); break;
        case MAIN_ABOUT: about(); break;
        case MAIN_MORE_GAMES: moreGames(); break;
        default: break;
    }
}

void MainMenu::goStory() {
    // The mode is set before the next scene is built, so that scene can already read it. Story is
    // 0, challenge 1 and endless 2.
    HeroConfigData::sharedHeroConfigData()->gameMode = 0;
    replaceSceneWithFade(LevelSelectLayer::scene());
}

void MainMenu::goChallenge() {
    HeroConfigData::sharedHeroConfigData()->gameMode = 1;
    replaceSceneWithFade(LevelSelectChallengeLayer::scene());
}

void MainMenu::goEndless() {
    HeroConfigData::sharedHeroConfigData()->gameMode = 2;
    // Endless mode has no level to choose and goes straight to the store.
    replaceSceneWithFade(StoreScene::scene());
}

void MainMenu::goGamble(eng::Ref*) {
    GambleBox* box = GambleBox::create();
    // This comes before the menu is disabled, so that the menu is never left locked without an
    // overlay whose closing would unlock it.
    if (!box || !getParent()) return;
    getParent()->addChild(box, kGambleOpenerZ);
    box->setCloseCallBack(this, &MainMenu::backFromGamble);
    menu_->setEnabled(false);
}

void MainMenu::backFromGamble() {
    menu_->setEnabled(true);
    // The first-draw mark is brought up to date because the visit to the lottery may have changed
    // it.
    refreshFirstDrawMark(this);
}

void MainMenu::setMusic() {
    SettingData* settings = SettingData::sharedSettingData();
    eng::Node* marker = musicItem_ ? musicItem_->getChildByTag(kSoundOffMarkerTag) : nullptr;
    // A visible marker means that the music is off, so this press turns it on and starts the track
    // from here, as the constructor does only for a menu created with music enabled.
    if (marker && marker->isVisible()) {
        settings->musicEnabled = 1;
        marker->setVisible(false);
        eng::Audio::instance().playBackgroundMusic(kMenuMusic, true);
    } else {
        settings->musicEnabled = 0;
        if (marker) marker->setVisible(true);
        eng::Audio::instance().stopBackgroundMusic(true);
    }
    // Saved on each press, so the choice holds for the next menu that is created.
    settings->writeData();
}

void MainMenu::setEffect() {
    SettingData* settings = SettingData::sharedSettingData();
    eng::Node* marker = effectItem_ ? effectItem_->getChildByTag(kSoundOffMarkerTag) : nullptr;
    if (marker && marker->isVisible()) {
        settings->effectEnabled = 1;
        marker->setVisible(false);
        // Only the volume changes here, between 1 and 0; nothing is started or stopped, unlike
        // with the music.
        eng::Audio::instance().setEffectsVolume(1.0f);
    } else {
        settings->effectEnabled = 0;
        if (marker) marker->setVisible(true);
        eng::Audio::instance().setEffectsVolume(0.0f);
    }
    settings->writeData();
}

void MainMenu::about() {
    MyDialogue* box = MyDialogue::create();
    if (!box) return;
    eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    box->setPosition(win.width / 2, win.height / 2);
    box->setAboutBkg();
    box->setText("");
    // The z-order of 20 lifts the box above the menu, which lies at 2.
    addChild(box, 20);
}

void MainMenu::moreGames() { eng::MessageBridge::instance().send("moreGames"); }

void MainMenu::keyBackClicked() { eng::MessageBridge::instance().send("quitGame"); }
