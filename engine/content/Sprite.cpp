/*
 * Turns image files, textures and sprite frames into one textured quad per node, and gathers the
 * quads of a subtree for drawing. The initWith methods look up or check their source first and
 * change the sprite only once it is found; they then funnel into one setter for texture,
 * rectangle, rotation, offset and content size, and record where the image came from. Drawing
 * reads that state back: corners and texture coordinates are computed anew on every draw, so a
 * change shows at the next one. The batch node puts its own batcher in place of the device while
 * its subtree is visited.
 */
#include "engine/content/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"

namespace eng {

// Set in the constructor because the initWith methods do not go through init(), so each way of
// making a sprite gets the centred anchor.
Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    return createAutoreleasedBy<Sprite>([&](Sprite& s) { return s.initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createAutoreleasedBy<Sprite>([&](Sprite& s) { return s.initWithFile(file, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleasedBy<Sprite>([&](Sprite& s) { return s.initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createAutoreleasedBy<Sprite>([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleasedBy<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createAutoreleasedBy<Sprite>([&](Sprite& s) { return s.initWithSpriteFrameName(name); });
}

bool Sprite::init() { return true; }

// Leaves resourceName_ and resourceIsFrame_ alone, so every caller must set them as well;
// otherwise displayFrame() would name the new image after the old one.
void Sprite::setImage(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& size) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    setContentSize(size);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::instance().addImage(file);
    if (!t) {
        logError("Sprite: image \"%s\" not found", file.c_str());
        return false;
    }
    setImage(t, Rect(Vec2(), t->getContentSize()), false, Vec2(), t->getContentSize());
    resourceName_ = file;
    resourceIsFrame_ = false;
    return true;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::instance().addImage(file);
    if (!t) {
        logError("Sprite: image \"%s\" not found", file.c_str());
        return false;
    }
    // The content size is that of the rectangle, not of the whole image: a 32x32 cut from a
    // 256x256 file gives a 32x32 node.
    setImage(t, rect, false, Vec2(), rect.size);
    resourceName_ = file;
    resourceIsFrame_ = false;
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        logError("Sprite: initWithTexture with no texture");
        return false;
    }
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        logError("Sprite: initWithTexture with no texture");
        return false;
    }
    // rect carries the upright size even when rotated, so its width and height go into the content
    // size unswapped.
    setImage(texture, rect, rotated, Vec2(), rect.size);
    resourceName_ = texture->getPath();
    resourceIsFrame_ = false;
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logError("Sprite: initWithSpriteFrame with no frame");
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::instance().spriteFrameByName(name);
    if (!f) {
        logError("Sprite: sprite frame \"%s\" not found", name.c_str());
        return false;
    }
    return initWithSpriteFrame(f);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        logError("Sprite: setDisplayFrame with no frame");
        return;
    }
    RefPtr<SpriteFrame> keep(frame);  // the frame may hold the last reference to the texture
    setImage(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getOriginalSize());
    // A frame without a name is recorded under its texture's path and counts as a file image, so
    // displayFrame() will not pass that path off as a frame name.
    resourceIsFrame_ = !frame->getName().empty();
    resourceName_ = resourceIsFrame_ ? frame->getName()
                                     : (frame->getTexture() ? frame->getTexture()->getPath() : std::string());
}

// Unlike initWithSpriteFrameName, a miss logs nothing here; the sprite keeps its present image and
// the caller learns of it from the result alone.
bool Sprite::setDisplayFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::instance().spriteFrameByName(name);
    if (!f) return false;
    setDisplayFrame(f);
    return true;
}

// Compares what is shown, not the frame object: two frames with the same texture, rectangle,
// rotation and offset both match, whatever their names or original sizes.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_ && frame->getOffset() == offset_;
}

SpriteFrame* Sprite::displayFrame() const {
    SpriteFrame* f = SpriteFrame::create(texture_.get(), rect_, rotated_, offset_, size_);
    if (resourceIsFrame_) f->setName(resourceName_);
    return f;
}

void Sprite::setTexture(Texture2D* texture) {
    // Must be read before the assignment below. Setting null keeps the old rectangle, but the next
    // texture then finds the sprite empty and resets the rectangle to the whole image.
    const bool empty = !texture_;
    texture_ = texture;
    if (empty && texture) setTextureRect(Rect(Vec2(), texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // A trimmed offset from an earlier frame must not carry over; with zero, quad() centres the
    // rectangle in the untrimmed size.
    offset_ = Vec2();
    setContentSize(untrimmedSize);
}

void Sprite::quad(Vec2 c[4], Vec2 uv[4]) const {
    const Size& s = rect_.size;
    // Centres the trimmed rectangle in the content size, then shifts it by the offset. For size
    // 100x80, rectangle 60x40 and offset (5,-10): x0 = 20 + 5 = 25 and y0 = 20 - 10 = 10.
    float x0 = (size_.width - s.width) * 0.5f + offset_.x;
    float y0 = (size_.height - s.height) * 0.5f + offset_.y;
    // A flipped sprite mirrors its trimmed rectangle too.
    if (flipX_) x0 = size_.width - x0 - s.width;
    // With the numbers above, flipX_ gives x0 = 100 - 25 - 60 = 15 and flipY_ gives y0 = 80 - 10 -
    // 40 = 30.
    if (flipY_) y0 = size_.height - y0 - s.height;
    c[0] = {x0, y0};
    c[1] = {x0 + s.width, y0};
    c[2] = {x0, y0 + s.height};
    c[3] = {x0 + s.width, y0 + s.height};
    textureRectCoords(texture_.get(), rect_, rotated_, uv);
    // The corners keep their order (bottom-left, bottom-right, top-left, top-right) and only the
    // texture coordinates trade places: left with right here, bottom with top below. With both
    // flips the image is turned by 180 degrees.
    if (flipX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flipY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
}

void Sprite::draw(const DrawContext& ctx) {
    if (!texture_ || !ctx.device || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    Vec2 corners[4], uvs[4];
    quad(corners, uvs);
    // The sprite's opacity is scaled by the one handed down in the context, rounding down: 128 and
    // 128 give 16384 / 255 = 64.
    const Color4B color{color_.r, color_.g, color_.b, uint8_t(unsigned(opacity_) * ctx.opacity / 255)};
    drawQuad(ctx, texture_.get(), corners, uvs, color, blend_);
}

// --- SpriteBatchNode -----------------------------------------------------------------------

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    Texture2D* t = TextureCache::instance().addImage(file);
    if (!t) {
        logError("SpriteBatchNode: image \"%s\" not found", file.c_str());
        return nullptr;
    }
    return createWithTexture(t, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    return createAutoreleased<SpriteBatchNode>(texture, capacity);
}

bool SpriteBatchNode::init(Texture2D* texture, unsigned capacity) { return initWithTexture(texture, capacity); }

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned) {
    if (!texture) {
        logError("SpriteBatchNode: no texture");
        return false;
    }
    texture_ = texture;
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* s = dynamic_cast<Sprite*>(child);
    // A child that is not a Sprite is reported too, while null skips the check and goes on to
    // Node::addChild. Only the direct child is looked at, and only now: grandchildren or a later
    // setTexture() on the child go unreported.
    if (child && (!s || s->getTexture() != texture_.get()))
        logError("SpriteBatchNode: child (tag %d) does not use the batch's texture \"%s\"", tag,
                 texture_ ? texture_->getPath().c_str() : "");
    Node::addChild(child, zOrder, tag);
}

void SpriteBatchNode::visit(const DrawContext& parent) {
    if (!visible_) return;
    // Without a device there is nothing for the batcher to pass its triangles to, so the subtree
    // takes the plain node path.
    if (!parent.device) {
        Node::visit(parent);
        return;
    }
    batcher_.begin(*parent.device);
    // The device is swapped in a copy, so the caller's context still points at the real one for
    // the nodes that follow. A batch node nested in this one gets this batcher as its device and
    // feeds into it.
    DrawContext ctx = parent;
    ctx.device = &batcher_;
    visitChildrenAndSelf(ctx);
    // Must come after the whole subtree has been visited, as it closes the batch opened by
    // begin().
    batcher_.end();
}

}  // namespace eng
