#pragma once
// Bitmap-font text labels from BMFont text files (.fnt, see docs/formats.md). Glyphs sit on the
// pen by their xoffset/yoffset and advance it by xadvance; '\n' starts a new line lineHeight
// lower. The content size is the widest line's advance by lines × lineHeight.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/core/Texture2D.h"

namespace eng {

struct BMFontGlyph {
    Rect rect;  // in the page image, pixels from the top-left
    float xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct BMFontConfig {
    float lineHeight = 0;
    float base = 0;
    int scaleW = 0, scaleH = 0;
    std::map<int, std::string> pages;  // page id → image file, relative to the .fnt
    std::map<uint32_t, BMFontGlyph> glyphs;
};

// Parses the text form. False (logged) when no usable common line or no glyph was found; bad
// glyph lines are logged and skipped, kerning and unknown lines ignored.
bool parseBMFont(std::string_view text, const std::string& what, BMFontConfig& out);

class LabelBMFont : public Node {
public:
    // Null (logged) when the font file or its page image cannot be loaded.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    bool initWithString(const std::string& text, const std::string& fntFile);

    // Characters the font lacks are logged and skipped.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFntFile() const { return fntFile_; }
    const BMFontConfig& getConfiguration() const { return *config_; }

    struct Quad {
        Rect quad;     // node space, y up
        Rect texRect;  // page pixels from the top-left
        int page = 0;
    };
    const std::vector<Quad>& glyphQuads() const { return quads_; }

    void draw(const DrawContext& ctx) override;

    // Drops the parsed fonts kept by file name (labels keep theirs).
    static void purgeCachedData();

public:
    LabelBMFont();
private:
    void layout();

    std::string text_;
    std::string fntFile_;
    std::shared_ptr<const BMFontConfig> config_;
    std::map<int, RefPtr<Texture2D>> pages_;
    std::vector<Quad> quads_;
};

}  // namespace eng
