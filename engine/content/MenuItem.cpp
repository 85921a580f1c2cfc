/*
 * Implements the menu items: a plain one with a call-back, and variants that show images, a label
 * or one of several sub-items. A menu calls selected() and unselected() while a finger is on an
 * item and activate() on a valid release. Each variant passes state changes to the base class and
 * then adjusts its children to match. Images, labels and sub-items are held by reference as well
 * as being children, so they survive being detached.
 */
#include "engine/content/MenuItem.h"

#include "engine/base/Log.h"
#include "engine/content/Sprite.h"

namespace eng {

namespace {
// Only one image is visible at a time, so visibility, not this order, decides what is seen.
constexpr int kNormalZ = 0, kSelectedZ = 1, kDisabledZ = 2;
constexpr float kSelectedLabelScale = 1.2f;
constexpr Color3B kDisabledGrey{126, 126, 126};
}  // namespace

// --- MenuItem ------------------------------------------------------------------------------

MenuItem::MenuItem() { anchor_ = Vec2(0.5f, 0.5f); }

MenuItem* MenuItem::create(MenuCallback callback) { return createAutoreleased<MenuItem>(std::move(callback)); }

bool MenuItem::initWithCallback(MenuCallback callback) {
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the call-back may remove the item
    // The local copy keeps the running function alive even if the item's own is overwritten during
    // the call.
    MenuCallback cb = callback_;  // and may replace its own call-back
    cb(this);
}

// Maps the item's box through its full transform, so scale and position of its ancestors count
// too.
Rect MenuItem::sceneRect() const { return nodeToWorldTransform().applyRect(Rect(Vec2(), size_)); }

// --- MenuItemSprite ------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    return createAutoreleasedBy<MenuItemSprite>([&](MenuItemSprite& m) {
        return m.initWithNormalSprite(normal, selected, disabled, std::move(callback));
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    // The normal image is required because the item takes its size from it; the other two may be
    // null.
    if (!normal) {
        logError("MenuItemSprite: no normal image");
        return false;
    }
    initWithCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image, int zOrder) {
    // Setting the image already in use must not remove and add it again.
    if (slot == image) return;
    // The slot still holds its reference during the removal and drops it afterwards.
    if (slot) removeChild(slot.get(), true);
    slot.reset();
    if (image) {
        if (image->getParent()) {
            logError("MenuItemSprite: image already has a parent, not used");
            return;
        }
        slot = image;
        // With anchor and position at zero the image's lower-left corner meets the item's,
        // whatever anchor it had before.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image, zOrder);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    // Null is ignored here, whereas for the selected and disabled images it clears the slot.
    if (!image) return;
    replaceImage(normal_, image, kNormalZ);
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, kSelectedZ);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledZ);
    updateImagesVisibility();
}

// The disabled state wins over the selected one. A disabled item without a disabled image shows
// the normal image even if it is still marked selected.
Node* MenuItemSprite::getVisibleImage() const {
    if (!enabled_ && disabled_) return disabled_.get();
    if (enabled_ && selected_ && selectedImage_) return selectedImage_.get();
    return normal_.get();
}

void MenuItemSprite::updateImagesVisibility() {
    // Each state or image change must end here, or a newly added image would stay visible beside
    // the current one.
    Node* shown = getVisibleImage();
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    // Hidden images are changed too, so that they match when a later state shows them.
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setOpacity(o);
}

void MenuItemSprite::setColor(const Color3B& c) {
    MenuItem::setColor(c);
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setColor(c);
}

std::string MenuItemSprite::getNormalImageName() const {
    // A name set on the item wins; otherwise the name comes from the normal image, and is empty
    // when that is not a Sprite.
    if (!imageName_.empty()) return imageName_;
    auto* s = dynamic_cast<const Sprite*>(normal_.get());
    return s ? s->getResourceName() : "";
}

// --- MenuItemImage -------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, MenuCallback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    return createAutoreleasedBy<MenuItemImage>([&](MenuItemImage& m) {
        return m.initWithNames(normal, selected, disabled, false, std::move(callback));
    });
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normal, const std::string& selected,
                                                         const std::string& disabled, MenuCallback callback) {
    return createAutoreleasedBy<MenuItemImage>([&](MenuItemImage& m) {
        return m.initWithNames(normal, selected, disabled, true, std::move(callback));
    });
}

bool MenuItemImage::initWithNames(const std::string& normal, const std::string& selected, const std::string& disabled,
                                  bool frames, MenuCallback callback) {
    // An empty name means no image. That is acceptable for the selected and disabled images, but a
    // missing normal one fails the initialisation.
    auto make = [frames](const std::string& name) -> Sprite* {
        if (name.empty()) return nullptr;
        return frames ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    };
    Sprite* n = make(normal);
    if (!n) {
        logError("MenuItemImage: normal image \"%s\" not found", normal.c_str());
        return false;
    }
    return initWithNormalSprite(n, make(selected), make(disabled), std::move(callback));
}

// --- MenuItemLabel -------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    return createAutoreleasedBy<MenuItemLabel>([&](MenuItemLabel& m) {
        return m.initWithLabel(label, std::move(callback));
    });
}

bool MenuItemLabel::initWithLabel(Node* label, MenuCallback callback) {
    if (!label) {
        logError("MenuItemLabel: no label");
        return false;
    }
    initWithCallback(std::move(callback));
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (!label || label_ == label) return;
    // This check comes before the old label is removed, so a refused label leaves the current one
    // in place.
    if (label->getParent()) {
        logError("MenuItemLabel: label already has a parent, not used");
        return;
    }
    if (label_) removeChild(label_.get(), true);
    label_ = label;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 0);
    addChild(label);
    // The size is copied once; it does not follow later changes to the label's own text or size.
    setContentSize(label->getContentSize());
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    // The scale is saved only on the first of repeated calls. Otherwise a second call would save
    // 1.2 as the original and enlarge the item to 1.44.
    if (!selected_) originalScale_ = getScaleX();
    MenuItem::selected();
    setScale(originalScale_ * kSelectedLabelScale);
}

void MenuItemLabel::unselected() {
    // When the item was not enlarged, or is disabled, only the flag is cleared and the scale stays
    // as it is.
    if (!enabled_ || !selected_) {
        MenuItem::unselected();
        return;
    }
    MenuItem::unselected();
    setScale(originalScale_);
}

void MenuItemLabel::setEnabled(bool on) {
    // Without this return, disabling twice would save the grey as the colour to restore.
    if (on == enabled_) return;
    // This must run while the item is still enabled, because unselected() restores the scale only
    // then.
    if (selected_) unselected();
    if (label_) {
        if (!on) {
            // The colour is saved at the moment of disabling, so a colour set earlier on the label
            // comes back when the item is enabled again.
            colorBeforeDisabled_ = label_->getColor();
            label_->setColor(kDisabledGrey);
        } else {
            label_->setColor(colorBeforeDisabled_);
        }
    }
    MenuItem::setEnabled(on);
}

// --- MenuItemToggle ------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::createWithCallback(MenuCallback callback, const std::vector<MenuItem*>& items) {
    return createAutoreleasedBy<MenuItemToggle>([&](MenuItemToggle& m) {
        return m.initWithItems(std::move(callback), items);
    });
}

bool MenuItemToggle::initWithItems(MenuCallback callback, const std::vector<MenuItem*>& items) {
    initWithCallback(std::move(callback));
    // Null entries are skipped. The first real one is shown as soon as it is added, so the later
    // setSelectedIndex(0) changes nothing.
    for (MenuItem* i : items)
        if (i) addSubItem(i);
    if (subItems_.empty()) {
        logError("MenuItemToggle: no sub-items");
        return false;
    }
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    // The list keeps a reference to each sub-item, since only the one on show is also a child of
    // the toggle.
    subItems_.emplace_back(item);
    if (!shown_) setSelectedIndex(index_);
}

MenuItem* MenuItemToggle::selectedItem() const {
    // Null while the toggle has no sub-items.
    return index_ < subItems_.size() ? subItems_[index_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= subItems_.size()) {
        logError("MenuItemToggle: index %u out of range (%zu items)", index, subItems_.size());
        return;
    }
    // The shown_ test matters at the start, when index_ is already 0 but nothing has been added as
    // a child yet.
    if (shown_ && index == index_) return;
    // The old sub-item must be removed before index_ changes, because selectedItem() looks it up
    // by that index. It is removed without cleanup, as it may be shown again.
    if (MenuItem* old = selectedItem(); shown_ && old) removeChild(old, false);
    index_ = index;
    MenuItem* item = subItems_[index_].get();
    // A sub-item that sits under some other parent is taken from it.
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    addChild(item, 0);
    const Size s = item->getContentSize();
    setContentSize(s);
    // Sub-items have a centred anchor, so one of 60 x 20 placed at (30, 10) fills the toggle
    // exactly.
    item->setPosition(s.width / 2, s.height / 2);
    shown_ = true;
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // The toggle moves on before the call-back, which therefore sees the new choice; with two
    // sub-items the index goes 0, 1, 0. The switch happens even if no call-back is set.
    setSelectedIndex((index_ + 1) % unsigned(subItems_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = selectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    // A menu unselects the toggle before activating it, so this reaches the sub-item that was
    // pressed and not the next one.
    if (MenuItem* i = selectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // All sub-items are switched, not just the one on show, so one shown later has the right
    // state.
    for (auto& i : subItems_) i->setEnabled(on);
}

std::string MenuItemToggle::getNormalImageName() const {
    if (!imageName_.empty()) return imageName_;
    // Without a name of its own, the toggle reports that of the sub-item on show.
    MenuItem* i = selectedItem();
    return i ? i->getNormalImageName() : "";
}

}  // namespace eng
