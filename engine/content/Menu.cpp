#include "engine/content/Menu.h"

#include "engine/core/Director.h"

namespace eng {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (m->initWithArray(items)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::instance().getWinSize();
    setPosition(win.width / 2, win.height / 2);
    touchMode_ = TouchMode::OneByOne;
    touchPriority_ = kMenuTouchPriority;
    swallowsTouches_ = true;
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    int z = 0;
    for (MenuItem* i : items)
        if (i) addChild(i, z++);
    return true;
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> v;
    for (Node* c : children_)
        if (auto* i = dynamic_cast<MenuItem*>(c)) v.push_back(i);
    return v;
}

void Menu::registerWithTouchDispatcher() {
    Director::instance().getTouchDispatcher().addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    Vec2 p = convertTouchToNodeSpace(touch);
    // Topmost first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (tracking_ || !enabled_ || !visible_) return false;
    for (Node* p = parent_; p; p = p->getParent())
        if (!p->isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    item->selected();
    tracking_ = true;
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch);
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    RefPtr<MenuItem> item = std::move(selectedItem_);
    selectedItem_.reset();
    if (!item) return;
    item->unselected();
    // Activation on release inside only; the menu may have been disabled meanwhile.
    if (enabled_ && itemForTouch(touch) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
}

void Menu::onExit() {
    if (tracking_) onTouchCancelled(nullptr);
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    auto list = items();
    float height = -padding;
    for (MenuItem* i : list) height += i->getContentSize().height * i->getScaleY() + padding;
    float y = height / 2;
    for (MenuItem* i : list) {
        float h = i->getContentSize().height * i->getScaleY();
        i->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    auto list = items();
    float width = -padding;
    for (MenuItem* i : list) width += i->getContentSize().width * i->getScaleX() + padding;
    float x = -width / 2;
    for (MenuItem* i : list) {
        float w = i->getContentSize().width * i->getScaleX();
        i->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace eng
