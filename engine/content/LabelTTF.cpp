/*
 * Keeps one text request and turns it into a sprite image through the director's render device.
 * Initialisation fills the request, replacing unusable values with defaults. The setters change
 * one field and then call render(), which rebuilds the texture and hands it to the sprite. Since
 * each render reads the whole request, a field must be stored before render() is called.
 */
#include "engine/content/LabelTTF.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace eng {

namespace {
// An unknown alignment becomes 0, left or top, so the request only holds 0 to 2.
int checkedAlignment(int a, const char* which) {
    if (a >= 0 && a <= 2) return a;
    logError("LabelTTF: bad %s alignment %d, using 0", which, a);
    return 0;
}
}  // namespace

LabelTTF* LabelTTF::create() { return create("", "Arial", 12); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleasedBy<LabelTTF>([&](LabelTTF& l) {
        return l.initWithString(text, fontName, fontSize);
    });
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, int hAlignment, int vAlignment) {
    return createAutoreleasedBy<LabelTTF>([&](LabelTTF& l) {
        return l.initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

bool LabelTTF::init() { return initWithString("", "Arial", 12); }

// Unusable values are logged and replaced instead of failing, so this returns true whatever it is
// given. The setters differ: setFontSize and setDimensions keep the previous value when the new
// one is bad.
bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, int hAlignment, int vAlignment) {
    request_.text = text;
    request_.fontName = fontName;
    request_.fontSize = 12;
    if (std::isfinite(fontSize) && fontSize > 0 && fontSize <= 1024) request_.fontSize = fontSize;
    else logError("LabelTTF: bad font size %f, using 12", double(fontSize));
    // Zero dimensions are the fallback and stand for the size of the text itself.
    request_.dimensions = Size();
    if (std::isfinite(dimensions.width) && std::isfinite(dimensions.height) && dimensions.width >= 0 &&
        dimensions.height >= 0 && dimensions.width <= 8192 && dimensions.height <= 8192)
        request_.dimensions = dimensions;
    else logError("LabelTTF: bad dimensions %gx%g, using the text size", double(dimensions.width), double(dimensions.height));
    request_.hAlign = checkedAlignment(hAlignment, "horizontal");
    request_.vAlign = checkedAlignment(vAlignment, "vertical");
    render();
    return true;
}

void LabelTTF::render() {
    RenderDevice& device = Director::instance().getRenderDevice();
    // The filtering must be read from the old texture before setImage puts the new one in its
    // place.
    DecodedImage image = device.renderText(request_);
    // A new texture keeps the filtering the old one was given.
    const bool antiAlias = texture_ ? texture_->isAntiAlias() : true;
    resourceName_.clear();
    resourceIsFrame_ = false;
    // The device can return an image without usable pixels but with a height. The label then takes
    // a size such as 0 x 14, so layouts still see a line, while the texture is a separate 1 x 1
    // image of four zero bytes.
    if (!image.ok()) {
        // Empty text: nothing to draw, but the height of a line.
        const Size size(float(std::max(image.width, 0)), float(std::max(image.height, 0)));
        DecodedImage blank;
        blank.width = blank.height = 1;
        blank.pixels.assign(4, 0);
        Texture2D* t = Texture2D::create(1, 1, device.createTexture(blank));
        if (!antiAlias) t->setAliasTexParameters();
        setImage(t, Rect(), false, Vec2(), size);
        return;
    }
    Texture2D* t = Texture2D::create(image.width, image.height, device.createTexture(image));
    if (!antiAlias) t->setAliasTexParameters();
    const Size size(float(image.width), float(image.height));
    setImage(t, Rect(Vec2(), size), false, Vec2(), size);
}

void LabelTTF::setString(const std::string& text) {
    // Setting the same text again costs no new texture.
    if (text == request_.text) return;
    request_.text = text;
    render();
}

void LabelTTF::setFontName(const std::string& name) {
    if (name == request_.fontName) return;
    request_.fontName = name;
    render();
}

void LabelTTF::setFontSize(float size) {
    if (!std::isfinite(size) || size <= 0 || size > 1024) {
        logError("LabelTTF: bad font size %f ignored", double(size));
        return;
    }
    request_.fontSize = size;
    render();
}

void LabelTTF::setDimensions(const Size& d) {
    // The test is written as a negated "in range" because comparisons with NaN are false: a NaN
    // width fails it and is refused, as is infinity by the upper bound.
    if (!(d.width >= 0 && d.height >= 0 && d.width <= 8192 && d.height <= 8192)) {
        logError("LabelTTF: bad dimensions %gx%g ignored", double(d.width), double(d.height));
        return;
    }
    request_.dimensions = d;
    render();
}

void LabelTTF::setHorizontalAlignment(int a) {
    // A bad alignment is not ignored here but replaced by 0, and the text is rendered again.
    request_.hAlign = checkedAlignment(a, "horizontal");
    render();
}

void LabelTTF::setVerticalAlignment(int a) {
    request_.vAlign = checkedAlignment(a, "vertical");
    render();
}

}  // namespace eng
