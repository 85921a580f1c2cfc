/*
 * Runs the store between level choice and run: the player looks through characters, buys or
 * upgrades them, improves the knife and stocks up on consumables. init builds the widgets once,
 * then the set methods fill them from the profile. A purchase goes through payOrSay, changes the
 * profile, writes it and calls the same set methods, so the widgets just mirror the profile. start
 * swaps this layer for a LoadingLayer within the same scene, and toReturn chooses the screen to go
 * back to by game mode.
 */
#include "game/menus/StoreScene.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/content/LabelAtlas.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Menu.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/platform/MessageBridge.h"
#include "game/data/Counts.h"
#include "game/data/HeroConfigData.h"
#include "game/data/StoreConfigData.h"
#include "game/frame/LoadingLayer.h"
#include "game/frame/ToolsFun.h"
#include "game/menus/LevelScene.h"
#include "game/menus/LevelSelectChallengeLayer.h"
#include "game/menus/LevelSelectLayer.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/MyDialogue.h"

namespace {

// Highest valid indices, one below the counts, for clamping and for telling when nothing further
// can be bought.
constexpr int kLastCharacter = kCharacterCount - 1;
constexpr int kLastLevelIndex = kCharacterLevelCount - 1;
constexpr int kLastKnife = kKnifeCount - 1;

void setFrame(eng::Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    // An unknown frame name leaves the old picture in place.
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().spriteFrameByName(name))
        sprite->setDisplayFrame(frame);
}

// Totals and prices that grow to the right from their point.
const eng::Vec2 kLeftMiddle(0, 0.5f);

// An empty menu at the origin of `parent`, for the buttons laid out in its coordinates.
eng::Menu* addMenu(eng::Node* parent, int z = 0) {
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}

eng::MenuItem* makeItem(const char* normal, const char* selected, std::function<void(eng::Ref*)> fn) {
    return eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName(normal),
                                       eng::Sprite::createWithSpriteFrameName(selected), std::move(fn));
}

void setText(eng::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}
void setNumber(eng::LabelAtlas* label, int value) {
    if (label) label->setString(std::to_string(value));
}
void show(eng::Node* node, bool visible) {
    // Names and icons may be null when their frame was missing at build time, so the refresh code
    // can call these helpers without checking.
    if (node) node->setVisible(visible);
}

// A profile value used as a table index, clamped (and logged) when a hand-edited file put it
// out of range.
int checkedIndex(int value, int last, const char* what) {
    if (value >= 0 && value <= last) return value;
    eng::logError("StoreScene: %s %d out of range 0..%d", what, value, last);
    // The nearest valid index is used: with last = 3, -2 becomes 0 and 9 becomes 3. The profile
    // itself changes only if the caller stores the result.
    return value < 0 ? 0 : last;
}

}  // namespace

eng::Scene* StoreScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (StoreScene* layer = create()) s->addChild(layer);
    return s;
}

StoreScene* StoreScene::create() { return eng::createAutoreleased<StoreScene>(); }

bool StoreScene::init() {
    if (!eng::Layer::init()) return false;
    setKeypadEnabled(true);
    eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    const float W = win.width, H = win.height;

    // The background may be missing, as may the back and start buttons; the totals below may not,
    // and init fails without them.
    if (eng::Sprite* bkg = eng::Sprite::create("ui/bkgs/storeBkg.jpg")) {
        bkg->setPosition(W / 2, H / 2);
        addChild(bkg);
    }

    eng::Menu* menu = addMenu(this, 2);
    if (eng::MenuItem* back = makeItem("back0.png", "back1.png", [this](eng::Ref* s) { toReturn(s); })) {
        back->setPosition(42, H - 40);
        back->setScale(1.5f);
        menu->addChild(back);
    }
    startItem_ = makeItem("start0.png", "start1.png", [this](eng::Ref* s) { start(s); });
    if (startItem_) {
        startItem_->setPosition(W - 128, 50);
        menu->addChild(startItem_);
    }

    // Anchored at their right end, the totals grow to the left, so extra digits don't push into
    // what stands to the right.
    const eng::Vec2 right(1, 0.5f);
    coinLabel_ = createTotalsLabel(0.6f, right);
    diamondLabel_ = createTotalsLabel(0.6f, right);
    if (!coinLabel_ || !diamondLabel_) return false;
    coinLabel_->setPosition(W / 2 + 168, H - 32);
    diamondLabel_->setPosition(W / 2 + 340, H - 32);
    addChild(coinLabel_);
    addChild(diamondLabel_);

    // The panels come before the set methods, which fill the widgets made here. The first panel
    // that fails ends init.
    if (!buildCharacterPanel(win) || !buildKnifePanel(win) || !buildConsumablesShelf(win)) return false;

    setCharacter();
    setKnife();
    setCoinAndDiamond();
    setConsumables();
    return true;
}

// The character card, its arrows, price and buttons, laid out in the card's own coordinates.
bool StoreScene::buildCharacterPanel(eng::Size win) {
    const float W = win.width, H = win.height;
    charCard_ = eng::Sprite::createWithSpriteFrameName("c_0_2.png");
    if (!charCard_) return false;
    charCard_->setPosition(W / 2 + 85, H / 2 + 50);
    addChild(charCard_);
    const eng::Size cs = charCard_->getContentSize();
    const float cw = cs.width, ch = cs.height;
    // The menu is a child of the card, so button positions count from the card's lower left
    // corner, and a negative y lies below the card.
    eng::Menu* cardMenu = addMenu(charCard_);
    leftArrow_ = makeItem("arrow0.png", "arrow1.png", [this](eng::Ref* s) { characterChangeLeft(s); });
    rightArrow_ = makeItem("arrow0.png", "arrow1.png", [this](eng::Ref* s) { characterChangeRight(s); });
    upgradeItem_ = makeItem("upgrade0.png", "upgrade1.png", [this](eng::Ref* s) { characterUpgrade(s); });
    // Buying and upgrading share one handler, which tells them apart by the character's state.
    buyItem_ = makeItem("buy0.png", "buy1.png", [this](eng::Ref* s) { characterUpgrade(s); });
    if (!leftArrow_ || !rightArrow_ || !upgradeItem_ || !buyItem_) return false;
    // Both arrows use the same image; the left one is turned round.
    leftArrow_->setRotation(180);
    leftArrow_->setPosition(47, ch / 2);
    rightArrow_->setPosition(cw - 47, ch / 2);
    upgradeItem_->setPosition(cw / 2, -58);
    // This is the same spot as the upgrade button, which works because setCharacter shows at most
    // one of the two.
    buyItem_->setPosition(cw / 2, -58);
    cardMenu->addChild(leftArrow_);
    cardMenu->addChild(rightArrow_);
    cardMenu->addChild(upgradeItem_);
    cardMenu->addChild(buyItem_);

    charPrice_ = createTotalsLabel(0.6f, kLeftMiddle);
    if (!charPrice_) return false;
    charPrice_->setPosition(cw / 2, -25);
    charCard_->addChild(charPrice_);
    charIcon_ = eng::Sprite::createWithSpriteFrameName("diamond.png");
    if (charIcon_) {
        // The icon's right edge meets the card's middle, where the left-aligned price begins.
        charIcon_->setPosition(cw / 2 - charIcon_->getContentSize().width / 2, -24);
        charCard_->addChild(charIcon_);
    }
    charName_ = eng::Sprite::createWithSpriteFrameName("c_0_n.png");
    if (charName_) {
        charName_->setPosition(cw / 2, 8);
        charCard_->addChild(charName_);
    }
    // Heights relative to the card's middle, in two blocks of six: labels 0 to 5 for the nearer
    // level, 6 to 11 for the one after it. The order must match fillColumn in setCharacter.
    const float rows[12] = {102, 80, 59, 36, 17, -5, -65, -87, -108, -131, -150, -172};
    for (int i = 0; i < 12; ++i) {
        charLabels_[i] = eng::LabelTTF::create("0", "Arial", 15);
        if (!charLabels_[i]) return false;
        charLabels_[i]->setPosition(cw + 100, ch / 2 + rows[i]);
        charCard_->addChild(charLabels_[i]);
    }
    return true;
}

// The knife picture, its names, figures, price and button, in the picture's own coordinates.
bool StoreScene::buildKnifePanel(eng::Size win) {
    const float W = win.width, H = win.height;
    knifeSprite_ = eng::Sprite::createWithSpriteFrameName("k_0.png");
    if (!knifeSprite_) return false;
    knifeSprite_->setPosition(W / 2 - 285, H / 2 + 145);
    addChild(knifeSprite_);
    const eng::Size ks = knifeSprite_->getContentSize();
    const float kw = ks.width, kh = ks.height;
    eng::Menu* knifeMenu = addMenu(knifeSprite_);
    knifeUpgradeItem_ = makeItem("upgrade0.png", "upgrade1.png", [this](eng::Ref* s) { knifeUpgrade(s); });
    if (!knifeUpgradeItem_) return false;
    knifeUpgradeItem_->setPosition(kw / 2, -60);
    knifeMenu->addChild(knifeUpgradeItem_);
    // Both names start with the first knife's frame; setKnife puts in the right ones before init
    // ends.
    knifeNameCurrent_ = eng::Sprite::createWithSpriteFrameName("k_0_n.png");
    knifeNameNext_ = eng::Sprite::createWithSpriteFrameName("k_0_n.png");
    if (knifeNameCurrent_) {
        knifeNameCurrent_->setPosition(kw + 120, kh / 2 + 35);
        knifeSprite_->addChild(knifeNameCurrent_);
    }
    if (knifeNameNext_) {
        knifeNameNext_->setPosition(kw + 120, kh / 2 - 70);
        knifeSprite_->addChild(knifeNameNext_);
    }
    // The first two rows are the current knife's figures, the last two the next knife's, in the
    // order setKnife fills them.
    const float rows[4] = {5, -17, -93, -115};
    for (int i = 0; i < 4; ++i) {
        knifeLabels_[i] = eng::LabelTTF::create("0", "Arial", 15);
        if (!knifeLabels_[i]) return false;
        knifeLabels_[i]->setPosition(kw + 160, kh / 2 + rows[i]);
        knifeSprite_->addChild(knifeLabels_[i]);
    }
    knifePrice_ = createTotalsLabel(0.6f, kLeftMiddle);
    if (!knifePrice_) return false;
    knifePrice_->setPosition(kw / 2, -18);
    knifeSprite_->addChild(knifePrice_);
    knifeIcon_ = eng::Sprite::createWithSpriteFrameName("diamond.png");
    if (knifeIcon_) {
        knifeIcon_->setPosition(kw / 2 - knifeIcon_->getContentSize().width / 2, -18);
        knifeSprite_->addChild(knifeIcon_);
    }
    return true;
}

// The shelf of protective covers and sprints: counts, buy buttons and prices.
bool StoreScene::buildConsumablesShelf(eng::Size win) {
    const float W = win.width, H = win.height;
    eng::Node* shelf = eng::Node::create();
    shelf->setPosition(W / 2 - 160, H / 2 - 32);
    addChild(shelf);
    // Left-aligned and centred on their row, beside the "x" of the shelf art.
    coverCount_ = createTotalsLabel(0.6f, kLeftMiddle);
    sprintCount_ = createTotalsLabel(0.6f, kLeftMiddle);
    if (!coverCount_ || !sprintCount_) return false;
    coverCount_->setPosition(-102, -14);
    sprintCount_->setPosition(-102, -112);
    shelf->addChild(coverCount_);
    shelf->addChild(sprintCount_);
    eng::Menu* shelfMenu = addMenu(shelf);
    eng::MenuItem* buyCover = buyCoverItem_ =
        makeItem("buy0.png", "buy1.png", [this](eng::Ref* s) { buyProtectCover(s); });
    eng::MenuItem* buyRun = buySprintItem_ =
        makeItem("buy0.png", "buy1.png", [this](eng::Ref* s) { buySprint(s); });
    if (!buyCover || !buyRun) return false;
    // Both buttons use the same frames, so one width serves for both rows; bw / 2 puts their left
    // edges at the shelf's x = 0.
    const float bw = buyCover->getContentSize().width;
    buyCover->setPosition(bw / 2, -45);
    buyRun->setPosition(bw / 2, -143);
    shelfMenu->addChild(buyCover);
    shelfMenu->addChild(buyRun);
    // The price is a constant, so these labels are written once and not kept; setConsumables
    // refreshes only the counts. A missing label or coin is left out without failing the panel.
    const float priceY[2] = {-8, -107};
    for (float y : priceY) {
        if (eng::LabelAtlas* price = createTotalsLabel(0.6f, kLeftMiddle)) {
            price->setString(std::to_string(kConsumablePrice));
            price->setPosition(bw / 2, y);
            shelf->addChild(price);
        }
        if (eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("coin.png")) {
            coin->setPosition(bw / 2 - 13, y);
            shelf->addChild(coin);
        }
    }
    return true;
}

void StoreScene::setCoinAndDiamond() {
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    setNumber(coinLabel_, hero->coinTotal);
    setNumber(diamondLabel_, hero->diamondTotal);
}

void StoreScene::setConsumables() {
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    setNumber(coverCount_, hero->protectCover);
    setNumber(sprintCount_, hero->sprint);
}

void StoreScene::setCharacter() {
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    StoreConfigData* store = StoreConfigData::sharedStoreConfigData();
    // The corrected index goes back into the profile, so that the arrows, which step from the
    // stored value, also start inside the table.
    const int c = hero->character = checkedIndex(hero->character, kLastCharacter, "character");
    // State 0 means not available, 1 can be bought, 2 is owned. Card picture, name, figures and
    // buttons all follow from it.
    const int s = hero->characterState[c];
    const int l = hero->characterLevel[c];
    auto record = [&](int i) -> const CharacterLevelData& { return store->getCharacterLevelData(c, i); };

    // Each character has a card picture per state: character 1, owned, shows "c_1_2.png".
    setFrame(charCard_, formatInts("c_%d_%d.png", c, s));
    show(leftArrow_, c != 0);
    show(rightArrow_, c != kLastCharacter);
    if (s != 0) setFrame(charName_, formatInts("c_%d_n.png", c));
    show(charName_, s != 0);

    // Writes one level's six figures from label `first` on, which is 0 or 6. levelNumber is the
    // number shown to the player, one more than the record's index.
    auto fillColumn = [&](int first, const CharacterLevelData& r, int levelNumber) {
        setText(charLabels_[first], std::to_string(levelNumber));
        setText(charLabels_[first + 1], gLgeValue(r.doubleJump ? SK::STORE_YES : SK::STORE_NO));
        setText(charLabels_[first + 2], std::to_string(r.maxHp));
        setText(charLabels_[first + 3], std::to_string(r.magnetPercent));
        setText(charLabels_[first + 4], std::to_string(r.protectTime));
        setText(charLabels_[first + 5], std::to_string(r.sprintTime));
    };
    // An owned character shows its present level beside the next: l = 0 gives levels 1 and 2. At
    // the top level the second block is filled with dashes.
    if (s == 2) {
        fillColumn(0, record(l), l + 1);
        if (l > kLastLevelIndex - 1) {
            for (int i = 6; i < 12; ++i) setText(charLabels_[i], "-");
        } else {
            fillColumn(6, record(l + 1), l + 2);
        }
    } else {
        // A character not yet owned has nothing current to show, so both blocks look ahead: with l
        // = -1 they hold records 0 and 1, shown as levels 1 and 2.
        fillColumn(0, record(l + 1), l + 2);
        fillColumn(6, record(l + 2), l + 3);
    }

    show(charPrice_, true);
    show(charIcon_, true);
    // Both buttons are hidden first, so that whichever was shown for the previous character can't
    // stay behind.
    show(buyItem_, false);
    show(upgradeItem_, false);
    // Nothing is for sale for an unavailable character or one at the top level, so price and icon
    // go too.
    if (s == 0 || l > kLastLevelIndex - 1) {
        show(charPrice_, false);
        show(charIcon_, false);
        return;
    }
    // A level's price stands in the record of the level being reached. characterUpgrade charges
    // from the same record, so the price shown is the price paid.
    const CharacterLevelData& next = record(l + 1);
    setNumber(charPrice_, next.cost);
    setFrame(charIcon_, next.costDiamond ? "diamond.png" : "coin.png");
    show(s == 1 ? buyItem_ : upgradeItem_, true);
}

void StoreScene::setKnife() {
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    StoreConfigData* store = StoreConfigData::sharedStoreConfigData();
    const int k = hero->knife = checkedIndex(hero->knife, kLastKnife, "knife");
    setFrame(knifeSprite_, formatInts("k_%d.png", k));
    setFrame(knifeNameCurrent_, formatInts("k_%d_n.png", k));
    // Knives form a single chain in which each upgrade replaces the knife before it. At the last
    // one the next name, price, icon and button disappear and its figures turn to dashes.
    const bool hasNext = k < kLastKnife;
    if (hasNext) setFrame(knifeNameNext_, formatInts("k_%d_n.png", k + 1));
    show(knifeNameNext_, hasNext);

    const KnifeData& current = store->getKnifeData(k);
    setText(knifeLabels_[0], formatInts("%d%%", current.percent));
    setText(knifeLabels_[1], formatInts("%d%%", current.damagePercent));
    if (hasNext) {
        const KnifeData& next = store->getKnifeData(k + 1);
        setText(knifeLabels_[2], formatInts("%d%%", next.percent));
        setText(knifeLabels_[3], formatInts("%d%%", next.damagePercent));
    } else {
        setText(knifeLabels_[2], "-");
        setText(knifeLabels_[3], "-");
    }

    show(knifeUpgradeItem_, hasNext);
    show(knifePrice_, hasNext);
    show(knifeIcon_, hasNext);
    if (hasNext) {
        const KnifeData& next = store->getKnifeData(k + 1);
        setFrame(knifeIcon_, next.costDiamond ? "diamond.png" : "coin.png");
        setNumber(knifePrice_, next.cost);
    }
}

void StoreScene::characterChangeLeft(eng::Ref*) {
    playTransitionSound();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    // The profile's character doubles as the browsing position, so looking at a character also
    // selects it, in memory until the next write. start therefore checks that the selected one is
    // owned.
    hero->character -= 1;
    if (hero->character < 0) {
        // Already at the first character: the index is put back and nothing needs redrawing.
        hero->character = 0;
    } else {
        setCharacter();
    }
}

void StoreScene::characterChangeRight(eng::Ref*) {
    playTransitionSound();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    hero->character += 1;
    if (hero->character < kCharacterCount) {
        setCharacter();
    } else {
        // Past the end the index returns to the last character, whose card is still on screen.
        hero->character = kLastCharacter;
    }
}

bool StoreScene::pay(bool diamonds, int cost) {
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    // A reference, so the subtraction below changes the profile itself. Having exactly the price
    // is enough: 300 against 300 leaves 0, while 299 is refused and stays 299. Writing and
    // redrawing are left to the caller.
    int& total = diamonds ? hero->diamondTotal : hero->coinTotal;
    if (total < cost) return false;
    total -= cost;
    return true;
}

void StoreScene::characterUpgrade(eng::Ref*) {
    playTransitionSound();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    const int c = hero->character = checkedIndex(hero->character, kLastCharacter, "character");
    const int l = hero->characterLevel[c];
    // Neither an unavailable character nor one at the top level can be bought or upgraded (both
    // items are hidden then); refuse rather than index past the table.
    if (hero->characterState[c] != 0 && l < kLastLevelIndex) {
        const CharacterLevelData& r = StoreConfigData::sharedStoreConfigData()->getCharacterLevelData(c, l + 1);
        if (payOrSay(r.costDiamond, r.cost)) {
            // Runs only after the payment went through; a refusal has already shown its own
            // message and leaves level and state alone.
            hero->characterLevel[c] += 1;
            hero->characterState[c] += 1;
            // Buying takes the state from 1 to 2 and reports an unlock. Upgrading would take it
            // from 2 to 3, so it is set back to 2 and reported as an upgrade.
            if (hero->characterState[c] > 2) {
                hero->characterState[c] = 2;
                showMessage(SK::STORE_SUCCESS_UPGRADE);
            } else {
                showMessage(SK::STORE_SUCCESS_UNLOCK);
            }
        }
    }
    // Written even when nothing was bought, which also saves the character being looked at.
    hero->writeData();
    setCharacter();
    setCoinAndDiamond();
}

void StoreScene::knifeUpgrade(eng::Ref*) {
    playTransitionSound();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    const int n = hero->knife + 1;
    // At the last knife n lies one past the table, so nothing is charged and the calls below only
    // redraw.
    if (n >= 1 && n <= kLastKnife) {
        const KnifeData& next = StoreConfigData::sharedStoreConfigData()->getKnifeData(n);
        if (payOrSay(next.costDiamond, next.cost)) {
            hero->knife += 1;
            showMessage(SK::STORE_SUCCESS_UPGRADE);
        }
    }
    hero->writeData();
    setKnife();
    setCoinAndDiamond();
}

void StoreScene::buySprint(eng::Ref*) {
    playTransitionSound();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    // The first argument picks coins. Payment comes before the count is raised, so a player short
    // of coins gets the message and no sprint.
    if (payOrSay(false, kConsumablePrice)) {
        hero->sprint = addCount(hero->sprint, 1);
        showMessage(SK::STORE_SUCCESS_BUY);
    }
    hero->writeData();
    setConsumables();
    setCoinAndDiamond();
}

void StoreScene::buyProtectCover(eng::Ref*) {
    playTransitionSound();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    // Same steps as buySprint: pay in coins, raise the count, then write and redraw whether or not
    // the purchase succeeded.
    if (payOrSay(false, kConsumablePrice)) {
        hero->protectCover = addCount(hero->protectCover, 1);
        showMessage(SK::STORE_SUCCESS_BUY);
    }
    hero->writeData();
    setConsumables();
    setCoinAndDiamond();
}

// Wraps pay for the buttons: on failure it names the currency that ran short, so callers act only
// on true.
bool StoreScene::payOrSay(bool diamonds, int cost) {
    if (pay(diamonds, cost)) return true;
    showMessage(diamonds ? SK::STORE_NOT_ENOUGH_DIAMOND : SK::STORE_NOT_ENOUGH_COIN);
    return false;
}

void StoreScene::showMessage(SK::StringKey key) {
    MyDialogue* box = MyDialogue::create();
    // Without a box only the message is lost; a purchase already made stands.
    if (!box) return;
    eng::Size win = ToolsFun::sharedTools()->getSceneSize();
    box->setPosition(win.width / 2, win.height / 2);
    box->setText(gLgeValue(key));
    // Z-order 20 puts the box above the store's own menu at 2.
    addChild(box, 20);
}

void StoreScene::start(eng::Ref*) {
    playTransitionSound();
    HeroConfigData* hero = HeroConfigData::sharedHeroConfigData();
    const int c = checkedIndex(hero->character, kLastCharacter, "character");
    // Browsing may have stopped at a character that isn't owned; only state 2 may enter a run.
    if (hero->characterState[c] != 2) {
        showMessage(SK::STORE_CHARACTER_ISUNLOCK);
        return;
    }
    // The scheduler belongs to the shared Director, so a changed speed would otherwise carry over
    // into loading and the run.
    eng::Director::instance().getScheduler().setTimeScale(1.0f);
    // The parent is fetched while this layer is still attached, because the loading layer takes
    // its place there. If either is missing the store stays open.
    eng::Node* scene = getParent();
    LoadingLayer* loading = LoadingLayer::create();
    if (!scene || !loading) return;
    scene->addChild(loading, 1);
    // Must come last: the removal may release this layer, so no member may be used after it.
    removeFromParentAndCleanup(true);
}

void StoreScene::toReturn(eng::Ref*) {
    playTransitionSound();
    // Mode 0 returns to the story selection, 1 to the challenge selection and 2 straight to the
    // main menu. With another value the store stays on screen.
    switch (HeroConfigData::sharedHeroConfigData()->gameMode) {
        case 0: replaceSceneWithFade(LevelSelectLayer::scene()); break;
        case 1: replaceSceneWithFade(LevelSelectChallengeLayer::scene()); break;
        case 2: replaceSceneWithFade(LevelScene::create()); break;
        default: break;
    }
}

// Unlike the back button, the back key doesn't change the screen here; it sends "quitGame" over
// the message bridge.
void StoreScene::keyBackClicked() { eng::MessageBridge::instance().send("quitGame"); }
