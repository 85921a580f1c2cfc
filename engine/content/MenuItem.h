#pragma once
// Buttons of a Menu. An item is a node with a call-back, a tag, an enabled flag and a selected
// state; the menu selects it while a finger is on it and activates it on release inside.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"

namespace eng {

class Sprite;

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    using Callback = MenuCallback;

    static MenuItem* create(MenuCallback callback = nullptr);
    bool init(MenuCallback callback = nullptr) { return initWithCallback(std::move(callback)); }
    bool initWithCallback(MenuCallback callback);

    // Calls the call-back with this item as sender, when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void setCallback(MenuCallback cb) { callback_ = std::move(cb); }

    // The item's area in its parent's space: its bounding box, so scale and rotation count.
    Rect rect() const { return boundingBox(); }
    // The item's content rectangle in scene points, as it is drawn.
    Rect sceneRect() const;
    // For state dumps: the frame or file name of the image shown in the normal state. A name
    // set by hand wins; otherwise a sprite image's own name ("" when there is none).
    virtual std::string getNormalImageName() const { return imageName_; }
    void setNormalImageName(const std::string& name) { imageName_ = name; }

public:
    MenuItem();
protected:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    std::string imageName_;
};

// An item showing one of three image nodes by its state: the selected image while selected,
// the disabled one while disabled (each falling back to the normal image).
class MenuItemSprite : public MenuItem {
public:
    // Null (logged) without a normal image.
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback = nullptr);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }
    // The image node on show.
    Node* getVisibleImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setOpacity(uint8_t o) override;
    void setColor(const Color3B& c) override;
    std::string getNormalImageName() const override;

public:
    MenuItemSprite() = default;
protected:
    void replaceImage(RefPtr<Node>& slot, Node* image, int zOrder);
    void updateImagesVisibility();

    // Children too; held here as well so that an image taken off the item elsewhere stays valid.
    RefPtr<Node> normal_;
    RefPtr<Node> selectedImage_;
    RefPtr<Node> disabled_;
};

// A MenuItemSprite made from image files or sprite-frame names; an empty name means no image
// for that state.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 MenuCallback callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, MenuCallback callback = nullptr);
    static MenuItemImage* createWithSpriteFrameNames(const std::string& normal, const std::string& selected,
                                                     const std::string& disabled, MenuCallback callback = nullptr);
    bool initWithNames(const std::string& normal, const std::string& selected, const std::string& disabled,
                       bool frames, MenuCallback callback);

public:
    MenuItemImage() = default;
};

// An item showing a label (any node); it grows a little while selected and turns grey while
// disabled.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, MenuCallback callback = nullptr);
    bool initWithLabel(Node* label, MenuCallback callback);
    Node* getLabel() const { return label_.get(); }
    void setLabel(Node* label);

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

public:
    MenuItemLabel() = default;
private:
    RefPtr<Node> label_;  // a child too
    float originalScale_ = 1;
    Color3B colorBeforeDisabled_;
};

// Cycles through sub-items: activation moves to the next one before calling the call-back.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, MenuCallback callback = nullptr) {
        return createWithCallback(std::move(callback), items);
    }
    static MenuItemToggle* createWithCallback(MenuCallback callback, const std::vector<MenuItem*>& items);
    template <class... More>
    static MenuItemToggle* createWithCallback(MenuCallback callback, MenuItem* first, More*... more) {
        return createWithCallback(std::move(callback), std::vector<MenuItem*>{first, static_cast<MenuItem*>(more)...});
    }
    bool initWithItems(MenuCallback callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return subItems_; }
    // Out-of-range indices are logged and ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    std::string getNormalImageName() const override;

public:
    MenuItemToggle() = default;
private:
    std::vector<RefPtr<MenuItem>> subItems_;  // only the selected one is a child
    unsigned index_ = 0;
    bool shown_ = false;
};

}  // namespace eng
