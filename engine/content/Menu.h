#pragma once
// A menu: a layer of menu items that takes single touches at the menu priority (−128), swallowing
// those that land on an enabled, visible item. An item activates when the touch that selected it
// is released on it. Menus keep working while the director is paused.
#include <initializer_list>
#include <vector>

#include "engine/content/MenuItem.h"
#include "engine/core/Scene.h"

namespace eng {

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    // The items of the menu, in drawing order.
    std::vector<MenuItem*> items() const;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    MenuItem* itemForTouch(const Touch* touch) const;
    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> selectedItem_;
};

}  // namespace eng
