#pragma once
// A text label drawn from an image atlas of equal cells: character c shows cell (c − startChar),
// counted row by row from the top-left. Width is the number of characters × the cell width,
// height the cell height. Anchored at (0, 0) like a plain node.
#include <string>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/core/Texture2D.h"

namespace eng {

class LabelAtlas : public Node {
public:
    // Null (logged) when the atlas image is missing or a cell size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startChar);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startChar);

    // Characters without a cell in the atlas are logged and left blank.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_.get(); }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    int getStartChar() const { return startChar_; }
    const std::string& getCharMapFile() const { return charMapFile_; }
    // The atlas cell shown for character i of the text; −1 for none (blank or out of range).
    int cellAt(size_t i) const;
    // The texture rectangle of a cell, in pixels from the top-left.
    Rect cellRect(int cell) const;

    void draw(const DrawContext& ctx) override;

public:
    LabelAtlas() = default;
private:
    int cellCount() const;

    RefPtr<Texture2D> texture_;
    std::string text_;
    std::string charMapFile_;
    int itemWidth_ = 0, itemHeight_ = 0;
    int startChar_ = 0;
    int columns_ = 0, rows_ = 0;
};

}  // namespace eng
