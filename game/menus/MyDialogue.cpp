/*
 * Builds a box whose background, close button and label are centred on the layer's own origin, so
 * the creator places the whole box by positioning the layer. init makes all the parts, and the
 * text and background setters rely on them, so they may be called only on a box that create
 * returned. Closing takes the box out of its parent.
 */
#include "game/menus/MyDialogue.h"

#include "engine/actions/Actions.h"
#include "engine/content/LabelTTF.h"
#include "engine/content/Menu.h"
#include "engine/content/Sprite.h"
#include "game/menus/MenuCommon.h"

namespace {
// Lower numbers are served first, so -301 lets the close button see a touch before the layer at
// -300 swallows it.
constexpr int kDialogueTouchPriority = -300;
// The box's own menu must be ahead of the box's swallowing.
constexpr int kDialogueMenuPriority = -301;
}  // namespace

MyDialogue* MyDialogue::create() { return eng::createAutoreleased<MyDialogue>(); }

bool MyDialogue::init() {
    if (!eng::Layer::init()) return false;
    setTouchMode(eng::TouchMode::OneByOne);
    setTouchPriority(kDialogueTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    bkg_ = eng::Sprite::create("ui/bkgs/dialogueBkg.png");
    if (!bkg_) return false;
    bkg_->setPosition(0, 0);
    addChild(bkg_);

    menu_ = eng::Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kDialogueMenuPriority);
    bkg_->addChild(menu_);

    closeItem_ = eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName("close0.png"),
                                             eng::Sprite::createWithSpriteFrameName("close1.png"),
                                             [this](eng::Ref* sender) { close(sender); });
    if (!closeItem_) return false;
    eng::Size bs = bkg_->getContentSize();
    // The button is placed from the top right corner of the picture: on a 300 by 200 background it
    // sits at (275, 173).
    closeItem_->setPosition(bs.width - 25, bs.height - 27);
    menu_->addChild(closeItem_, 0, 0);

    label_ = eng::LabelTTF::create("text", "Arial", 18, eng::Size(270, 50), 1, 1);
    label_->setPosition(0, 0);
    addChild(label_, 1);

    // The box starts at nothing and grows to full size in 0.1 s, its children scaling with it.
    setScale(0);
    runAction(eng::ScaleTo::create(0.1f, 1.0f));
    return true;
}

void MyDialogue::setText(const std::string& text) { label_->setString(text); }

// The existing sprite is reloaded rather than replaced, which keeps the menu attached to it. The
// new picture may have another size, so the close button is placed again; if loading fails, the
// button keeps its place.
void MyDialogue::setAboutBkg() {
    if (!bkg_->initWithFile("ui/about.png")) return;
    eng::Size bs = bkg_->getContentSize();
    closeItem_->setPosition(bs.width - 25, bs.height - 27);
}

void MyDialogue::close(eng::Ref*) {
    playTransitionSound();
    // Called from the box's own menu: keep the box alive until the frame ends.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}
