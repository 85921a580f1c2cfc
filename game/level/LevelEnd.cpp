// LevelLayer: the end of a run and the tips on the way. The end-of-run sequence records a pass,
// shows a story picture, the unlock screen or a mission banner and then opens the results
// screen; a tip screen holds the event track until the player taps it away.
#include <algorithm>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/content/Sprite.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapEvents.h"
#include "game/menus/GameOver.h"

namespace {

// Depths compare only between children of the same parent. Story, tip and banner are added to the
// level, the results to their own scene, and the tip picture to its panel.
constexpr int kStoryZ = 12;
constexpr int kTipZ = 19;
constexpr int kBannerZ = 22;
constexpr int kResultsZ = 12;
constexpr int kTipPictureZ = 11;
// Wait before a screen takes taps, so a tap meant for the game does not dismiss it unseen.
constexpr float kStoryTapDelay = 0.5f;
constexpr float kTipTapDelay = 1.0f;
const eng::Color3B kUnlockTextColour{255, 222, 0};

// "TIPS_CONTINUE" blinking five times every two seconds, for as long as its screen is up.
void addContinueText(eng::Node* item, float size, float y) {
    eng::LabelTTF* label = eng::LabelTTF::create(gLgeValue(SK::TIPS_CONTINUE), "Arial", size);
    if (!label) return;
    label->setPosition(item->getContentSize().width * 0.5f, y);
    item->addChild(label, 1);
    label->runAction(eng::RepeatForever::create(eng::Blink::create(2.0f, 5)));
}

// Returns null after logging; callers decide what to do without the image.
eng::Sprite* fileSprite(const char* file) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    eng::logError("LevelLayer: no image \"%s\"", file);
    return nullptr;
}

// `image` as a menu item centred on the scene, in a menu of its own at (0, 0) added to `parent`.
// The item starts disabled: the caller enables it once the screen takes taps.
eng::MenuItemSprite* addScreenItem(eng::Node* parent, eng::Sprite* image, const char* imageName, int z, int tag,
                                   eng::MenuCallback onTap) {
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(image, nullptr, std::move(onTap));
    // On null nothing has been added to the parent, so the caller has nothing to undo.
    if (!item) return nullptr;
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    item->setNormalImageName(imageName);
    item->setPosition(win.width / 2, win.height / 2);
    item->setEnabled(false);
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(item);
    parent->addChild(menu, z, tag);
    return item;
}

// The position is in the item's own space, not the window's.
void addUnlockText(eng::Node* item, SK::StringKey key, eng::Vec2 pos) {
    if (eng::LabelTTF* text = eng::LabelTTF::create(gLgeValue(key), "Arial", 25)) {
        text->setColor(kUnlockTextColour);
        text->setPosition(pos);
        item->addChild(text, 2);
    }
}

}  // namespace

// The fraction is dropped before clamping: 2.9 gives 2, 5 gives 3, and a negative value gives 0.
int LevelLayer::storyStarsOf(float hp) { return std::clamp(static_cast<int>(hp), 0, 3); }

int LevelLayer::getStoryStars() const { return storyStarsOf(hero_ ? hero_->getHp() : 0); }

// Ends the run once: freezes the level, records a pass, then takes one of three ways on. A story
// picture waits for a tap, a failed endless run goes straight to the results, and otherwise a
// banner slides in and hands over to showGameO.
void LevelLayer::showGameStory(int level) {
    // gameOverDelay reads the same flag, so a hit that lands after this point cannot start a
    // death.
    if (storyShown_) return;
    storyShown_ = true;
    CURRENT_LAYER = 0;
    runState_ = RunState::End;
    // Nothing the player does in the level counts any more; a pause now would restart the run.
    setAllTouchNodeEnabled(false);
    // Nor does a tip still up (the hero fell while it was shown).
    removeChildByTag(kTipMenuTag);
    // -1 stands for no tip on screen; touchTipScene sets the same value.
    tipShown_ = -1;
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    // Read once, so the whole method works with one mode even if the shared value changes.
    const int mode = profile->gameMode.load();
    const bool story = mode == 0;
    if (story && (level < 0 || level >= kStoryLevelCount)) {
        eng::logError("LevelLayer: story level %d out of range; nothing is recorded", level);
        // With -1 the recording below is skipped, and none of the pictures, which need level 0, 1
        // or 4, is chosen.
        level = -1;
    }
    eng::log("LevelLayer: the run ended (%s)", passState_ ? "passed" : "failed");

    if (passState_ && story && level >= 0) {
        const int stars = getStoryStars();
        // Keeps the best result: 3 stars from an earlier run stay 3 after a pass with 1 heart
        // left.
        profile->levelStar[level] = std::max(profile->levelStar[level], stars);
        // 2 marks a passed level, so firstPass_ is set only when this run changes the state.
        if (profile->levelState[level] != 2) {
            profile->levelState[level] = 2;
            firstPass_ = true;
        }
    } else if (passState_ && mode == 1) {
        // Challenge levels are addressed by two indices, and both are checked before the table is
        // touched.
        const int b = profile->currentChallengeLevelBig, s = profile->currentChallengeLevelSmall;
        if (b < 0 || b >= kChallengeBigCount || s < 0 || s >= kChallengeSmallCount) {
            eng::logError("LevelLayer: challenge level (%d, %d) out of range; nothing is recorded", b, s);
        } else if (profile->levelChallengeState[b][s] != 2) {
            profile->levelChallengeState[b][s] = 2;
            firstPass_ = true;
        }
    }

    // Worked out before characterState[2] is changed further down, because the picture, the
    // portraits and the saving all rely on it. Characters 2 and 3 are unlocked together, so
    // testing one is enough.
    const bool unlockGirls = passState_ && story && level == 1 && profile->characterState[2] == 0;
    const char* picture = nullptr;
    // Levels 0 and 4 show their picture at every pass, level 1 only while the characters are still
    // locked; later passes of level 1 get the banner.
    if (passState_ && story && level == 0) picture = "ui/bkgs/story01.jpg";
    else if (unlockGirls || (passState_ && story && level == 4)) picture = "ui/bkgs/tipsBkg.png";
    if (picture) {
        eng::Sprite* image = fileSprite(picture);
        eng::MenuItemSprite* item =
            image ? addScreenItem(this, image, picture, kStoryZ, kStoryMenuTag, [this](eng::Ref* s) { touchStoryScnen(s); })
                  : nullptr;
        if (item) {
            const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
            const eng::Vec2 centre(win.width / 2, win.height / 2);
            // The item is the scene's size and centred on it: its space is the window's.
            const eng::Vec2 origin = centre - eng::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2);
            if (unlockGirls) {
                // On an 800 × 480 scene the portraits land at x = 200, 400 and 600, all at y =
                // 340. A portrait whose frame is missing is left out and the screen still opens.
                const float dx[3] = {-200, 0, 200};
                for (int c = 1; c <= 3; ++c) {
                    char name[24];
                    std::snprintf(name, sizeof name, "c_%d_2.png", c);
                    if (eng::Sprite* portrait = eng::Sprite::createWithSpriteFrameName(name)) {
                        portrait->setPosition(centre + eng::Vec2(dx[c - 1], 100) - origin);
                        item->addChild(portrait, 1);
                    }
                }
                addUnlockText(item, SK::UNLOCK_3_GIRLS, centre - eng::Vec2(0, 50) - origin);
            } else if (level == 4) {
                if (eng::Sprite* plane = fileSprite("heroSprites/ridePlane.png")) {
                    plane->setPosition(centre + eng::Vec2(0, 62) - origin);
                    // Starts five times its size and shrinks to normal in half a second.
                    plane->setScale(5);
                    plane->runAction(eng::ScaleTo::create(0.5f, 1));
                    item->addChild(plane, 1);
                }
                addUnlockText(item, SK::UNLOCK_JET, centre - eng::Vec2(0, 31) - origin);
            }
            // The item was created disabled; this sequence is what turns it on, so without it the
            // story could not be tapped away.
            item->runAction(eng::Sequence::create(eng::DelayTime::create(kStoryTapDelay),
                                                  eng::CallFuncN::create(this, &LevelLayer::showGameStortTouchEnd)));
        } else {
            // Without its picture the story cannot be shown: the banner leads on instead.
            picture = nullptr;
        }
    }

    // Outside the picture branch on purpose of order: the characters are unlocked even when the
    // picture could not be loaded.
    if (unlockGirls) {
        profile->characterState[2] = 1;
        profile->characterState[3] = 1;
        if (!profile->writeData()) eng::logError("LevelLayer: the unlocked characters could not be saved; kept in memory");
    }
    // The story screen is up; its tap reaches gameOver through touchStoryScnen.
    if (picture) return;
    if (!passState_ && mode == 2) {
        gameOver(0);
        return;
    }
    const char* bannerFrame = passState_ ? "missionComplete.png" : "missionFailed.png";
    eng::Sprite* banner = eng::Sprite::createWithSpriteFrameName(bannerFrame);
    // The step to the results hangs on the banner's action, so without a banner it has to be made
    // here.
    if (!banner) {
        eng::logError("LevelLayer: no banner \"%s\"; the results open at once", bannerFrame);
        gameOver(0);
        return;
    }
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    // The banner starts centred on the right edge, slides to the middle in half a second and rests
    // there for a second: x goes from 800 to 400 on an 800-wide scene.
    banner->setPosition(win.width, win.height - 100);
    addChild(banner, kBannerZ, kBannerTag);
    banner->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, eng::Vec2(win.width * 0.5f, win.height - 100)),
                                            eng::DelayTime::create(1.0f),
                                            eng::CallFuncN::create(this, &LevelLayer::showGameO)));
}

// Runs as the last step of the item's own action, which passes the item in. The hint and the
// ability to tap arrive together.
void LevelLayer::showGameStortTouchEnd(eng::Node* item) {
    auto* menuItem = dynamic_cast<eng::MenuItem*>(item);
    if (!menuItem) return;
    addContinueText(menuItem, 60, 150 * gScaleY);
    menuItem->setEnabled(true);
}

void LevelLayer::touchStoryScnen(eng::Ref*) {
    // The menu keeps itself alive through the activation of its item.
    removeChildByTag(kStoryMenuTag);
    gameOver(0);
}

// Opens the results screen, at most once. It can be reached from the story tap or directly from
// showGameStory, and the flag makes a second call do nothing.
void LevelLayer::gameOver(float) {
    if (resultsShown_) return;
    resultsShown_ = true;
    CURRENT_LAYER = 0;
    // Stops the level's timers, the score tick among them, so the totals do not move behind the
    // results.
    unscheduleAllSelectors();
    setAllTouchNodeEnabled(false);
    if (spriteManager_) spriteManager_->setThreadState(THREAD_HOLD);
    runState_ = RunState::Results;
    eng::Scene* scene = eng::Scene::create();
    GameOver* results = GameOver::create(this);
    if (!scene || !results) {
        eng::logError("LevelLayer: the results screen could not be built");
        return;
    }
    scene->addChild(results, kResultsZ);
    // Pushed rather than replaced: the level stays on the scene stack beneath the results, which
    // were created with a pointer to it.
    eng::Director::instance().pushScene(scene);
}

// --- tips ----------------------------------------------------------------------------------

void LevelLayer::showGameTipsAndRank(const LevelEvent& event) {
    // The id counts from 0 and the pictures from 1: id 0 shows "tips_1.png".
    const int n = event.getInt("tipsId");
    // A tip already up is shown again and the track held, instead of stacking a second screen
    // under the same tag.
    if (eng::Node* shown = getChildByTag(kTipMenuTag)) {
        shown->setVisible(true);
        pauseMapEventMove();
        return;
    }
    char name[24];
    // Range first: n + 1 must not overflow for a value the track reader did not check.
    const bool named = n >= 0 && n < 1000 && std::snprintf(name, sizeof name, "tips_%d.png", n + 1) > 0;
    eng::Sprite* picture = named ? eng::Sprite::createWithSpriteFrameName(name) : nullptr;
    eng::Sprite* back = fileSprite("ui/bkgs/tipsBkg.png");
    eng::Sprite* panel = fileSprite("ui/bkgs/addTipsBkg.png");
    if (!picture || !back || !panel) {
        // A tip that cannot be shown would hold the track for ever.
        eng::logError("LevelLayer: tip %d cannot be shown; skipped", n);
        return;
    }
    pauseMapEventMove();
    back->setFlipX(true);
    eng::MenuItemSprite* item =
        addScreenItem(this, back, "ui/bkgs/tipsBkg.png", kTipZ, kTipMenuTag, [this](eng::Ref* s) { touchTipScene(s); });
    if (!item) return;
    const eng::Size is = item->getContentSize();
    panel->setPosition(is.width / 2, is.height / 2);
    item->addChild(panel);
    // Anchored at its top left corner, so the picture begins 219 from the panel's left and 156
    // below its top whatever its size.
    picture->setAnchorPoint(eng::Vec2(0, 1));
    picture->setPosition(219, panel->getContentSize().height - 156);
    panel->addChild(picture, kTipPictureZ);
    tipShown_ = n;
    // After the delay showTouchTip adds the hint and enables the item.
    item->runAction(eng::Sequence::create(eng::DelayTime::create(kTipTapDelay),
                                          eng::CallFuncN::create(this, &LevelLayer::showTouchTip)));
}

void LevelLayer::showTouchTip(eng::Node* item) {
    auto* menuItem = dynamic_cast<eng::MenuItem*>(item);
    if (!menuItem) return;
    addContinueText(menuItem, 40, 96);
    menuItem->setEnabled(true);
}

// Undoes showGameTipsAndRank: the screen goes, the tip id is cleared and the event track runs
// again.
void LevelLayer::touchTipScene(eng::Ref*) {
    removeChildByTag(kTipMenuTag);
    tipShown_ = -1;
    resumeMapEventMove();
}
