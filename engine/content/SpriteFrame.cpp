/*
 * Holds where an image lies in a texture and turns that into texture coordinates and a place
 * inside the untrimmed image. textureRectCoords serves both frames and sprites, and trimmedQuad
 * uses the same centring as an unflipped sprite's quad, so the two must change together.
 */
#include "engine/content/SpriteFrame.h"

namespace eng {

void textureRectCoords(const Texture2D* texture, const Rect& rect, bool rotated, Vec2 uv[4]) {
    // A missing or empty texture counts as 1 pixel wide and high, which keeps the divisions below
    // from dividing by zero.
    const float tw = texture && texture->getPixelsWide() > 0 ? float(texture->getPixelsWide()) : 1.0f;
    const float th = texture && texture->getPixelsHigh() > 0 ? float(texture->getPixelsHigh()) : 1.0f;
    const float l = rect.origin.x / tw, t = rect.origin.y / th;
    if (!rotated) {
        const float r = (rect.origin.x + rect.size.width) / tw, b = (rect.origin.y + rect.size.height) / th;
        uv[0] = {l, b};
        uv[1] = {r, b};
        uv[2] = {l, t};
        uv[3] = {r, t};
        return;
    }
    // Stored turned clockwise: the upright top edge is the stored right edge, the upright left
    // edge the stored top edge.
    const float r = (rect.origin.x + rect.size.height) / tw, b = (rect.origin.y + rect.size.width) / th;
    // An upright 10x6 image stored turned at (0,0) of a 100x100 texture takes 6 across and 10
    // down, so r is 0.06 and b is 0.1, and the upright bottom-left corner maps to (0,0).
    uv[0] = {l, t};
    uv[1] = {l, b};
    uv[2] = {r, t};
    uv[3] = {r, b};
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

Rect SpriteFrame::trimmedQuad() const {
    const Size& s = rect_.size;
    return Rect((originalSize_.width - s.width) * 0.5f + offset_.x, (originalSize_.height - s.height) * 0.5f + offset_.y,
                s.width, s.height);
}

}  // namespace eng
