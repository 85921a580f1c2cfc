// LevelHud: coins, hearts, the endless score and its combos, the progress bar, the cover
// button, the sprint offer and the speed-up banner. Then LevelLayer's side of them: the score
// tick and the speed-up it schedules on itself, and the HUD operations it forwards.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/LabelAtlas.h"
#include "engine/content/Menu.h"
#include "engine/content/MenuItem.h"
#include "engine/content/Sprite.h"
#include "engine/core/Director.h"
#include "engine/effects/ProgressTimer.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/SpriteObject/TouchSprite.h"
#include "game/data/Counts.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"
#include "game/level/LevelHud.h"
#include "game/level/LevelLayer.h"
#include "game/level/MapNode.h"
#include "game/menus/MenuCommon.h"

namespace {

constexpr int kHudZ = 5;
// Heart i carries tag 100 + i under heartsNode_. The sprint button also uses 100, but under the
// offer's menu, so the two lookups never meet.
constexpr int kHeartTag = 100;
constexpr int kCoverButtonTag = 2345;
constexpr int kCoverTimerTag = 123;
constexpr int kOfferMenuTag = 23456;
constexpr int kOfferBkgTag = 10086;
constexpr int kSprintButtonTag = 100;
constexpr int kFloatLabelZ = 100;
// Seconds the sprint offer stays before it withdraws itself.
constexpr float kOfferSeconds = 5;

bool endless() { return HeroConfigData::sharedHeroConfigData()->gameMode.load() == 2; }

// The digits and signs of "fonts/num.png", 32 × 44 from '+'.
eng::LabelAtlas* numLabel(const std::string& text, float scale) {
    // Glyphs are counted from '+', so '0' is number 5 in the strip. The label is null if it cannot
    // be created, and callers test for that.
    eng::LabelAtlas* label = eng::LabelAtlas::create(text, "fonts/num.png", 32, 44, '+');
    if (label) label->setScale(scale);
    return label;
}

}  // namespace

// --- building ----------------------------------------------------------------------------

LevelHud* LevelHud::create(LevelLayer* level) { return eng::createAutoreleased<LevelHud>(level); }

// Builds the parts for the mode in force now: the endless mode gets score and record, the others a
// progress bar, and challenge runs lose the cover button. The mode is not watched afterwards, so a
// change of layout needs a new HUD through LevelLayer::initUI.
bool LevelHud::init(LevelLayer* level) {
    if (!Node::init() || !level) return false;
    level_ = level;
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    const int mode = HeroConfigData::sharedHeroConfigData()->gameMode.load();
    const HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    const HeroSprite* hero = level->getHeroSprite();

    eng::Sprite* coinBox = frameSpriteOrEmpty("topRight.png");
    coinBox->setPosition(win.width - 75, win.height - 44);
    addChild(coinBox);
    const eng::Size box = coinBox->getContentSize();
    eng::Sprite* coin = frameSpriteOrEmpty("item0_0.png");
    coin->setPosition(44, box.height * 0.5f + 12);
    coinBox->addChild(coin, 1);
    if ((coinLabel_ = eng::LabelAtlas::create("0", "ui/store/labelatlasimg_big.png", 24, 32, '0'))) {
        // Anchored on the right, so a growing number extends to the left and stays inside its box.
        coinLabel_->setAnchorPoint(eng::Vec2(1, 0));
        coinLabel_->setScale(0.6f);
        coinLabel_->setPosition(box.width - 28, box.height * 0.5f - 2);
        coinBox->addChild(coinLabel_);
    }

    // No progress bar is built here, which is why updateProgressBar checks its sprites first.
    if (mode == 2) {
        eng::Sprite* scoreBox = frameSpriteOrEmpty("topMiddle.png");
        scoreBox->setScaleX(1.2f);
        scoreBox->setPosition(win.width * 0.5f + 7, win.height - 44);
        addChild(scoreBox);
        if ((recordLabel_ = numLabel(std::to_string(profile->scoreRecord), 0.36f))) {
            recordLabel_->setAnchorPoint(eng::Vec2(1, 0));
            recordLabel_->setPosition(185, 93);
            scoreBox->addChild(recordLabel_);
        }
        if ((scoreLabel_ = numLabel("0", 0.36f))) {
            scoreLabel_->setAnchorPoint(eng::Vec2(1, 0));
            scoreLabel_->setPosition(185, 69);
            scoreBox->addChild(scoreLabel_);
        }
    } else {
        eng::Sprite* bar = frameSpriteOrEmpty("progress2.png");
        bar->setPosition(win.width * 0.5f + 100, win.height - 32);
        addChild(bar);
        const eng::Size b = bar->getContentSize();
        eng::Sprite* end = frameSpriteOrEmpty("progressF.png");
        end->setPosition(b.width - 9, b.height * 0.5f);
        bar->addChild(end);
        progressFill_ = frameSpriteOrEmpty("progress.png");
        // Anchored at the left end, so stretching it in updateProgressBar grows it to the right
        // only.
        progressFill_->setAnchorPoint(eng::Vec2(0, 0.5f));
        progressFill_->setPosition(11, b.height * 0.5f - 6);
        bar->addChild(progressFill_);
        progressMarker_ = frameSpriteOrEmpty("progressC.png");
        progressMarker_->setPosition(13, b.height * 0.5f);
        bar->addChild(progressMarker_);
        updateProgressBar();
    }

    heartsNode_ = eng::Node::create();
    heartsNode_->setPosition(87, win.height - 32);
    addChild(heartsNode_);
    // Health is cut to whole hearts and a negative value gives none: 3.0 makes three hearts with
    // tags 100 to 102.
    const int hearts = hero ? std::max(0, truncToInt(hero->getHp())) : 0;
    for (int i = 0; i < hearts; ++i) {
        eng::Sprite* heart = frameSpriteOrEmpty("heart.png");
        // Neighbours are half a heart's width plus 19 apart: 39 for a heart 40 wide.
        heart->setPosition(i * (heart->getContentSize().width * 0.5f + 19), 0);
        heartsNode_->addChild(heart, 1, kHeartTag + i);
    }

    hudMenu_ = eng::Menu::create();
    hudMenu_->setPosition(0, 0);
    addChild(hudMenu_);
    // The pressed look is the same frame, darkened and made partly transparent.
    eng::Sprite* pauseSel = frameSpriteOrEmpty("pause.png");
    pauseSel->setColor(eng::Color3B{100, 100, 100});
    pauseSel->setOpacity(100);
    auto* pause = eng::MenuItemSprite::create(frameSpriteOrEmpty("pause.png"), pauseSel, [level](eng::Ref* s) { level->pauseLevel(s); });
    pause->setPosition(37, win.height - 37);
    hudMenu_->addChild(pause, 1);

    // The pressed and the disabled state share one picture, so the button looks held down while a
    // cover runs.
    coverItem_ = eng::MenuItemSprite::create(frameSpriteOrEmpty("protectTouchNml.png"), frameSpriteOrEmpty("protectTouchSel.png"),
                                             frameSpriteOrEmpty("protectTouchSel.png"),
                                             [this](eng::Ref* s) { heroProtected(s); });
    const eng::Size cover = coverItem_->getContentSize();
    coverItem_->setPosition(cover.width * 0.5f, 172);
    hudMenu_->addChild(coverItem_, 1, kCoverButtonTag);
    if ((coverTimer_ = eng::ProgressTimer::create(frameSpriteOrEmpty("protectTouchNml.png")))) {
        coverTimer_->setType(eng::ProgressTimerType::Radial);
        coverTimer_->setPosition(cover.width * 0.5f, cover.height * 0.5f);
        coverItem_->addChild(coverTimer_, 1, kCoverTimerTag);
    }
    // This label is more than display: coverCountShown reads the number back from it, and
    // heroProtected decides by that.
    if ((coverCount_ = numLabel(std::to_string(profile->protectCover), 0.6f))) {
        coverCount_->setPosition(cover.width, cover.height * 0.5f);
        coverItem_->addChild(coverCount_);
    }
    // Only the button goes. The count label still exists, so a cover picked up in a challenge run
    // can work.
    if (mode == 1) {
        coverItem_->setVisible(false);
        coverItem_->setEnabled(false);
    }
    return true;
}

// Turns the parsed share of the event track into bar length and marker position. At 0.5, p is 50:
// the fill is scaled to 45 and the marker stands at 50 × 270 / 100 + 13 = 148.
void LevelHud::updateProgressBar() {
    const MapNode* map = level_->getMapNode();
    if (!progressFill_ || !progressMarker_ || !map) return;
    const float p = map->getMapEventParsePercent() * 100;
    progressFill_->setScaleX(p * 0.9f);
    progressMarker_->setPositionX(p * 270 / 100 + 13);
}

// --- score, hearts and coins -------------------------------------------------------------

void LevelHud::updateUI(int type, int value, eng::Vec2 pos) {
    // One entry for three kinds of change: type 1 adds score, type 2 changes hearts, any other
    // type adds coins. Without a hero nothing is counted or shown.
    HeroSprite* hero = level_->getHeroSprite();
    if (!hero) return;
    switch (type) {
    case 1: {
        // Outside the endless mode score is dropped here, so callers such as the score tick need
        // not check the mode.
        if (!endless()) return;
        // Position (0, 0) means "no floating number"; the score tick and the combo bonus pass it.
        if (pos.x != 0 || pos.y != 0) {
            const float right = eng::Director::instance().getWinSize().width - 70;
            // Keeps the number 70 clear of the right edge: on an 800-wide window x stops at 730.
            if (pos.x > right) pos.x = right;
            if (eng::LabelAtlas* label = numLabel("+" + std::to_string(value), 0.6f)) {
                label->setPosition(pos);
                // Added to the level, not to the HUD, and removed by its own action once it has
                // faded.
                level_->addChild(label, kFloatLabelZ);
                label->runAction(eng::Sequence::create(
                    eng::Spawn::create(eng::EaseOut::create(eng::MoveBy::create(0.5f, eng::Vec2(0, 100)), 10),
                                       eng::FadeOut::create(0.5f)),
                    eng::RemoveSelf::create()));
            }
        }
        hero->addScores(value);
        if (scoreLabel_) scoreLabel_->setString(std::to_string(hero->getScores()));
        break;
    }
    case 2:
        if (!heartsNode_) return;
        // The hero's health must already be lowered when this is called. After a drop from 3 to 2
        // the heart with tag 102, the third, is hidden. One call hides one heart, whatever the
        // size of the value.
        if (value < 0) {
            const int hp = truncToInt(hero->getHp());
            // More hits than hearts: there is no heart left to hide.
            if (hp >= 0)
                if (eng::Node* heart = heartsNode_->getChildByTag(kHeartTag + hp)) heart->setVisible(false);
        } else {
            // Here the value is how many hearts to show from the first on, not how many to add: 2
            // shows tags 100 and 101. Tags without a heart are skipped, since none are created
            // here.
            for (int i = 0; i < value; ++i)
                if (eng::Node* heart = heartsNode_->getChildByTag(kHeartTag + i)) heart->setVisible(true);
        }
        break;
    default:
        hero->addMoney(value);
        if (coinLabel_) {
            coinLabel_->setString(std::to_string(hero->getMoney()));
            // Coins can come faster than the pulse lasts. The old pulse is dropped, and the new
            // one ends at 0.6, the label's resting scale, wherever it began.
            coinLabel_->stopAllActions();
            coinLabel_->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.9f), eng::ScaleTo::create(0.1f, 0.6f)));
        }
        break;
    }
}

int LevelHud::heartsShown() const {
    int n = 0;
    if (heartsNode_)
        for (eng::Node* heart : heartsNode_->getChildren()) n += heart->isVisible();
    return n;
}

// Score for a combo: the cube of the hits times 0.65, rounded up. Below 2 hits there is none; 2
// hits give 5.2, so 6; 3 give 17.55, so 18. Hits count up to 7, so 223 is the most.
int LevelHud::comboBonus(int hits) {
    if (hits < 2) return 0;
    const int n = std::min(hits, 7);
    const float cube = static_cast<float>(n * n * n) * 0.65f;
    return static_cast<int>(std::ceil(static_cast<double>(cube)));
}

void LevelHud::drawDoubleHits(int count) {
    // A bonus of 0 is not passed on, so a single kill leaves the score alone.
    if (const int bonus = comboBonus(count)) updateUI(1, bonus, eng::Vec2());
}

void LevelHud::showAddSpeedTip(bool low) {
    MapNode* map = level_->getMapNode();
    if (!map) return;
    eng::Sprite* tip = eng::Sprite::createWithSpriteFrameName("speedUpTip.png");
    if (!tip) return;  // logged by the frame cache
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    // On a 480-high scene the banner runs at y = 360, or at 280 when low is set.
    const float y = win.height * 3 / 4 - (low ? 80 : 0);
    // Starts beyond the left edge and slides to the middle, then fades out and removes itself.
    tip->setPosition(-100, y);
    map->addChild(tip, 9);
    tip->runAction(eng::Sequence::create(eng::MoveTo::create(1, eng::Vec2(win.width * 0.5f, y)), eng::FadeOut::create(2),
                                         eng::RemoveSelf::create()));
}

// --- the cover ---------------------------------------------------------------------------

int LevelHud::coverCountShown() const {
    // The number on the label, not the profile's; 0 when the label could not be made.
    return coverCount_ ? std::atoi(coverCount_->getString().c_str()) : 0;
}

// Starts a cover. A sender means the button was tapped and a cover is spent; null comes from
// LevelLayer::drawProtectedState and costs nothing. The button stays off until the timer ring is
// full and calls setProEnable.
void LevelHud::heroProtected(eng::Ref* sender) {
    playTransitionSound();
    // The label decides: a pick-up with no covers left does nothing either.
    const int shown = coverCountShown();
    HeroSprite* hero = level_->getHeroSprite();
    if (shown < 1 || !hero) return;
    if (sender) {
        HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
        profile->protectCover = addCount(profile->protectCover, -1);
        // Label and profile are lowered together, because the next call decides by the label.
        if (coverCount_) coverCount_->setString(std::to_string(shown - 1));
    }
    if (coverItem_) coverItem_->setEnabled(false);
    hero->runProtectedState();
    if (MySpriteManager* manager = level_->getSpriteManager()) manager->clearAllEnemy();
    if (coverTimer_) {
        // A pick-up can arrive while an earlier cover still runs. Stopping the old ring also drops
        // its closing call, which would otherwise enable the button before the new cover is over.
        coverTimer_->stopAllActions();
        coverTimer_->runAction(eng::Sequence::create(eng::ProgressFromTo::create(hero->getProtectedTime(), 0, 100),
                                                     eng::CallFuncN::create(this, &LevelHud::setProEnable)));
    }
}

// Called by the ring when the protected time has run out.
void LevelHud::setProEnable(eng::Node*) {
    // In challenge runs the button stays hidden and off.
    if (coverItem_ && HeroConfigData::sharedHeroConfigData()->gameMode.load() != 1) coverItem_->setEnabled(true);
}

// --- the sprint offer, on the controller over its other children ---------------------------

void LevelHud::initUserItemInf() {
    // Offers a sprint if the profile holds one. Nodes left from an earlier offer are removed
    // first, because the lookups by tag expect a single menu and a single background.
    const int count = HeroConfigData::sharedHeroConfigData()->sprint;
    if (count == 0) return;
    level_->removeChildByTag(kOfferMenuTag);
    level_->removeChildByTag(kOfferBkgTag);
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    level_->addChild(menu, 10, kOfferMenuTag);
    // A negative count leaves just the empty menu; sprintOfferShown looks for the button and so
    // does not report it as an offer.
    if (count < 1) return;
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    eng::Sprite* bkg = frameSpriteOrEmpty("sprintBkg.png");
    bkg->setPosition(win.width * 0.5f, win.height - gScaleY * 260);
    level_->addChild(bkg, 9, kOfferBkgTag);
    // The tag given below is what useSpeedUp recognises the button by.
    auto* button = eng::MenuItemSprite::create(frameSpriteOrEmpty("sprint0.png"), frameSpriteOrEmpty("sprint1.png"),
                                               [this](eng::Ref* s) { useSpeedUp(s); });
    button->setPosition(win.width * 0.5f, win.height - gScaleY * 280);
    menu->addChild(button, 1, kSprintButtonTag);
    const eng::Size b = button->getContentSize();
    if (eng::LabelAtlas* label =
            eng::LabelAtlas::create(std::to_string(count), "ui/gamebleUi_1/GUI/labelatlasimg.png", 24, 32, '0')) {
        label->setPosition(b.width * 0.5f + gScaleY * 30, b.height / 5 - 10);
        button->addChild(label);
    }
    addProgressBar(button, eng::Vec2(b.width * 0.5f, b.height * 0.5f - 10));
}

// Adds the offer's countdown to its button. When the bar is full, useSpeedUpTimeOut withdraws the
// offer.
void LevelHud::addProgressBar(eng::Node* button, eng::Vec2 pos) {
    if (!button) return;
    eng::Sprite* back = frameSpriteOrEmpty("pbarBkg.png");
    back->setPosition(pos);
    button->addChild(back, 1);
    eng::ProgressTimer* bar = eng::ProgressTimer::create(frameSpriteOrEmpty("pbar.png"));
    if (!bar) return;
    bar->setType(eng::ProgressTimerType::Bar);
    // The midpoint on the left and a change rate of (1, 0) make the bar fill from left to right at
    // full height.
    bar->setMidpoint(eng::Vec2(0, 1));
    bar->setBarChangeRate(eng::Vec2(1, 0));
    bar->setPercentage(0);
    const eng::Size s = back->getContentSize();
    bar->setPosition(s.width * 0.5f, s.height * 0.5f);
    back->addChild(bar);
    bar->runAction(eng::Sequence::create(eng::ProgressFromTo::create(kOfferSeconds, 0, 100),
                                         eng::CallFuncN::create(this, &LevelHud::useSpeedUpTimeOut)));
}

// Both callers run inside callbacks of nodes below this menu, the button's tap and the bar's
// action, so the menu is hidden and disabled rather than removed. The next initUserItemInf removes
// it.
void LevelHud::hideSprintOffer(bool removeBackground) {
    if (auto* menu = dynamic_cast<eng::Menu*>(level_->getChildByTag(kOfferMenuTag))) {
        menu->setVisible(false);
        menu->setEnabled(false);
    }
    if (removeBackground) level_->removeChildByTag(kOfferBkgTag);
    else if (eng::Node* bkg = level_->getChildByTag(kOfferBkgTag)) bkg->setVisible(false);
}

// Takes the offer: doubles the speed, spends one sprint and hides the offer. A sender without the
// button's tag is ignored, so nothing is spent by mistake.
void LevelHud::useSpeedUp(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || item->getTag() != kSprintButtonTag) return;
    level_->speedUpBegin(2);
    HeroConfigData* profile = HeroConfigData::sharedHeroConfigData();
    profile->sprint = addCount(profile->sprint, -1);
    // The countdown is not stopped here. If it still runs out, useSpeedUpTimeOut hides the menu
    // again and removes the background.
    hideSprintOffer(false);
}

void LevelHud::useSpeedUpTimeOut(eng::Node*) { hideSprintOffer(true); }

// A used or expired offer leaves its menu in the tree, so being present is not enough: it must be
// visible and hold the button.
bool LevelHud::sprintOfferShown() const {
    const eng::Node* menu = level_->getChildByTag(kOfferMenuTag);
    return menu && menu->isVisible() && menu->getChildByTag(kSprintButtonTag);
}

// --- state dump --------------------------------------------------------------------------

nlohmann::ordered_json LevelHud::dump() const {
    const HeroSprite* hero = level_->getHeroSprite();
    const MapNode* map = level_->getMapNode();
    nlohmann::ordered_json j;
    j["coins"] = hero ? hero->getMoney() : 0;
    j["score"] = hero ? hero->getScores() : 0;
    j["record"] = HeroConfigData::sharedHeroConfigData()->scoreRecord;
    j["hearts_shown"] = heartsShown();
    j["progress"] = map ? map->getMapEventParsePercent() : 0.0f;
    j["cover_count"] = coverCountShown();
    // True only if the player could press it: in challenge runs the button is hidden, and during a
    // cover it is disabled.
    j["cover_enabled"] = coverItem_ && coverItem_->isVisible() && coverItem_->isEnabled();
    j["sprint_offer"] = sprintOfferShown();
    return j;
}

// --- LevelLayer: the score tick and the speed-up, scheduled on the controller -------------

void LevelLayer::computeScore(float) { updateUI(0, 1, 1, eng::Vec2()); }

// Sets how often computeScore runs. The interval is taken from gComputTime each time, so factors
// do not build up: 2 halves it, and 1 brings the normal rate back.
void LevelLayer::resetComputeRate(float factor) {
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0)) {
        eng::logError("LevelLayer: score rate factor %g ignored", static_cast<double>(factor));
        return;
    }
    // The old timer goes first, so the tick runs at the new interval alone.
    unschedule(&LevelLayer::computeScore);
    schedule(&LevelLayer::computeScore, gComputTime / factor);
}

// Pays for the kills gathered since the last tick, then starts the count again. The count must be
// read before it is cleared, or the bonus would be lost.
void LevelLayer::doubleHitsTimer(float) {
    if (!spriteManager_) return;
    drawDoubleHits(spriteManager_->getDoubleHits(), spriteManager_->getDoubleHitsPos());
    spriteManager_->setDoubleHits(0);
}

// Applies one factor to the map, the hero's run and the score tick, so score keeps pace with the
// distance. It lasts until speedUpEnd sets all three back to 1.
void LevelLayer::speedUpBegin(float factor) {
    if (map_) map_->resetMapMoveSpeed(factor);
    if (hero_) hero_->resetHeroRunSpeed(factor);
    resetComputeRate(factor);
}

void LevelLayer::speedUpEnd(float) {
    // speedUpBegin does not set this pause; ending a speed-up lifts it whoever set it.
    spawner_.setAddMonsterPause(false);
    if (map_) map_->resetMapMoveSpeed(1);
    if (hero_) hero_->resetHeroRunSpeed(1);
    resetComputeRate(1);
}

// The argument has no effect, as speedUpEnd ignores it.
void LevelLayer::heroSprintEnded() { speedUpEnd(1); }

void LevelLayer::protectedStateEnd() {
    if (spriteManager_) spriteManager_->clearAllEnemy();
}

// Switches the level's own touches, the jump button, the HUD menu and a tip's menu together. The
// menu as a whole is switched, not its items, so a cover button that is off stays off. The story
// menu is not among them: showGameStory calls this before adding it.
void LevelLayer::setAllTouchNodeEnabled(bool enabled) {
    setTouchEnabled(enabled);
    if (jumpButton_) jumpButton_->setTouchEnabled(enabled);
    if (eng::Menu* menu = getHudMenu()) menu->setEnabled(enabled);
    // A tip shown under the pause overlay must not take the overlay's taps.
    if (auto* tip = dynamic_cast<eng::Menu*>(getChildByTag(kTipMenuTag))) tip->setEnabled(enabled);
}

// --- LevelLayer: the HUD's operations, forwarded -------------------------------------------

void LevelLayer::initUI() {
    // A rebuild drops the old HUD first, so two never overlap. The new one reads mode, health and
    // covers afresh.
    if (hud_) hud_->removeFromParentAndCleanup(true);
    // If creation fails hud_ is null, and the forwarding methods below then do nothing or return
    // empty values.
    if ((hud_ = LevelHud::create(this))) addChild(hud_, kHudZ);
}

void LevelLayer::updateProgressBar() {
    if (hud_) hud_->updateProgressBar();
}

// The first argument is unused: updateUI(0, 1, 40, pos) means type 1 with value 40.
void LevelLayer::updateUI(float, int type, int value, eng::Vec2 pos) {
    if (hud_) hud_->updateUI(type, value, pos);
}

int LevelLayer::comboBonus(int hits) { return LevelHud::comboBonus(hits); }

// The position is dropped, so a combo bonus raises the score without a floating number.
void LevelLayer::drawDoubleHits(int count, eng::Vec2) {
    if (hud_) hud_->drawDoubleHits(count);
}

void LevelLayer::showAddSpeedTip(bool low) {
    if (hud_) hud_->showAddSpeedTip(low);
}

void LevelLayer::heroProtected(eng::Ref* sender) {
    if (hud_) hud_->heroProtected(sender);
}

// The null sender marks a pick-up, which does not lower the cover count.
void LevelLayer::drawProtectedState() { heroProtected(nullptr); }

void LevelLayer::setProEnable(eng::Node* node) {
    if (hud_) hud_->setProEnable(node);
}

void LevelLayer::initUserItemInf() {
    if (hud_) hud_->initUserItemInf();
}

void LevelLayer::addProgressBar(eng::Node* button, eng::Vec2 pos) {
    if (hud_) hud_->addProgressBar(button, pos);
}

void LevelLayer::useSpeedUp(eng::Ref* sender) {
    if (hud_) hud_->useSpeedUp(sender);
}

void LevelLayer::useSpeedUpTimeOut(eng::Node* node) {
    if (hud_) hud_->useSpeedUpTimeOut(node);
}

void LevelLayer::hideSprintOffer(bool removeBackground) {
    if (hud_) hud_->hideSprintOffer(removeBackground);
}

// Without a HUD the queries answer with nothing shown: 0, false or null. Callers of the two
// pointer getters must test the result, as setAllTouchNodeEnabled does.
int LevelLayer::heartsShown() const { return hud_ ? hud_->heartsShown() : 0; }
int LevelLayer::coverCountShown() const { return hud_ ? hud_->coverCountShown() : 0; }
bool LevelLayer::sprintOfferShown() const { return hud_ && hud_->sprintOfferShown(); }
eng::MenuItemSprite* LevelLayer::getCoverButton() const { return hud_ ? hud_->getCoverButton() : nullptr; }
eng::Menu* LevelLayer::getHudMenu() const { return hud_ ? hud_->getHudMenu() : nullptr; }

// A JSON null tells a missing HUD apart from one whose values are all zero.
nlohmann::ordered_json LevelLayer::dumpHud() const { return hud_ ? hud_->dump() : nlohmann::ordered_json(nullptr); }
