/*
 * Implements the widgets that draw images and glyphs, and the layer that turns touches into button
 * presses. On touch-down the layer searches its trees for the front-most touch-enabled widget and
 * records it under the touch id; later events of that touch go to this widget, wherever the finger
 * is. The widget keeps pressed_ up to date from these events, the button picks its image by it,
 * and the layer reads it at the end to choose between release and cancel. Loading an image also
 * sets the widget's size, unless an explicit size was announced before.
 */
#include "engine/effects/UIWidget.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Touch.h"

namespace eng {

// --- widget --------------------------------------------------------------------------------

UIWidget* UIWidget::create() { return createAutoreleased<UIWidget>(); }

// Descends only through children that are widgets themselves, so a widget below a plain Node is
// not found. With duplicate names the first in child order wins.
UIWidget* UIWidget::findWidget(const std::string& name) {
    if (getName() == name) return this;
    for (Node* c : children_)
        if (auto* w = dynamic_cast<UIWidget*>(c))
            if (UIWidget* hit = w->findWidget(name)) return hit;
    return nullptr;
}

// Testing in the widget's own space makes the result follow its rotation and scale, unlike
// getWorldRect(), which gives an upright hull.
bool UIWidget::hitTest(const Vec2& scenePoint) const {
    const Vec2 p = convertToNodeSpace(scenePoint);
    return Rect(Vec2(), getContentSize()).containsPoint(p);
}

bool UIWidget::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Rect UIWidget::getWorldRect() const { return nodeToWorldTransform().applyRect(Rect(Vec2(), getContentSize())); }

bool UIWidget::touchBegan(const Vec2& p) {
    pressed_ = enabled_ && touchEnabled_ && hitTest(p);
    return pressed_;
}

// Sliding off clears pressed_ and sliding back on sets it again, so a release counts if the finger
// has returned.
void UIWidget::touchMoved(const Vec2& p) {
    // A press shows only while the finger stays on the widget.
    pressed_ = enabled_ && touchEnabled_ && hitTest(p);
}

void UIWidget::touchEnded(const Vec2& p) {
    // Cleared before the handlers run, so they already see the widget as not pressed.
    pressed_ = false;
    if (!(enabled_ && touchEnabled_ && isShownOnScreen() && hitTest(p))) return;
    RefPtr<UIWidget> keep(this);  // a handler may remove the widget
    // The loop runs over a copy, because a handler may add or clear handlers and so change
    // release_ under it. Handlers cleared this way still run for the current release.
    auto handlers = release_;
    for (auto& h : handlers) h(this);
}

void UIWidget::touchCancelled() { pressed_ = false; }

void UIWidget::drawImage(const DrawContext& ctx, const ImageQuad& img) const {
    if (!ctx.device || !img.ok()) return;
    const Size cs = getContentSize();
    // The quad is given in the image's own size and may cover just part of it, so it is scaled by
    // content size over image size. An image 100 wide with a quad from 10 to 90, shown at width
    // 200, is drawn from 20 to 180.
    const float sx = cs.width / img.size.width, sy = cs.height / img.size.height;
    const Rect& q = img.quad;
    const Vec2 corners[4] = {{q.minX() * sx, q.minY() * sy}, {q.maxX() * sx, q.minY() * sy},
                             {q.minX() * sx, q.maxY() * sy}, {q.maxX() * sx, q.maxY() * sy}};
    const Color4B c{getColor().r, getColor().g, getColor().b, uint8_t(unsigned(getOpacity()) * ctx.opacity / 255)};
    drawQuad(ctx, img.texture.get(), corners, img.uv, c);
}

// --- layout, button, image view --------------------------------------------------------------

UILayout* UILayout::create() { return createAutoreleased<UILayout>(); }

bool UILayout::init() { return true; }

UIButton* UIButton::create() { return createAutoreleased<UIButton>(); }

bool UIButton::init() {
    // Widgets start with touches off; a button turns them on, so it can be hit without further
    // setup.
    touchEnabled_ = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void UIButton::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    const std::string* names[3] = {&normal, &pressed, &disabled};
    for (int i = 0; i < 3; ++i) {
        names_[i] = *names[i];
        // An empty name resets the slot, so an image from an earlier call does not linger.
        images_[i] = names_[i].empty() ? ImageQuad{} : resolveImage(names_[i]);
    }
    // Only the normal image sets the size; the pressed and disabled ones are stretched to it by
    // drawImage.
    if (!explicitSize_ && images_[0].ok()) setContentSize(images_[0].size);
}

void UIButton::draw(const DrawContext& ctx) {
    const ImageQuad* img = &images_[0];
    // Disabled outranks pressed. A state without a usable image falls back to the normal one.
    if (!enabled_ && images_[2].ok()) img = &images_[2];
    else if (enabled_ && pressed_ && images_[1].ok()) img = &images_[1];
    drawImage(ctx, *img);
}

UIImageView* UIImageView::create() { return createAutoreleased<UIImageView>(); }

bool UIImageView::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void UIImageView::loadTexture(const std::string& image) {
    name_ = image;
    image_ = image.empty() ? ImageQuad{} : resolveImage(image);
    if (!explicitSize_ && image_.ok()) setContentSize(image_.size);
}

void UIImageView::draw(const DrawContext& ctx) { drawImage(ctx, image_); }

// --- atlas label ---------------------------------------------------------------------------

UILabelAtlas* UILabelAtlas::create() { return createAutoreleased<UILabelAtlas>(); }

bool UILabelAtlas::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void UILabelAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, const std::string& startChar) {
    if (itemWidth <= 0 || itemHeight <= 0 || itemWidth > 4096 || itemHeight > 4096) {
        logError("UILabelAtlas \"%s\": bad cell size %d x %d", getName().c_str(), itemWidth, itemHeight);
        // Both sides go to 0 together, so the width test in draw() also keeps it from dividing by
        // a zero height.
        itemWidth = itemHeight = 0;
    }
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar.empty() ? '0' : static_cast<unsigned char>(startChar[0]);
    sheet_ = charMapFile.empty() ? nullptr : loadTextureForEffects(charMapFile);
    // Comes last, because the content size is worked out from the cell size stored above.
    setStringValue(text);
}

void UILabelAtlas::setStringValue(const std::string& text) {
    text_ = text;
    // One cell per byte: "100" with cells 16 wide gives 48. A character outside ASCII in UTF-8
    // takes several cells.
    setContentSize(Size(float(itemWidth_) * float(text_.size()), float(itemHeight_)));
}

void UILabelAtlas::draw(const DrawContext& ctx) {
    if (!ctx.device || !sheet_ || itemWidth_ <= 0) return;
    const int texW = sheet_->getPixelsWide(), texH = sheet_->getPixelsHigh();
    const int cols = texW / itemWidth_, rows = texH / itemHeight_;
    if (cols <= 0 || rows <= 0) return;
    const Color4B c{getColor().r, getColor().g, getColor().b, uint8_t(unsigned(getOpacity()) * ctx.opacity / 255)};
    for (size_t i = 0; i < text_.size(); ++i) {
        // Counted in bytes from startChar_: with '0' as start, '7' gives index 7, which on a sheet
        // of 4 columns is column 3 of row 1. The unsigned casts keep bytes above 127 from turning
        // negative.
        const int index = int(static_cast<unsigned char>(text_[i])) - int(startChar_);
        if (index < 0 || index >= cols * rows) continue;  // not on the sheet: a gap
        const float u0 = float((index % cols) * itemWidth_) / float(texW);
        const float v0 = float((index / cols) * itemHeight_) / float(texH);
        const float u1 = u0 + float(itemWidth_) / float(texW), v1 = v0 + float(itemHeight_) / float(texH);
        // The position follows the place in the text, so a skipped character leaves its cell blank
        // and the rest stay aligned.
        const float x = float(i) * float(itemWidth_);
        const Vec2 corners[4] = {{x, 0}, {x + float(itemWidth_), 0}, {x, float(itemHeight_)},
                                 {x + float(itemWidth_), float(itemHeight_)}};
        const Vec2 uvs[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
        drawQuad(ctx, sheet_.get(), corners, uvs, c);
    }
}

// --- layer ---------------------------------------------------------------------------------

UILayer* UILayer::create() { return createAutoreleased<UILayer>(); }

bool UILayer::init() {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kUILayerTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

UILayer::~UILayer() = default;

void UILayer::addWidget(UIWidget* widget) {
    if (widget) addChild(widget);
}

void UILayer::removeWidget(UIWidget* widget) {
    // Only a direct child is removed; a widget deeper in a tree, or in another layer, is left
    // alone.
    if (widget && widget->getParent() == this) removeChild(widget, true);
}

UIWidget* UILayer::getWidgetByName(const std::string& name) const {
    for (Node* c : children_)
        if (auto* w = dynamic_cast<UIWidget*>(c))
            if (UIWidget* hit = w->findWidget(name)) return hit;
    return nullptr;
}

namespace {

// Front-most first: later siblings (higher z, later arrival) draw over earlier ones, and
// children over their parent (those with z ≥ 0; negative-z children draw behind it).
UIWidget* frontMostAt(Node* node, const Vec2& p) {
    // A hidden node takes its whole subtree out of the search.
    if (!node->isVisible()) return nullptr;
    const auto& kids = node->getChildren();
    // Relies on children in ascending z-order, since the reverse walk stops at the first negative
    // z. With children at -1, 0 and 2 the order tried is 2, 0, the node itself, then -1.
    for (auto it = kids.rbegin(); it != kids.rend() && (*it)->getZOrder() >= 0; ++it)
        if (UIWidget* hit = frontMostAt(*it, p)) return hit;
    auto* w = dynamic_cast<UIWidget*>(node);
    // isEnabled() is not asked here, so a disabled button is still found and absorbs the touch.
    // Children were tried without this test, so they can be hit outside their parent's rectangle.
    if (w && w->isTouchEnabled() && w->hitTest(p)) return w;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->getZOrder() < 0)
            if (UIWidget* hit = frontMostAt(*it, p)) return hit;
    return nullptr;
}

void collectButtons(const Node* node, std::vector<UIButtonInfo>& out) {
    // Checked at each step down; together with the layer's own check in shownButtons() this covers
    // the whole chain of ancestors.
    if (!node->isVisible()) return;
    if (auto* b = dynamic_cast<const UIButton*>(node))
        out.push_back({b->getName(), b->getTag(), b->getNormalImage(), b->isEnabled(), b->isTouchEnabled(), b->getWorldRect()});
    for (const Node* c : node->getChildren()) collectButtons(c, out);
}

}  // namespace

std::vector<UIButtonInfo> UILayer::shownButtons() const {
    std::vector<UIButtonInfo> out;
    if (!isShownOnScreenLayer()) return out;
    for (const Node* c : children_) collectButtons(c, out);
    return out;
}

UIWidget* UILayer::tracked(int id) const {
    for (auto& t : tracked_)
        if (t.touchId == id) return t.widget.get();
    return nullptr;
}

void UILayer::untrack(int id) {
    tracked_.erase(std::remove_if(tracked_.begin(), tracked_.end(), [id](const Tracked& t) { return t.touchId == id; }),
                   tracked_.end());
}

bool UILayer::onTouchBegan(Touch* touch) {
    if (!isShownOnScreenLayer()) return false;
    UIWidget* hit = nullptr;
    for (auto it = children_.rbegin(); it != children_.rend() && !hit; ++it) hit = frontMostAt(*it, touch->getLocation());
    if (!hit) return false;
    // Drops an entry left under the same id, so each id has at most one widget and tracked() is
    // unambiguous.
    untrack(touch->getID());
    tracked_.push_back({touch->getID(), hit});
    // The result is not used: the touch is claimed even when a disabled widget refuses the press.
    hit->touchBegan(touch->getLocation());
    return true;
}

void UILayer::onTouchMoved(Touch* touch) {
    if (UIWidget* w = tracked(touch->getID())) w->touchMoved(touch->getLocation());
}

void UILayer::onTouchEnded(Touch* touch) {
    // Takes its own reference before untrack() drops the stored one. The entry goes before the
    // handlers run, since a handler may lead to onExit(), which walks and clears tracked_.
    RefPtr<UIWidget> w = tracked(touch->getID());
    untrack(touch->getID());
    // A finger that had slid off by its last move is cancelled, and no handler fires; touchEnded()
    // then checks the final point once more.
    if (w && w->isPressed()) w->touchEnded(touch->getLocation());
    else if (w) w->touchCancelled();
}

void UILayer::onTouchCancelled(Touch* touch) {
    RefPtr<UIWidget> w = tracked(touch->getID());
    untrack(touch->getID());
    if (w) w->touchCancelled();
}

void UILayer::onExit() {
    // The layer will get no end event for these touches, so they are cancelled here; otherwise a
    // button could still look pressed when the layer is shown again.
    for (auto& t : tracked_) t.widget->touchCancelled();
    tracked_.clear();
    Layer::onExit();
}

}  // namespace eng
