#pragma once
// A rectangle of a texture drawn as one image: where it lies in the texture, whether it is
// stored rotated, and how the (possibly trimmed) rectangle sits in the untrimmed image.
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/core/Texture2D.h"

namespace eng {

// Texture coordinates of a texture rectangle's corners in drawing order (bottom-left,
// bottom-right, top-left, top-right of the upright image). `rect` is in texture pixels, origin
// top-left, with the upright size; a rotated rectangle occupies (x, y, h, w) in the texture, its
// image turned 90° clockwise.
void textureRectCoords(const Texture2D* texture, const Rect& rect, bool rotated, Vec2 uv[4]);

class SpriteFrame : public Ref {
public:
    // The whole rectangle, untrimmed.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    // Centre of the trimmed rectangle relative to the centre of the untrimmed image (y up).
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The rectangle the trimmed image covers inside the untrimmed one (node space, y up).
    Rect trimmedQuad() const;
    void textureCoords(Vec2 uv[4]) const { textureRectCoords(texture_.get(), rect_, rotated_, uv); }

    // The name the frame was registered under in the frame cache ("" otherwise).
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }

public:
    SpriteFrame() = default;
private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace eng
