#include "engine/content/MenuItem.h"

namespace eng {
namespace {
constexpr int kImageTag = 0x7EA1;
}

MenuItem* MenuItem::create(Callback callback) {
    auto* m = new MenuItem();
    m->initWithCallback(std::move(callback));
    m->autorelease();
    return m;
}

bool MenuItem::initWithCallback(Callback callback) {
    anchor_ = Vec2(0.5f, 0.5f);
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Keep the item alive and the callback intact even if the handler removes the item.
    RefPtr<MenuItem> self(this);
    Callback cb = callback_;
    cb(this);
}

// --- MenuItemSprite --------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* m = new MenuItemSprite();
    if (m->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) return false;
    initWithCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image, 0, tag);
        image->setAnchorPoint(Vec2(0, 0));
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, kImageTag);
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_image_, image, kImageTag + 1);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kImageTag + 2);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && selected_ && selected_image_) shown = selected_image_;
    for (Node* n : {normal_, selected_image_, disabled_})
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
    for (Node* n : {normal_, selected_image_, disabled_})
        if (n) n->setOpacity(o);
}

void MenuItemSprite::setColor(const Color3B& c) {
    MenuItem::setColor(c);
    for (Node* n : {normal_, selected_image_, disabled_})
        if (n) n->setColor(c);
}

// --- MenuItemLabel ---------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* m = new MenuItemLabel();
    if (m->initWithLabel(label, std::move(callback))) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!label) return false;
    initWithCallback(std::move(callback));
    label_ = label;
    label->setAnchorPoint(Vec2(0, 0));
    addChild(label);
    setContentSize(label->getContentSize());
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::selected() {
    if (enabled_ && !selected_) {
        originalScale_ = getScale();
        setScale(originalScale_ * 1.2f);
    }
    MenuItem::selected();
}

void MenuItemLabel::unselected() {
    if (enabled_ && selected_) setScale(originalScale_);
    MenuItem::unselected();
}

// --- MenuItemToggle --------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, Callback callback) {
    auto* m = new MenuItemToggle();
    if (m->initWithItems(items, std::move(callback))) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, Callback callback) {
    initWithCallback(std::move(callback));
    for (MenuItem* i : items)
        if (i) {
            i->retain();
            items_.push_back(i);
        }
    if (items_.empty()) return false;
    index_ = 1;  // differs, so the first setSelectedIndex shows item 0
    setSelectedIndex(0);
    setCascadeOpacityEnabled(true);
    return true;
}

MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* i : items_) i->release();
}

MenuItem* MenuItemToggle::selectedItem() const { return index_ < items_.size() ? items_[index_] : nullptr; }

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size() || index == index_) return;
    if (MenuItem* old = selectedItem(); old && old->getParent() == this) removeChild(old, false);
    index_ = index;
    MenuItem* item = items_[index_];
    addChild(item, 0, kImageTag);
    Size s = item->getContentSize();
    setContentSize(s);
    item->setPosition(s.width / 2, s.height / 2);
}

void MenuItemToggle::activate() {
    if (enabled_) setSelectedIndex(unsigned((index_ + 1) % items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = selectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = selectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    for (MenuItem* i : items_) i->setEnabled(on);
}

std::string MenuItemToggle::getNormalImageName() const {
    MenuItem* i = selectedItem();
    return i ? i->getNormalImageName() : imageName_;
}

}  // namespace eng
