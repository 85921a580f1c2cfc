#pragma once
// Menu items: a node with a callback, an enabled flag and a selected state, activated by its
// menu when a touch is released on it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool initWithCallback(Callback callback);

    // Calls the callback when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // The item's area in its menu's space (its bounding box, so scale counts).
    Rect rect() const { return boundingBox(); }

    // The name of the image the item shows normally (a frame or file name), for state dumps.
    virtual std::string getNormalImageName() const { return imageName_; }
    void setNormalImageName(const std::string& name) { imageName_ = name; }

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    std::string imageName_;
};

// An item drawn by up to three image nodes: normal, selected (falls back to normal) and disabled
// (falls back to normal). Its content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_image_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setOpacity(uint8_t o) override;
    void setColor(const Color3B& c) override;

protected:
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selected_image_ = nullptr;
    Node* disabled_ = nullptr;
};

// An item showing a label (any node); it scales up a little while selected.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Callback callback = nullptr);
    bool initWithLabel(Node* label, Callback callback);
    Node* getLabel() const { return label_; }
    void selected() override;
    void unselected() override;

private:
    Node* label_ = nullptr;
    float originalScale_ = 1;
};

// An item of several sub-items showing one at a time; activation moves to the next.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, Callback callback = nullptr);
    bool initWithItems(const std::vector<MenuItem*>& items, Callback callback);
    ~MenuItemToggle() override;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* selectedItem() const;
    std::string getNormalImageName() const override;

private:
    std::vector<MenuItem*> items_;  // retained
    unsigned index_ = 0;
};

}  // namespace eng
