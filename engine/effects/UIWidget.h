#pragma once
// UI widget trees loaded from .json layouts (docs/formats.md): layouts, buttons, image views and
// image-atlas labels, found again by name, and the UI layer that hosts a tree and feeds its
// buttons touches.
//
// Touch routing of a UILayer: it is a targeted receiver at kUILayerTouchPriority (−129, ahead of
// menus at −128 and of the screen beneath). On touch-down it looks for the front-most widget
// that is visible (with all its ancestors), touch-enabled and under the finger. If there is one
// the layer claims and swallows the touch: an enabled button is pressed and fires its release
// handlers when the finger is lifted inside it; any other touch-enabled widget (a panel meant as
// a modal area, or a disabled button) just absorbs it. Touches that hit nothing touch-enabled
// pass through to the receivers behind.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/effects/EffectsSupport.h"

namespace eng {

inline constexpr int kUILayerTouchPriority = kMenuTouchPriority - 1;

class UIWidget : public Node {
public:
    enum class Kind { Widget, Layout, Button, ImageView, LabelAtlas };
    using ReleaseHandler = std::function<void(UIWidget*)>;

    static UIWidget* create();
    virtual Kind kind() const { return Kind::Widget; }

    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget ignores touches (a button also shows its disabled image).
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // This widget or the first descendant (depth first, in child order) with that name; null.
    UIWidget* findWidget(const std::string& name);
    static UIWidget* seekWidgetByName(UIWidget* root, const std::string& name) {
        return root ? root->findWidget(name) : nullptr;
    }

    // True when the scene point lies inside the widget's content rectangle.
    bool hitTest(const Vec2& scenePoint) const;
    // Visible together with every ancestor.
    bool isShownOnScreen() const;
    // The content rectangle in scene points (axis-aligned hull).
    Rect getWorldRect() const;

    // Called when a touch that began on this widget ends inside it while it is enabled,
    // touch-enabled and shown.
    void addReleaseEvent(ReleaseHandler h) { release_.push_back(std::move(h)); }
    // Drops every release handler (a shared tree handed to a new owner).
    void clearReleaseEvents() { release_.clear(); }
    template <class T, class Arg>
    void addReleaseEvent(T* target, void (T::*fn)(Arg*)) {
        release_.push_back([target, fn](UIWidget* w) { (target->*fn)(w); });
    }

    // Touch entry points used by UILayer (scene points).
    virtual bool touchBegan(const Vec2& p);
    virtual void touchMoved(const Vec2& p);
    virtual void touchEnded(const Vec2& p);
    virtual void touchCancelled();
    bool isPressed() const { return pressed_; }

public:
    UIWidget() = default;

protected:
    // Draws an image stretched over the content rectangle.
    void drawImage(const DrawContext& ctx, const ImageQuad& img) const;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool pressed_ = false;
    std::vector<ReleaseHandler> release_;
};

class UILayout : public UIWidget {
public:
    static UILayout* create();
    bool init();
    Kind kind() const override { return Kind::Layout; }
};

class UIButton : public UIWidget {
public:
    static UIButton* create();
    bool init();
    Kind kind() const override { return Kind::Button; }

    // Sprite-frame names or image files; pressed and disabled may be empty (normal is shown).
    // The content size becomes the normal image's unless a size was set explicitly.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    const std::string& getNormalImage() const { return names_[0]; }
    const std::string& getPressedImage() const { return names_[1]; }
    const std::string& getDisabledImage() const { return names_[2]; }
    void setSizeExplicitly(bool on) { explicitSize_ = on; }

    void draw(const DrawContext& ctx) override;

private:
    std::string names_[3];
    ImageQuad images_[3];
    bool explicitSize_ = false;
};

class UIImageView : public UIWidget {
public:
    static UIImageView* create();
    bool init();
    Kind kind() const override { return Kind::ImageView; }
    void loadTexture(const std::string& image);
    const std::string& getImage() const { return name_; }
    void setSizeExplicitly(bool on) { explicitSize_ = on; }
    void draw(const DrawContext& ctx) override;

private:
    std::string name_;
    ImageQuad image_;
    bool explicitSize_ = false;
};

// Digits (or any run of consecutive characters) from a glyph sheet of equal cells, read left to
// right, top to bottom, starting at `startChar`.
class UILabelAtlas : public UIWidget {
public:
    static UILabelAtlas* create();
    bool init();
    Kind kind() const override { return Kind::LabelAtlas; }
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startChar);
    void setStringValue(const std::string& text);
    const std::string& getStringValue() const { return text_; }
    void draw(const DrawContext& ctx) override;

private:
    std::string text_;
    RefPtr<Texture2D> sheet_;
    int itemWidth_ = 0, itemHeight_ = 0;
    unsigned char startChar_ = '0';
};

// What a state dump reports of a shown button.
struct UIButtonInfo {
    std::string name;
    int tag = 0;
    std::string normalImage;
    bool enabled = true;
    bool touchEnabled = true;
    Rect rect;  // scene points
};

class UILayer : public Layer {
public:
    static UILayer* create();
    bool init();
    ~UILayer() override;

    void addWidget(UIWidget* widget);
    void removeWidget(UIWidget* widget);
    UIWidget* getWidgetByName(const std::string& name) const;
    // Every button of the hosted trees that is shown on screen, in drawing order.
    std::vector<UIButtonInfo> shownButtons() const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

public:
    UILayer() = default;

private:
    struct Tracked {
        int touchId;
        RefPtr<UIWidget> widget;
    };
    bool isShownOnScreenLayer() const {
        for (const Node* n = this; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return isRunning();
    }
    UIWidget* tracked(int id) const;
    void untrack(int id);
    std::vector<Tracked> tracked_;
};

// Builds a widget tree from a layout file (asset name or absolute path). A missing or malformed
// file is logged and gives an empty root layout, so look-ups simply find nothing.
UIWidget* widgetFromJsonFile(const std::string& file);
UIWidget* widgetFromJsonText(const std::string& text, const std::string& what, const std::string& baseDir = "");

}  // namespace eng
