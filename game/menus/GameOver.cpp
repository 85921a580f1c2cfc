/*
 * Books a finished run into the profile, shows the result, and opens further levels when the
 * player leaves. Creation runs init, which calls showPerformance: it reads the run through level_,
 * adds coins, reward and diamond to the shared HeroConfigData and saves it. The two buttons lead
 * to retry and choiceLevel; both pass through leave first, so that only the first tap counts, then
 * update the level states if passed_ is set, save again and replace the scene. The profile's game
 * mode steers these steps: 0 is story, 1 is challenge, 2 is endless.
 */
#include "game/menus/GameOver.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/content/LabelAtlas.h"
#include "engine/content/LabelBMFont.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/content/Sprite.h"
#include "engine/core/Director.h"
#include "engine/platform/MessageBridge.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/data/Counts.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/LoadingLayer.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/LevelOverlayHooks.h"
#include "game/menus/LevelScene.h"
#include "game/menus/LevelSelectChallengeLayer.h"
#include "game/menus/LevelSelectLayer.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/StoreScene.h"

// clang-format off
const int gLevelRewardMoney[kRewardRows * 4] = {
    0, 20, 30, 50,    0, 20, 30, 50,     0, 50, 75, 100,    0, 75, 100, 150,
    0, 100, 150, 200, 0, 100, 150, 250,  0, 150, 200, 300,  0, 150, 200, 350,
    0, 30, 2, 3,      0, 30, 2, 3,       0, 30, 2, 3,       0, 30, 2, 3,
    0, 50, 2, 3,      0, 50, 2, 3,       0, 50, 2, 3,       0, 50, 2, 3,
    0, 100, 2, 3,     0, 100, 2, 3,      0, 100, 2, 3,      0, 100, 2, 3,
    0, 150, 2, 3,     0, 150, 2, 3,      0, 150, 2, 3,      0, 150, 2, 3,
    0, 200, 2, 3,     0, 200, 2, 3,      0, 200, 2, 3,      0, 200, 2, 3,
    0, 300, 2, 3,     0, 300, 2, 3,      0, 300, 2, 3,      0, 300, 2, 3,
    0, 400, 2, 3,     0, 400, 2, 3,      0, 400, 2, 3,      0, 400, 2, 3,
    0, 500, 2, 3,     0, 500, 2, 3,      0, 500, 2, 3,      0, 500, 2, 3,
};
// clang-format on

eng::CurrentInstance<GameOver> GameOver::s_current;

namespace {

constexpr const char* kRunAtlas = "ui/gamebleUi_1/GUI/labelatlasimg.png";

// Every number label starts with the widest text it is meant to show.
eng::LabelAtlas* numberLabel(eng::Node* parent, bool total, float scale, eng::Vec2 pos, int value) {
    // Account totals get their label from createTotalsLabel; the run's own numbers use the run
    // atlas, with cells of 24 by 32 that start at '0'.
    eng::LabelAtlas* label =
        total ? createTotalsLabel(scale, eng::Vec2()) : eng::LabelAtlas::create("1000000000", kRunAtlas, 24, 32, '0');
    // Nothing has been added to the parent yet, so callers must test the result before they use
    // it.
    if (!label) return nullptr;
    label->setScale(scale);
    // Anchored at the left middle, so a longer number grows to the right and its start stays at
    // pos.
    label->setAnchorPoint(eng::Vec2(0, 0.5f));
    label->setPosition(pos);
    label->setString(std::to_string(value));
    parent->addChild(label, 1);
    return label;
}

// A missing frame costs only that one picture: showPerformance ignores the null and goes on
// building the screen.
eng::Sprite* frameAt(eng::Node* parent, const std::string& name, eng::Vec2 pos, int z) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    if (!s) return nullptr;  // logged by the frame cache
    s->setPosition(pos);
    parent->addChild(s, z);
    return s;
}

// Null when the normal frame is missing; the caller then leaves the entry out of the menu and its
// item pointer stays null.
eng::MenuItemSprite* button(const char* normal, const char* selected, eng::MenuCallback fn) {
    eng::Sprite* n = eng::Sprite::createWithSpriteFrameName(normal);
    if (!n) return nullptr;
    return eng::MenuItemSprite::create(n, eng::Sprite::createWithSpriteFrameName(selected), std::move(fn));
}

// Guards both the reward row and every index into levelChallengeState in this file, so it must
// hold before b and s are used.
bool validChallenge(int b, int s) { return b >= 0 && b < kChallengeBigCount && s >= 0 && s < kChallengeSmallCount; }

}  // namespace

// Finds the row first, then reads one of its four columns. Story level 2 with 3 stars is row 2,
// entry 2 * 4 + 3 = 11, which pays 100. A passed challenge (1, 2) is row 8 + 4 + 2 = 14, entry 57,
// which pays 50.
int GameOver::rewardFor(int mode, int storyLevel, int big, int small, int column) {
    // Without this check a bad column would read a neighbouring row: column 4 of row 0 is column 0
    // of row 1.
    if (column < 0 || column > 3) {
        eng::logError("GameOver: reward column %d out of range; no reward", column);
        return 0;
    }
    int row = -1;
    if (mode == 0) {
        row = storyLevel >= 0 && storyLevel < kStoryLevelCount ? storyLevel : -1;
    } else if (mode == 1) {
        row = validChallenge(big, small) ? kStoryLevelCount + kChallengeSmallCount * big + small : -1;
    } else {
        // Modes without a table row earn nothing, and that is no error, so nothing is logged.
        return 0;
    }
    if (row < 0) {
        eng::logError("GameOver: no reward row for level %d (%d, %d); no reward", storyLevel, big, small);
        return 0;
    }
    return gLevelRewardMoney[row * 4 + column];
}

// The result is the number in the picture names, so hero 2 shows c_3_2.png and c_3_n.png. Heroes 0
// and 1 share portrait 0, heroes 5 and 6 share portrait 4.
int GameOver::portraitOf(int heroId) {
    static const int kPortrait[7] = {0, 0, 3, 2, 1, 4, 4};
    if (heroId < 0 || heroId > 6) {
        eng::logError("GameOver: hero %d has no portrait; the first is shown", heroId);
        return 0;
    }
    return kPortrait[heroId];
}

GameOver* GameOver::create(LevelOverlayHooks* level) { return eng::createAutoreleased<GameOver>(level); }

// Deregisters the screen so that current() does not hand out a destroyed one.
GameOver::~GameOver() { s_current.clear(this); }

bool GameOver::init(LevelOverlayHooks* level) {
    if (!Layer::init()) return false;
    level_ = level;
    setKeypadEnabled(true);
    s_current.set(this);
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    // Three stars on the seventh level open the eighth; a level already passed stays passed.
    // Opened before the results are shown, which save the profile.
    if (profile->gameMode.load() == 0 && profile->levelState[6] == 2 && profile->levelStar[6] == 3 &&
        profile->levelState[7] == 0)
        profile->levelState[7] = 1;
    showPerformance();
    LoadingLayer::releaseLoadingTexture();
    return true;
}

// The result is used as a reward column and as a count of star pictures, so it has to stay within
// 0 to 3.
int GameOver::getLevelSart() const {
    if (!level_ || !level_->getGameOverPassState() || HeroConfigData::sharedHeroConfigData()->gameMode.load() != 0)
        return 0;
    return level_->getStoryStars();
}

// Booking and drawing happen in the same pass, so this must run once per screen; a second call
// would add the coins and the diamond again and stack a second set of nodes. A missing level or
// hero still gives a complete screen, with zeros.
void GameOver::showPerformance() {
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    const float w = win.width, h = win.height;
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    const int mode = profile->gameMode.load();
    const HeroSprite* hero = level_ ? level_->getHeroSprite() : nullptr;
    if (!hero) eng::logError("GameOver: no run to show; nothing is earned");
    // Kept in a member because retry and choiceLevel need the outcome later, after the scene has
    // been popped.
    passed_ = level_ && level_->getGameOverPassState();

    if (eng::Sprite* bkg = eng::Sprite::create("ui/bkgs/gameOverBkg.jpg")) {
        bkg->setPosition(w / 2, h / 2);
        addChild(bkg, -1);
    } else {
        eng::logError("GameOver: no background \"ui/bkgs/gameOverBkg.jpg\"");
    }
    // Both totals start with the amounts from before this run and are rewritten once the earnings
    // are booked. A label that could not be made does not stop the booking.
    coinTotalLabel_ = numberLabel(this, true, 0.6f, eng::Vec2(491, h - 52), profile->coinTotal);
    diamondTotalLabel_ = numberLabel(this, true, 0.6f, eng::Vec2(665, h - 52), profile->diamondTotal);

    // Without a hero, id 1 stands in, which gives portrait 0 and logs no second error.
    const int portrait = portraitOf(hero ? hero->getHeroID() : 1);
    char name[24];
    std::snprintf(name, sizeof name, "c_%d_2.png", portrait);
    frameAt(this, name, eng::Vec2(w - 625, h / 2), 1);
    std::snprintf(name, sizeof name, "c_%d_n.png", portrait);
    frameAt(this, name, eng::Vec2(w - 631, 125), 1);

    coins_ = hero ? hero->getMoney() : 0;
    const float bonus = hero ? hero->getMoneyScaleGone() : 1.0f;
    stars_ = getLevelSart();

    if (mode == 0) {
        // Three empty slots at x 450, 494 and 538 come first, and the earned stars go over them
        // from the left. They share one z, so the order of adding keeps the stars on top.
        for (int i = 0; i < 3; ++i) frameAt(this, "starBkg.png", eng::Vec2(450 + 44.0f * i, 365), 2);
        for (int i = 0; i < stars_; ++i) frameAt(this, "star.png", eng::Vec2(450 + 44.0f * i, 365), 2);
    } else if (mode == 1) {
        // A passed challenge counts as one star, which selects reward column 1. A failed one keeps
        // the 0 from getLevelSart and so column 0, which holds only zeros.
        if (passed_) stars_ = 1;
        frameAt(this, "starBkg.png", eng::Vec2(494, 365), 2);
        if (passed_) frameAt(this, "star.png", eng::Vec2(494, 365), 2);
    }

    // stars_ must be final by now, as it picks the column.
    reward_ = mode == 2 ? 0
                        : rewardFor(mode, profile->currentLevel, profile->currentChallengeLevelBig,
                                    profile->currentChallengeLevelSmall, stars_);
    // Widened before the addition, so that coins_ + reward_ cannot overflow an int.
    profile->coinTotal = addCount(profile->coinTotal, static_cast<long long>(coins_) + reward_);
    if (coinTotalLabel_) coinTotalLabel_->setString(std::to_string(profile->coinTotal));

    const double shown = static_cast<double>(coins_) * static_cast<double>(bonus);
    // Clamped while still a double, because converting a value beyond the range of int is
    // undefined.
    runCoinsShown_ = static_cast<int>(std::clamp(shown, 0.0, static_cast<double>(INT_MAX)));
    const eng::Vec2 runAt(w * 2 / 3, h * 2 / 3 - 6);
    eng::LabelAtlas* runCoins = numberLabel(this, false, 0.6f, runAt, runCoinsShown_);
    if (reward_ != 0 && runCoins) {
        if (eng::LabelBMFont* plus = eng::LabelBMFont::create("+", "fonts/bitmapFontTest3.fnt")) {
            plus->setScale(1.2f);
            plus->setAnchorPoint(eng::Vec2(0, 0.5f));
            // The content size is unscaled, so it is multiplied by the label's own 0.6 to find
            // where the number ends: a width of 120 puts the plus 72 points to the right. Change
            // both factors together.
            plus->setPosition(runAt.x + runCoins->getContentSize().width * 0.6f, runAt.y - 6);
            addChild(plus, 1);
            numberLabel(this, false, 0.9f,
                        eng::Vec2(plus->getPositionX() + plus->getContentSize().width * plus->getScale(), runAt.y),
                        reward_);
        }
    }
    diamond_ = level_ && level_->getCurlFirstPass() ? 1 : 0;
    numberLabel(this, false, 0.6f, runAt - eng::Vec2(0, 72), diamond_);
    profile->diamondTotal = addCount(profile->diamondTotal, diamond_);
    if (diamondTotalLabel_) diamondTotalLabel_->setString(std::to_string(profile->diamondTotal));

    menu_ = eng::Menu::create();
    // With the menu at the origin, the item positions below are plain layer coordinates.
    menu_->setPosition(0, 0);
    addChild(menu_, 1);
    if ((retryItem_ = button("gameRetry0.png", "gameRetry1.png", [this](eng::Ref* s) { retry(s); }))) {
        retryItem_->setPosition(390, h - 320);
        menu_->addChild(retryItem_);
    }
    if ((choiceItem_ = button("gameChoiceNml0.png", "gameChoiceNml1.png", [this](eng::Ref* s) { choiceLevel(s); }))) {
        choiceItem_->setPosition(600, h - 320);
        menu_->addChild(choiceItem_);
    }

    const int score = hero ? hero->getScores() : 0;
    // The record only rises; an equal or lower score leaves it alone.
    if (profile->scoreRecord < score) profile->scoreRecord = score;
    // One write covers the coins, the diamond, the score record and any level that init opened, so
    // it has to come after them all.
    if (!profile->writeData())
        eng::logError("GameOver: the profile could not be saved; the results are kept in memory");
}

bool GameOver::leave() {
    // Both buttons pop this scene once; a second tap before the scene has gone does nothing.
    if (left_) return false;
    left_ = true;
    playTransitionSound();
    eng::Director::instance().popScene();
    return true;
}

// Opens what a pass has earned but leaves the current level as it is, so the same one is played
// again; choiceLevel moves on instead.
void GameOver::retry(eng::Ref*) {
    // The pop may drop the last other reference to this screen, and passed_ is still read
    // afterwards.
    eng::RefPtr<GameOver> keep(this);
    if (!leave()) return;
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    const int mode = profile->gameMode.load();
    if (passed_ && mode == 0) {
        const int next = profile->currentLevel + 1;
        // Only a locked level (0) becomes open (1), so a passed one (2) is not set back. The step
        // ends at level 6, because level 7 has its own three-star rule in init.
        if (next >= 0 && next <= 6 && profile->levelState[next] == 0) profile->levelState[next] = 1;
    } else if (passed_ && mode == 1) {
        const int b = profile->currentChallengeLevelBig, s = profile->currentChallengeLevelSmall;
        if (validChallenge(b, s)) {
            if (profile->levelChallengeState[b][s] != 2) profile->levelChallengeState[b][s] = 2;
            // Small level 3 is the last of its group: passing (2, 3) opens (3, 0), and passing (7,
            // 3) opens nothing further.
            if (s + 1 > 3) {
                if (b + 1 <= 7 && profile->levelChallengeState[b + 1][0] == 0) profile->levelChallengeState[b + 1][0] = 1;
            } else if (profile->levelChallengeState[b][s + 1] == 0) {
                profile->levelChallengeState[b][s + 1] = 1;
            }
        } else {
            eng::logError("GameOver: challenge level (%d, %d) out of range; nothing opened", b, s);
        }
    }
    if (!profile->writeData()) eng::logError("GameOver: the profile could not be saved; kept in memory");
    auto& director = eng::Director::instance();
    if (mode == 2) {
        // A new endless run, straight through the loading screen as the store's start goes.
        director.getScheduler().setTimeScale(1.0f);
        eng::Scene* scene = eng::Scene::create();
        if (LoadingLayer* loading = LoadingLayer::create()) scene->addChild(loading, 1);
        director.replaceScene(scene);
    } else {
        // The pop has uncovered the level's scene, and this replaces it, so the ended run does not
        // remain under the store.
        director.replaceScene(StoreScene::scene());
    }
}

// Moves the profile's current position past the passed level and opens the new one before the list
// is built. After a failed run the position stays where it was.
void GameOver::choiceLevel(eng::Ref*) {
    eng::RefPtr<GameOver> keep(this);
    if (!leave()) return;
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    const int mode = profile->gameMode.load();
    if (passed_ && mode == 0) {
        // A reference, so each change below goes straight into the profile.
        int& current = profile->currentLevel;
        if (current < 0 || current >= kStoryLevelCount) {
            eng::logError("GameOver: story level %d out of range; the list opens at level 0", current);
            current = 0;
        } else {
            if ((current == 0 || current == 1) && profile->levelState[current] != 2) {
                profile->levelState[current] = 2;
                ++current;
                if (level_) level_->setCurlFirstPass(true);
            }
            ++current;
            // From level 5 the position moves to 6 and opens it if locked. From 6 or 7 it ends at
            // 7, which is not opened here because init decides that by the stars.
            if (current > 6) current = 7;
            else if (profile->levelState[current] == 0) profile->levelState[current] = 1;
        }
    } else if (passed_ && mode == 1) {
        // Worked on as copies and written back together at the end, so an invalid pair leaves the
        // profile untouched.
        int b = profile->currentChallengeLevelBig, s = profile->currentChallengeLevelSmall;
        if (!validChallenge(b, s)) {
            eng::logError("GameOver: challenge level (%d, %d) out of range; nothing opened", b, s);
        } else {
            if (profile->levelChallengeState[b][s] != 2) {
                if (level_) level_->setCurlFirstPass(true);
                profile->levelChallengeState[b][s] = 2;
            }
            s += 1;
            // Rolls over into the next group, so (2, 3) leads to (3, 0). The group number stays at
            // 7 at most, which keeps the index inside the table.
            if (s > 3) {
                s = 0;
                b += 1;
                if (b > 7) b = 7;
                else if (profile->levelChallengeState[b][0] == 0) profile->levelChallengeState[b][0] = 1;
            }
            if (s <= 3 && profile->levelChallengeState[b][s] == 0) profile->levelChallengeState[b][s] = 1;
            profile->currentChallengeLevelBig = b;
            profile->currentChallengeLevelSmall = s;
        }
    }
    // What the list is about to show as open is in the file before it shows.
    if (!profile->writeData()) eng::logError("GameOver: the profile could not be saved; kept in memory");
    eng::Scene* next = nullptr;
    switch (mode) {
        case 0: next = LevelSelectLayer::scene(); break;
        case 1: next = LevelSelectChallengeLayer::scene(); break;
        default: next = LevelScene::create(); break;
    }
    eng::Director::instance().replaceScene(next);
}

// The back key does not close the results: it sends a message over the bridge, and neither the
// scene nor left_ changes.
void GameOver::keyBackClicked() { eng::MessageBridge::instance().send("quitGame"); }
