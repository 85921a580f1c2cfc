#include "game/menus/GambleBox.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/StateReset.h"
#include "engine/content/Animation.h"
#include "engine/content/LabelAtlas.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/effects/UIWidget.h"
#include "engine/platform/Audio.h"
#include "engine/platform/UserDefault.h"
#include "game/data/Counts.h"
#include "game/data/HeroConfigData.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/MenuCommon.h"

namespace {

constexpr const char* kFirstKey[kGambleKindCount] = {"firstGameble0", "firstGameble1", "firstGameble2"};
constexpr const char* kSecondKey[kGambleKindCount] = {"secondGameble0", "secondGameble1", "secondGameble2"};
constexpr const char* kCounterKey[kGambleKindCount] = {"gambleGoldenTime", "gambleDia1Time", "gambleDia2Time"};
constexpr const char* kButtonName[kGambleKindCount] = {"gombleButton0", "gambleButton1", "gambleButton2"};
constexpr const char* kPlaceName[kGambleKindCount] = {"gamble0", "gamble1", "gamble2"};
constexpr int kCost[kGambleKindCount] = {500, 4, 10};

// Draw counters of the three kinds, shared by every lottery of the process.
int gDrawCounters[kGambleKindCount] = {0, 0, 0};
const eng::ResetHook kResetCounters(eng::ResetScope::Application, eng::reset_order::kCaches,
                                    [] { std::fill(std::begin(gDrawCounters), std::end(gDrawCounters), 0); });

// A total wider than the room in its pill is scaled down to fit it (totals run to ten digits).
// The room runs from the currency icon, a square of the pill's height at its left end, to the
// label's right edge (the label is right-aligned).
void fitTotal(eng::UILabelAtlas* label, const eng::UIWidget* pill) {
    if (!label) return;
    label->setScale(1);
    if (!pill) return;
    const eng::Size ps = pill->getContentSize();
    const float pillLeft = pill->getPositionX() - ps.width * pill->getAnchorPoint().x;
    const float room = label->getPositionX() - (pillLeft + ps.height);
    const float width = label->getContentSize().width;
    if (room > 0 && width > room) label->setScale(room / width);
}

}  // namespace

GambleBox* GambleBox::create() { return eng::createAutoreleased<GambleBox>(); }

GambleBox::~GambleBox() { releaseTree(); }

void GambleBox::releaseTree() {
    // The shared widget tree outlives this overlay: its handlers must not call back into it,
    // unless a newer lottery has already taken the tree over.
    if (!root_ || !uiLayer_ || root_->getParent() != uiLayer_) return;
    const char* buttons[] = {"shutDown", kButtonName[0], kButtonName[1], kButtonName[2]};
    for (const char* name : buttons)
        if (eng::UIWidget* w = root_->findWidget(name)) w->clearReleaseEvents();
}

int GambleBox::drawCounter(int kind) {
    return kind >= 0 && kind < kGambleKindCount ? gDrawCounters[kind] : 0;
}

bool GambleBox::init() {
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);
    const eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    addChild(eng::LayerColor::create(eng::Color4B{10, 10, 10, 150}, win.width, win.height));

    root_ = ToolsFun::sharedTools()->getGambleWidget();
    if (!root_) {
        eng::logError("GambleBox: the lottery layout is not loaded");
        return false;
    }
    // The tree is shared by every lottery; a previous overlay may still hold it until its frame ends.
    if (root_->getParent()) root_->removeFromParentAndCleanup(false);
    eng::UILayer* ui = eng::UILayer::create();
    ui->addWidget(root_.get());
    addChild(ui, 1);
    uiLayer_ = ui;

    auto button = [this](const char* name, std::function<void()> fn) -> eng::UIWidget* {
        eng::UIWidget* b = root_->findWidget(name);
        if (!b) {
            eng::logError("GambleBox: no button \"%s\" in the lottery layout", name);
            return nullptr;
        }
        b->clearReleaseEvents();
        b->addReleaseEvent([fn](eng::UIWidget*) { fn(); });
        b->setTouchEnabled(true);
        return b;
    };
    button("shutDown", [this] { close(this); });
    buttons_[0] = button(kButtonName[0], [this] { gamble0(this); });
    buttons_[1] = button(kButtonName[1], [this] { gamble1(this); });
    buttons_[2] = button(kButtonName[2], [this] { gamble2(this); });
    if (eng::UIWidget* reset = root_->findWidget("gambleRest")) {
        reset->setEnabled(false);
        reset->setTouchEnabled(false);
        reset->setVisible(false);
    }
    totalCoins_ = dynamic_cast<eng::UILabelAtlas*>(root_->findWidget("labelAtlasG"));
    totalDiamonds_ = dynamic_cast<eng::UILabelAtlas*>(root_->findWidget("labelAtlasDia"));
    if (!totalCoins_ || !totalDiamonds_) eng::logError("GambleBox: the lottery layout has no total labels");
    setCoinAndDiamond();

    for (int k = 0; k < kGambleKindCount; ++k) {
        const eng::Vec2 place = widgetPosition(kPlaceName[k]);
        eng::LabelAtlas* label =
            k == 0 ? eng::LabelAtlas::create("1000000000", "ui/gamebleUi_1/GUI/labelatlasimg.png", 24, 32, '0')
                   // The number sheet's cells begin at '+' (as the HUD reads it); starting at '0'
                   // would show every digit five cells off.
                   : eng::LabelAtlas::create("1000000000", "fonts/num.png", 32, 44, '+');
        if (label) {
            label->setScale(k == 0 ? 0.8f : 0.6f);
            label->setAnchorPoint(eng::Vec2(0.5f, 0));
            label->setPosition(place - eng::Vec2(0, 60));
            label->setVisible(false);
            addChild(label, 20);
        }
        prizeLabels_[k] = label;

        eng::Sprite* mark = eng::Sprite::create(k == 0 ? "ui/gamebleUi_1/gamebleUi/gambleEnd0.png"
                                                       : "ui/gamebleUi_1/gamebleUi/gambleEnd1.png");
        if (mark) {
            mark->setPosition(place);
            mark->setVisible(false);
            addChild(mark, 19);
        }
        endMarks_[k] = mark;
    }

    eng::UserDefault& ud = eng::UserDefault::instance();
    for (int k = 0; k < kGambleKindCount; ++k) {
        if (ud.getBoolForKey(kFirstKey[k], false)) continue;
        eng::Sprite* badge = eng::Sprite::create(k == 0 ? "ui/gamebleUi_1/gamebleUi/freeGetGolden.png"
                                                        : "ui/gamebleUi_1/gamebleUi/freeGetDia.png");
        if (!badge) continue;
        badge->setPosition(widgetPosition(kButtonName[k]));
        addChild(badge, 19, kFreeBadgeTag[k]);
    }
    for (int k = 0; k < kGambleKindCount; ++k) {
        int counter = ud.getIntegerForKey(kCounterKey[k], 0);
        if (counter < 0) {
            eng::logError("GambleBox: stored \"%s\" %d is negative, counting from 0", kCounterKey[k], counter);
            counter = 0;
        }
        gDrawCounters[k] = counter;
    }
    return true;
}

eng::Vec2 GambleBox::widgetPosition(const char* name) const {
    eng::Node* w = root_->findWidget(name);
    if (!w) {
        eng::logError("GambleBox: no widget \"%s\" in the lottery layout", name);
        return {};
    }
    // Widgets sit anywhere in the tree: take their anchor point through the scene into this layer.
    return convertToNodeSpace(w->convertToWorldSpaceAR(eng::Vec2()));
}

void GambleBox::setCoinAndDiamond() {
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    if (totalCoins_) totalCoins_->setStringValue(std::to_string(hero->coinTotal));
    if (totalDiamonds_) totalDiamonds_->setStringValue(std::to_string(hero->diamondTotal));
    if (!root_) return;
    fitTotal(totalCoins_, root_->findWidget("coinPill"));
    fitTotal(totalDiamonds_, root_->findWidget("diaPill"));
}

void GambleBox::setDrawButtonsEnabled(bool on) {
    for (eng::UIWidget* b : buttons_)
        if (b) b->setTouchEnabled(on);
}

void GambleBox::gamble(int kind) {
    playTransitionSound();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    const bool used = eng::UserDefault::instance().getBoolForKey(kFirstKey[kind], false);
    int& total = kind == GAMBLE_GOLDEN ? hero->coinTotal : hero->diamondTotal;
    if (total < kCost[kind] && used) return;

    for (int k = 0; k < kGambleKindCount; ++k) {
        if (endMarks_[k]) endMarks_[k]->setVisible(false);
        if (prizeLabels_[k]) prizeLabels_[k]->setVisible(false);
    }
    setDrawButtonsEnabled(false);
    spinning_ = true;
    currentKind_ = kind;
    if (used) total -= kCost[kind];
    setCoinAndDiamond();

    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile("ui/gamebleUi_1/GUI/gambleAni.plist");
    eng::Sprite* spin = eng::Sprite::createWithSpriteFrameName("gamble0.png");
    if (!spin) {
        // Without the spin art the draw still has to end.
        gambleEnd(nullptr);
        return;
    }
    spin->setPosition(widgetPosition(kPlaceName[kind]));
    addChild(spin, 100);
    spin_ = spin;
    eng::Animation* animation = eng::Animation::create();
    for (int i = 0; i < 2; ++i) {
        if (eng::SpriteFrame* f = frames.spriteFrameByName("gamble" + std::to_string(i) + ".png"))
            animation->addSpriteFrame(f);
    }
    animation->setDelayPerUnit(kGambleSpinFrameTime);
    spin->runAction(eng::Sequence::create(
        eng::Repeat::create(eng::Animate::create(animation), kGambleSpinLoops),
        eng::CallFuncN::create([this](eng::Node* sprite) { gambleEnd(sprite); })));
}

void GambleBox::gambleEnd(eng::Node* spinSprite) {
    eng::Audio::instance().playEffect("music/gambleEnd.ogg");
    setDrawButtonsEnabled(true);
    spinning_ = false;
    spin_ = nullptr;
    if (spinSprite) spinSprite->removeFromParentAndCleanup(true);
    const int kind = currentKind_;
    if (kind < 0 || kind >= kGambleKindCount) return;

    const char* freeDrawKey = nullptr;
    const int prize = nextPrize(kind, freeDrawKey);
    // A counter read from a hand-edited settings file may sit at the top of the range.
    if (gDrawCounters[kind] < std::numeric_limits<int>::max()) gDrawCounters[kind] += 1;
    if (prizeLabels_[kind]) {
        prizeLabels_[kind]->setString(std::to_string(prize));
        prizeLabels_[kind]->setVisible(true);
    }
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    int& total = kind == GAMBLE_GOLDEN ? hero->coinTotal : hero->diamondTotal;
    total = addCount(total, prize);
    // The price and the prize are saved at once, before the draw is marked as used: a kill in
    // between may give a free draw again, but never loses a prize.
    if (!hero->writeData()) eng::logError("GambleBox: the profile could not be saved; the prize is kept in memory");
    markFreeDraw(kind, freeDrawKey);
    eng::UserDefault::instance().setIntegerForKey(kCounterKey[kind], gDrawCounters[kind]);
    setCoinAndDiamond();
    if (endMarks_[kind]) endMarks_[kind]->setVisible(true);
}

int GambleBox::nextPrize(int kind, const char*& freeDrawKey) const {
    eng::UserDefault& ud = eng::UserDefault::instance();
    freeDrawKey = nullptr;
    if (!ud.getBoolForKey(kFirstKey[kind], false)) {
        freeDrawKey = kFirstKey[kind];
        return kFirstDrawPrize[kind];
    }
    if (!ud.getBoolForKey(kSecondKey[kind], false)) {
        freeDrawKey = kSecondKey[kind];
        return kSecondDrawPrize[kind];
    }
    return gambleWeightedPrize(kind, gDrawCounters[kind], eng::random48());
}

void GambleBox::markFreeDraw(int kind, const char* freeDrawKey) {
    if (!freeDrawKey) return;
    if (freeDrawKey == kFirstKey[kind]) removeChildByTag(kFreeBadgeTag[kind]);
    eng::UserDefault::instance().setBoolForKey(freeDrawKey, true);
}

int GambleBox::prizeFor(int kind) {
    const char* freeDrawKey = nullptr;
    const int prize = nextPrize(kind, freeDrawKey);
    markFreeDraw(kind, freeDrawKey);
    return prize;
}

void GambleBox::close(eng::Ref*) {
    playTransitionSound();
    // A draw still spinning has been paid for: book its prize rather than drop it with the overlay.
    if (spinning_) gambleEnd(spin_);
    eng::UserDefault& ud = eng::UserDefault::instance();
    for (int k = 0; k < kGambleKindCount; ++k) ud.setIntegerForKey(kCounterKey[k], gDrawCounters[k]);
    // The call-back may be the last thing to hold the opener; keep this overlay alive to the end
    // of the frame as it is removed from inside its own button's handler.
    retain();
    autorelease();
    releaseTree();
    if (closeHandler_) closeHandler_();
    closeHandler_ = nullptr;
    closeTarget_.reset();
    removeFromParentAndCleanup(true);
}
