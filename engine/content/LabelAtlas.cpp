/*
 * Draws text as a row of equal cells cut from one texture. Both ways of initialising end in the
 * texture overload, which derives the grid from the texture and cell sizes and then calls
 * setString(). Sizing and drawing go byte by byte, with cellAt() mapping a byte to a cell and
 * cellRect() mapping the cell to pixels. A byte without a cell still takes up one cell's width.
 */
#include "engine/content/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/content/SpriteFrame.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Renderer.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    return createAutoreleasedBy<LabelAtlas>([&](LabelAtlas& l) {
        return l.initWithString(text, charMapFile, itemWidth, itemHeight, startChar);
    });
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
    Texture2D* t = TextureCache::instance().addImage(charMapFile);
    if (!t) {
        logError("LabelAtlas: atlas \"%s\" not found", charMapFile.c_str());
        return false;
    }
    if (!initWithString(text, t, itemWidth, itemHeight, startChar)) return false;
    // The texture overload has just stored the texture's own path; this replaces it with the name
    // the caller gave.
    charMapFile_ = charMapFile;
    return true;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startChar) {
    if (!texture) {
        logError("LabelAtlas: no atlas texture");
        return false;
    }
    if (itemWidth <= 0 || itemHeight <= 0) {
        logError("LabelAtlas: bad cell size %dx%d", itemWidth, itemHeight);
        return false;
    }
    texture_ = texture;
    charMapFile_ = texture->getPath();
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    // Whole cells only: a texture 100 pixels wide with 16-pixel cells has 6 columns, and the last
    // 4 pixels are unused.
    columns_ = texture->getPixelsWide() / itemWidth;
    rows_ = texture->getPixelsHigh() / itemHeight;
    // Logged but not a failure: the label keeps its text and size, and draws nothing.
    if (cellCount() == 0)
        logError("LabelAtlas: atlas \"%s\" (%dx%d) holds no %dx%d cell", charMapFile_.c_str(), texture->getPixelsWide(),
                 texture->getPixelsHigh(), itemWidth, itemHeight);
    text_.clear();
    setContentSize(Size(0, float(itemHeight_)));
    // Comes last because cellAt() needs the start character and grid set above.
    setString(text);
    return true;
}

int LabelAtlas::cellCount() const { return columns_ * rows_; }

int LabelAtlas::cellAt(size_t i) const {
    if (i >= text_.size()) return -1;
    // Read as unsigned so that bytes from 128 up do not turn negative. With startChar 48, '7' (55)
    // shows cell 7.
    const int cell = int(static_cast<unsigned char>(text_[i])) - startChar_;
    return cell >= 0 && cell < cellCount() ? cell : -1;
}

Rect LabelAtlas::cellRect(int cell) const {
    if (cell < 0 || columns_ <= 0) return Rect();
    // With 10 columns of 16x24 cells, cell 13 is column 3 of row 1, so its corner is (48, 24).
    return Rect(float((cell % columns_) * itemWidth_), float((cell / columns_) * itemHeight_), float(itemWidth_),
                float(itemHeight_));
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    for (size_t i = 0; i < text_.size(); ++i) {
        if (cellAt(i) < 0) {
            logError("LabelAtlas: \"%s\" has no cell for character %d of \"%s\"", charMapFile_.c_str(),
                     int(static_cast<unsigned char>(text_[i])), text_.c_str());
            // One message per string is enough, however many characters lack a cell.
            break;
        }
    }
    setContentSize(Size(float(text_.size()) * float(itemWidth_), float(itemHeight_)));
}

void LabelAtlas::draw(const DrawContext& ctx) {
    if (!texture_ || !ctx.device) return;
    // Own and inherited opacity multiply on a 0 to 255 scale: 128 and 128 give 64.
    const Color4B color{color_.r, color_.g, color_.b, uint8_t(unsigned(opacity_) * ctx.opacity / 255)};
    const float w = float(itemWidth_), h = float(itemHeight_);
    for (size_t i = 0; i < text_.size(); ++i) {
        const int cell = cellAt(i);
        if (cell < 0) continue;
        const float x = float(i) * w;
        const Vec2 corners[4] = {{x, 0}, {x + w, 0}, {x, h}, {x + w, h}};
        Vec2 uvs[4];
        textureRectCoords(texture_.get(), cellRect(cell), false, uvs);
        drawQuad(ctx, texture_.get(), corners, uvs, color);
    }
}

}  // namespace eng
