/*
 * Follows one touch at a time from press to release and activates the item it is released on. A
 * press on a usable item starts tracking, moves shift the selection between items, and release or
 * cancellation ends it. The selection is a plain pointer, so removing the selected child clears
 * it.
 */
#include "engine/content/Menu.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace eng {

Menu* Menu::create() { return createAutoreleased<Menu>(); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleasedBy<Menu>([&](Menu& m) { return m.initWithArray(items); });
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Layer::init();
    touchMode_ = TouchMode::OneByOne;
    touchPriority_ = kMenuTouchPriority;
    swallowsTouches_ = true;
    touchEnabled_ = true;
    // Centred on the window, its origin at the centre.
    const Size win = Director::instance().getWinSize();
    ignoreAnchor_ = true;
    setPosition(win.width / 2, win.height / 2);
    // Each item gets a higher z than the one before, so later items draw on top and are hit first.
    int z = 0;
    for (MenuItem* item : items)
        if (item) addChild(item, z++);
    return true;
}

void Menu::addChild(Node* child, int zOrder, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child))
        logError("Menu: child (tag %d) is not a menu item; it will not take touches", tag);
    Layer::addChild(child, zOrder, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgetting the touch id as well makes the rest of this touch be ignored.
    if (child && child == selected_) {
        selected_ = nullptr;
        tracking_ = false;
        touchId_ = -1;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding leaves gaps only between items. Two items 40 high with padding
    // 5 give 85, so the top is 42.5 and the centres land at 22.5 and -22.5. This relies on the
    // items' centred anchor.
    float height = -padding;
    for (Node* c : children_) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : children_) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // Works like the vertical case from the left edge: widths 100 and 60 with padding 5 total 165,
    // so the centres land at -32.5 and 52.5.
    float width = -padding;
    for (Node* c : children_) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : children_) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> v;
    for (Node* c : children_)
        if (auto* i = dynamic_cast<MenuItem*>(c)) v.push_back(i);
    return v;
}

void Menu::setEnabled(bool on) {
    // A press in progress is dropped without activating its item.
    if (!on) endTracking();
    enabled_ = on;
}

void Menu::registerWithTouchDispatcher() {
    Director::instance().getTouchDispatcher().addTargetedDelegate(this, touchPriority_, true);
}

// One hidden ancestor is enough to make the menu refuse new touches.
bool Menu::visibleUpToScene() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForLocation(const Vec2& p) const {
    // Topmost first: later children draw over earlier ones.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The conversion undoes the item's scale, so the plain content size is the right box to
        // test.
        const Vec2 local = item->convertToNodeSpace(p);
        if (Rect(Vec2(), item->getContentSize()).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked.
    if (tracking_ || !enabled_ || !running_ || !visibleUpToScene()) return false;
    MenuItem* item = itemForLocation(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    touchId_ = touch->getID();
    selected_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_ || touch->getID() != touchId_) return;
    MenuItem* item = itemForLocation(touch->getLocation());
    if (item == selected_) return;
    if (selected_) selected_->unselected();
    // This may become null when the finger slides off; tracking goes on, so sliding back selects
    // again.
    selected_ = item;
    if (selected_) selected_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_ || touch->getID() != touchId_) return;
    RefPtr<Menu> keep(this);  // an activation may remove the menu
    RefPtr<MenuItem> item(selected_);
    // The hit test comes before endTracking() because a selected label is enlarged, and
    // unselecting it would shrink the area under the finger.
    const bool inside = item && itemForLocation(touch->getLocation()) == item.get();
    // Tracking ends before the call-back runs, so the call-back finds the menu idle and the item
    // unselected.
    endTracking();
    if (inside) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!tracking_ || touch->getID() != touchId_) return;
    endTracking();
}

void Menu::endTracking() {
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    tracking_ = false;
    touchId_ = -1;
}

void Menu::onExit() {
    // Leaving the scene in mid-press must not leave an item selected.
    endTracking();
    Layer::onExit();
}

}  // namespace eng
