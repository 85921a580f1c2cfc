#pragma once
// A layer of menu items that claims the touches landing on an enabled, visible item. It is a
// targeted, swallowing touch receiver at kMenuTouchPriority by default, so it sees touches before
// standard layers; touches off every item pass on. It keeps working while the director is paused.
#include <initializer_list>
#include <vector>

#include "engine/content/MenuItem.h"
#include "engine/core/Scene.h"

namespace eng {

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items) { return createWithArray(items); }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    template <class... More>
    static Menu* create(MenuItem* first, More*... more) {
        return createWithArray({first, static_cast<MenuItem*>(more)...});
    }
    bool init();
    bool initWithArray(const std::vector<MenuItem*>& items);

    using Layer::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;

    // Items one under another (first at the top) or side by side (first at the left), centred
    // on the menu's origin, `padding` points apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    // The items of the menu, in drawing order.
    std::vector<MenuItem*> items() const;

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // The item being touched, if any.
    MenuItem* getSelectedItem() const { return selected_; }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    // The topmost enabled, visible item under a scene point.
    MenuItem* itemForLocation(const Vec2& scenePoint) const;

public:
    Menu() = default;
private:
    void endTracking();
    bool visibleUpToScene() const;

    bool enabled_ = true;
    bool tracking_ = false;
    int touchId_ = -1;
    MenuItem* selected_ = nullptr;
};

}  // namespace eng
