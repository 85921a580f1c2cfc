#pragma once
// A system-font text label: the device renders the text into a texture, again whenever the
// text or a text property changes. The content size is the rendered image's size (the
// dimensions when given). There is always a texture (a blank one for empty text), so that its
// filtering can be set at any time; a new texture keeps the old one's filtering.
#include <string>

#include "engine/content/Sprite.h"
#include "engine/core/Renderer.h"

namespace eng {

enum TextHAlignment { kTextAlignmentLeft = 0, kTextAlignmentCenter = 1, kTextAlignmentRight = 2 };
enum TextVAlignment { kVerticalTextAlignmentTop = 0, kVerticalTextAlignmentCenter = 1, kVerticalTextAlignmentBottom = 2 };

class LabelTTF : public Sprite {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    // Alignments: 0 left/top, 1 centre, 2 right/bottom.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, int hAlignment, int vAlignment = kVerticalTextAlignmentTop);
    bool init();
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(), int hAlignment = kTextAlignmentCenter,
                        int vAlignment = kVerticalTextAlignmentTop);

    void setString(const std::string& text);
    const std::string& getString() const { return request_.text; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return request_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return request_.fontSize; }
    void setDimensions(const Size& d);
    const Size& getDimensions() const { return request_.dimensions; }
    void setHorizontalAlignment(int a);
    int getHorizontalAlignment() const { return request_.hAlign; }
    void setVerticalAlignment(int a);
    int getVerticalAlignment() const { return request_.vAlign; }

public:
    LabelTTF() = default;
private:
    void render();
    TextRequest request_;
};

}  // namespace eng
